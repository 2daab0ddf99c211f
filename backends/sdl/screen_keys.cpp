// screen_keys.cpp -- the window's on-screen keys: layout, pointer, drawing.
#include "backends/sdl/screen_keys.hpp"

#include <algorithm>
#include <string>

#include "backends/sdl/teacher_state.hpp"
#include "platform/frame_buffer.hpp"
#include "platform/utf8.hpp"

namespace pl::sdl {
namespace {

// In desktop pixels: a finger needs 48; keys grow to fill their room up to the largest.
constexpr int kKey = 56;
// This and the other sizes are multiplied by `unit` before use.
constexpr int kGap = 8;
constexpr int kPad = 8;
constexpr int kLargestWide = 260;
constexpr int kLargestHigh = 120;

// The colours are indices into kPalette.
constexpr std::uint8_t kKeyPaper = 1;     // blue
constexpr std::uint8_t kKeyFrame = 9;     // light blue
constexpr std::uint8_t kKeyInk = 15;      // white
constexpr std::uint8_t kIdlePaper = 0;    // a key that does nothing now
constexpr std::uint8_t kIdleFrame = 8;
constexpr std::uint8_t kIdleInk = 8;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The cells share out the whole room; place() caps them at the largest key size.
struct Grid {
    int columns = 0, rows = 0, cellWidth = 0, cellHeight = 0;
};

// The grid of `n` cells of at least `least` pixels in `room` that gives the
// largest keys; the speed pad three across, as a calculator's, where it fits.
std::optional<Grid> gridIn(Rect room, int n, int unit, bool pad) {
    int const least = kKey * unit, gap = kGap * unit, inset = kPad * unit;
    auto grid = [&](int columns) {
        int const rows = (n + columns - 1) / columns;
        // What the two insets and the gaps leave, divided evenly. A room 240 wide with three
        // columns at unit 1 gives (240 - 16 - 16) / 3 = 69. In a room too small the result falls
        // below the least size, even below zero, and fits() rejects it.
        return Grid{columns, rows, (room.width - 2 * inset - (columns - 1) * gap) / columns,
                    (room.height - 2 * inset - (rows - 1) * gap) / rows};
    };
    auto fits = [&](Grid const& g) { return g.cellWidth >= least && g.cellHeight >= least; };
    if (pad && fits(grid(3))) return grid(3);
    std::optional<Grid> best;
    int bestSize = 0;
    for (int columns = 1; columns <= n; ++columns) {
        Grid const g = grid(columns);
        if (!fits(g)) continue;
        // A grid is judged by the shorter side of its keys after the cap, so room beyond the
        // largest key earns nothing. On a tie the earlier grid stays, the one with fewer columns.
        int const size = std::min(std::min(g.cellWidth, kLargestWide * unit), std::min(g.cellHeight, kLargestHigh * unit));
        if (!best || size > bestSize) {
            best = g;
            bestSize = size;
        }
    }
    return best;
}

void place(KeysLayout& layout, Rect room, Grid grid, int unit, std::vector<std::optional<ScreenKey>> const& keys,
           WaitHint wait) {
    int const gap = kGap * unit;
    int const w = std::min(grid.cellWidth, kLargestWide * unit);
    int const h = std::min(grid.cellHeight, kLargestHigh * unit);
    int const totalWidth = grid.columns * w + (grid.columns - 1) * gap;
    int const totalHeight = grid.rows * h + (grid.rows - 1) * gap;
    // Capped keys may not fill the room, so the block as a whole is centred in it.
    int const left = room.x + (room.width - totalWidth) / 2;
    int const top = room.y + (room.height - totalHeight) / 2;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int const column = static_cast<int>(i) % grid.columns;
        int const row = static_cast<int>(i) / grid.columns;
        // Boxes run left to right, then down, in the order of `keys`. An entry without a key is
        // the hide box, which stays active whatever the lesson waits for.
        KeyBox box{left + column * (w + gap), top + row * (h + gap), w, h, keys[i], true};
        if (keys[i]) box.active = screenKeyActive(wait, *keys[i]);
        layout.boxes.push_back(box);
    }
}

std::u32string decoded(std::string_view utf8) {
    std::u32string text;
    std::size_t at = 0;
    while (at < utf8.size()) {
        auto const c = decodeUtf8(utf8, at);
        // Bytes that do not decode show as "?". The loop relies on decodeUtf8 moving `at` forward.
        text += c.value_or(U'?');
    }
    return text;
}

}  // namespace

// Keeps no state: pressed() and draw() both call it, so a touch is tested against the same boxes
// that are drawn, as long as both pass the same sizes, wait and unit.
KeysLayout layoutKeys(int width, int height, PictureFit const& fit, WaitHint wait, int unit, bool hideBox) {
    KeysLayout layout;
    unit = std::max(1, unit);
    std::vector<std::optional<ScreenKey>> keys;
    for (ScreenKey const key : screenKeysFor(wait)) keys.emplace_back(key);
    if (keys.empty()) return layout;
    bool const pad = wait.kind == WaitKind::speedEntry;
    // The bars the picture leaves: beside it, then below, above, to its left.
    Rect const bars[] = {
        {fit.x + fit.width, 0, width - fit.x - fit.width, height},
        {0, fit.y + fit.height, width, height - fit.y - fit.height},
        {0, 0, width, fit.y},
        {0, 0, fit.x, height},
    };
    // The hide box goes last, and only into a bar; the strip below is laid out from `keys` without
    // it.
    auto withHide = keys;
    if (hideBox) withHide.emplace_back(std::nullopt);
    // The first bar with room for all the keys wins, even if a later one would give larger keys.
    for (Rect const& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        if (auto const grid = gridIn(bar, static_cast<int>(withHide.size()), unit, pad)) {
            place(layout, bar, *grid, unit, withHide, wait);
            return layout;
        }
    }
    // No bar has room: a strip over the picture's bottom edge, as low as the keys allow.
    layout.strip = true;
    int const least = kKey * unit, gap = kGap * unit, inset = kPad * unit;
    int const n = static_cast<int>(keys.size());
    // As many least-size keys as fit across; the added gap makes up for the last key having none
    // after it. For a picture 640 wide at unit 1: (640 - 16 + 8) / 64 = 9, and 9 keys with 8 gaps
    // take 568 of the 624 pixels. The clamp keeps one column even when none fits.
    int const columns = std::clamp((fit.width - 2 * inset + gap) / (least + gap), 1, n);
    int const rows = (n + columns - 1) / columns;
    int const stripHeight = rows * least + (rows - 1) * gap + 2 * inset;
    Rect const strip{fit.x, fit.y + fit.height - stripHeight, fit.width, stripHeight};
    // Keys widen to share the strip but keep the least height, to cover little of the picture.
    Grid grid{columns, rows, (fit.width - 2 * inset - (columns - 1) * gap) / columns, least};
    place(layout, strip, grid, unit, keys, wait);
    return layout;
}

PointerOutcome pointerAt(KeysLayout const& layout, bool keysShown, PictureFit const& fit, WaitHint wait, int x, int y) {
    PointerOutcome outcome;
    // Keys are tested before the picture because the strip lies over it: a touch on a key must not
    // also reach the page beneath.
    if (keysShown) {
        for (KeyBox const& box : layout.boxes) {
            if (!box.contains(x, y)) continue;
            if (!box.key) outcome.hide = true;
            else outcome.keys = keysForScreenKey(wait, *box.key);
            return outcome;
        }
    }
    if (fit.width <= 0 || fit.height <= 0 || x < fit.x || y < fit.y || x >= fit.x + fit.width ||
        y >= fit.y + fit.height)
        return outcome;
    // From output pixels to page pixels. In a picture 1440 wide, offset 719 becomes 719 * 640 /
    // 1440 = 319. The bounds test above keeps the result inside the page and the divisor above
    // zero.
    int const px = static_cast<int>(static_cast<long long>(x - fit.x) * kScreenWidth / fit.width);
    int const py = static_cast<int>(static_cast<long long>(y - fit.y) * kScreenHeight / fit.height);
    outcome.keys = keysForTap(wait, PageTap{px, py});
    return outcome;
}

// Nothing shows until pressed() has been called once. Keys in a bar then stay until hidden, while
// the strip also needs stripUp(now).
bool ScreenKeys::shown(KeysLayout const& layout, WallTime now) const {
    return m_used && !m_hidden && !layout.boxes.empty() && (!layout.strip || stripUp(now));
}

std::vector<KeyCode> ScreenKeys::pressed(int x, int y, PictureFit const& fit, int width, int height, WaitHint wait,
                                         int unit, WallTime now, bool pageTaps) {
    KeysLayout const layout = layoutKeys(width, height, fit, wait, unit, true);
    // Taken before the state changes below, so the first touch cannot press a key that was not yet
    // on the screen.
    bool const wasShown = shown(layout, now);
    bool const onPicture = x >= fit.x && y >= fit.y && x < fit.x + fit.width && y < fit.y + fit.height;
    m_used = true;
    m_lastUse = now;
    // This touch only brings the keys back; it returns before any key under it could act.
    if (m_hidden && !onPicture) {  // a tap in the bars brings hidden keys back
        m_hidden = false;
        return {};
    }
    PointerOutcome outcome = pointerAt(layout, wasShown, fit, wait, x, y);
    if (outcome.hide) m_hidden = true;
    bool const onKey = wasShown && std::any_of(layout.boxes.begin(), layout.boxes.end(),
                                               [&](KeyBox const& b) { return b.contains(x, y); });
    // With page taps off, only touches on visible keys give key codes. A touch on the hide box has
    // already taken effect and returns an empty list.
    if (!onKey && !pageTaps) return {};
    return std::move(outcome.keys);
}

// Foretells what draw() would decide without doing the layout: whether the keys lie in a strip is
// taken from the last drawing. A new wait matters only while keys show, since it can change the
// set of keys and which are active.
bool ScreenKeys::needsFrame(WaitHint wait, WallTime now) const {
    bool const nowShown =
        m_used && !m_hidden && !screenKeysFor(wait).empty() && (!m_drawnStrip || stripUp(now));
    return nowShown != m_drawnShown || (nowShown && !(wait == m_drawnWait));
}

SDL_Texture* ScreenKeys::label(SDL_Renderer* renderer, std::optional<ScreenKey> key, bool active) {
    // Two slots a key, idle then active: key value 3 has 6 and 7. The hide box takes the pair
    // after the last key.
    int const id = (key ? static_cast<int>(*key) : kScreenKeyCount) * 2 + (active ? 1 : 0);
    auto const found = m_labels.find(id);
    if (found != m_labels.end()) return found->second;
    std::u32string const text = key ? decoded(screenKeyLabel(*key)) : U"Скрыть";
    std::uint8_t const paper = active ? kKeyPaper : kIdlePaper;
    BadgeImage const image = drawBadge(text, active ? kKeyInk : kIdleInk, paper, paper);
    SDL_Texture* texture = nullptr;
    if (image.width > 0) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width,
                                    image.height);
        if (texture != nullptr) {
            // Nearest-neighbour keeps the glyph edges hard when draw() enlarges the label.
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
            std::vector<std::uint32_t> pixels(image.pixels.size());
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                Rgb const c = kPalette[image.pixels[i] & 15];
                // Opaque ARGB, as the texture's format asks; the pitch passed below is in bytes, 4
                // a pixel.
                pixels[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
            }
            SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
        }
    }
    // A failed label is stored as null too, so it is not tried again at each drawing until the map
    // is cleared.
    m_labels[id] = texture;
    return texture;
}

bool ScreenKeys::draw(SDL_Renderer* renderer, PictureFit const& fit, int width, int height, WaitHint wait, int unit,
                      WallTime now) {
    // A texture belongs to the renderer that made it, so labels of another renderer cannot be
    // used. They are only forgotten here, not destroyed: SDL frees a renderer's textures together
    // with it.
    if (renderer != m_labelsRenderer) m_labels.clear();
    m_labelsRenderer = renderer;
    KeysLayout const layout = layoutKeys(width, height, fit, wait, unit, true);
    // Recorded even when nothing is drawn, because needsFrame() compares against these.
    m_drawnWait = wait;
    m_drawnStrip = layout.strip;
    m_drawnShown = shown(layout, now);
    if (!m_drawnShown) return false;
    for (KeyBox const& box : layout.boxes) {
        Rgb const paper = kPalette[box.active ? kKeyPaper : kIdlePaper];
        Rgb const frame = kPalette[box.active ? kKeyFrame : kIdleFrame];
        SDL_Rect const r{box.x, box.y, box.width, box.height};
        SDL_SetRenderDrawColor(renderer, paper.r, paper.g, paper.b, 255);
        SDL_RenderFillRect(renderer, &r);
        SDL_SetRenderDrawColor(renderer, frame.r, frame.g, frame.b, 255);
        // The frame is drawn as nested one-pixel outlines going inward, so it never leaves the
        // key's box.
        for (int i = 0; i < 2 * std::max(1, unit); ++i) {
            SDL_Rect const edge{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
            SDL_RenderDrawRect(renderer, &edge);
        }
        SDL_Texture* const text = label(renderer, box.key, box.active);
        int textWidth = 0, textHeight = 0;
        // Without a label the key keeps its paper and frame and still takes touches.
        if (text == nullptr || SDL_QueryTexture(text, nullptr, nullptr, &textWidth, &textHeight) != 0) continue;
        // The lesson's own font at a whole factor, crisp, about half the key's height.
        int const factor = std::max(1, std::min(box.height / (2 * textHeight), (box.width - 4 * unit) / textWidth));
        SDL_Rect const to{box.x + (box.width - textWidth * factor) / 2, box.y + (box.height - textHeight * factor) / 2,
                          textWidth * factor, textHeight * factor};
        SDL_RenderCopy(renderer, text, nullptr, &to);
    }
    return true;
}

// To be called while the renderer that made the labels still exists, since its textures go with
// it. Later drawings make the labels anew.
void ScreenKeys::resetTextures() {
    for (auto& [id, texture] : m_labels)
        if (texture != nullptr) SDL_DestroyTexture(texture);
    m_labels.clear();
}

}  // namespace pl::sdl
