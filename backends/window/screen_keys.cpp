// screen_keys.cpp -- the window's on-screen keys: when they show, and drawing them.
#include "backends/window/screen_keys.hpp"

#include <algorithm>
#include <string>

#include "backends/window/badge.hpp"
#include "platform/frame_buffer.hpp"
#include "platform/utf8.hpp"

namespace pl::sdl {
namespace {

constexpr std::uint8_t kKeyPaper = 1;     // blue
constexpr std::uint8_t kKeyFrame = 9;     // light blue
constexpr std::uint8_t kKeyInk = 15;      // white
constexpr std::uint8_t kIdlePaper = 0;    // a key that does nothing now
constexpr std::uint8_t kIdleFrame = 8;
constexpr std::uint8_t kIdleInk = 8;

std::u32string decoded(std::string_view utf8) {
    std::u32string text;
    std::size_t at = 0;
    while (at < utf8.size()) {
        auto const c = decodeUtf8(utf8, at);
        text += c.value_or(U'?');
    }
    return text;
}

}  // namespace

bool ScreenKeys::shown(KeysLayout const& layout, WallTime now) const {
    return m_used && !m_hidden && !layout.boxes.empty() && (!layout.strip || stripUp(now));
}

std::vector<KeyCode> ScreenKeys::keysOf(PointerHit const& hit, WaitHint wait) {
    switch (hit.kind) {
    case PointerHit::Kind::key:
        return m_classroom != nullptr ? m_classroom->pressScreenKey(wait, hit.key) : keysForScreenKey(wait, hit.key);
    case PointerHit::Kind::page: return keysForTap(wait, hit.tap);
    case PointerHit::Kind::nothing:
    case PointerHit::Kind::hide: return {};
    }
    return {};
}

std::vector<KeyCode> ScreenKeys::pressed(int x, int y, PictureFit const& fit, int width, int height, WaitHint wait,
                                         int unit, WallTime now, bool pageTaps) {
    KeysLayout const layout = layoutKeys(width, height, fit, offer(wait), unit, true);
    bool const wasShown = shown(layout, now);
    // Once the strip has been seen, a press where one of its keys stands is
    // that key's even after the strip went: the student aimed at the key (a
    // digit of the speed), not at the picture under it.
    bool const keysHit = wasShown || (m_used && !m_hidden && layout.strip);
    bool const onPicture = x >= fit.x && y >= fit.y && x < fit.x + fit.width && y < fit.y + fit.height;
    m_used = true;
    m_lastUse = now;
    if (m_hidden && !onPicture) {  // a tap in the bars brings hidden keys back
        m_hidden = false;
        return {};
    }
    PointerHit const hit = pointerHit(layout, keysHit, fit, x, y);
    if (hit.kind == PointerHit::Kind::hide) m_hidden = true;
    if (hit.kind == PointerHit::Kind::page && !pageTaps) return {};
    return keysOf(hit, wait);
}

bool ScreenKeys::needsFrame(WaitHint wait, WallTime now) const {
    KeyOffer const offered = offer(wait);
    bool const nowShown = m_used && !m_hidden && !offered.keys.empty() && (!m_drawnStrip || stripUp(now));
    return nowShown != m_drawnShown || (nowShown && (!(wait == m_drawnWait) || !(offered == m_drawnOffer)));
}

SDL_Texture* ScreenKeys::label(SDL_Renderer* renderer, std::optional<ScreenKey> key, bool active) {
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
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
            std::vector<std::uint32_t> pixels(image.pixels.size());
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                Rgb const c = kPalette[image.pixels[i] & 15];
                pixels[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
            }
            SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
        }
    }
    m_labels[id] = texture;
    return texture;
}

bool ScreenKeys::draw(SDL_Renderer* renderer, PictureFit const& fit, int width, int height, WaitHint wait, int unit,
                      WallTime now) {
    if (renderer != m_labelsRenderer) m_labels.clear();
    m_labelsRenderer = renderer;
    m_drawnOffer = offer(wait);
    KeysLayout const layout = layoutKeys(width, height, fit, m_drawnOffer, unit, true);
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
        for (int i = 0; i < 2 * std::max(1, unit); ++i) {
            SDL_Rect const edge{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
            SDL_RenderDrawRect(renderer, &edge);
        }
        SDL_Texture* const text = label(renderer, box.key, box.active);
        int textWidth = 0, textHeight = 0;
        if (text == nullptr || SDL_QueryTexture(text, nullptr, nullptr, &textWidth, &textHeight) != 0) continue;
        // The lesson's own font at a whole factor, crisp, about half the key's height.
        int const factor = std::max(1, std::min(box.height / (2 * textHeight), (box.width - 4 * unit) / textWidth));
        SDL_Rect const to{box.x + (box.width - textWidth * factor) / 2, box.y + (box.height - textHeight * factor) / 2,
                          textWidth * factor, textHeight * factor};
        SDL_RenderCopy(renderer, text, nullptr, &to);
    }
    return true;
}

void ScreenKeys::resetTextures() {
    for (auto& [id, texture] : m_labels)
        if (texture != nullptr) SDL_DestroyTexture(texture);
    m_labels.clear();
}

}  // namespace pl::sdl
