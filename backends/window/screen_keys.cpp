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
constexpr std::uint8_t kStripBand = 0;    // behind the keys of a strip over the picture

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

KeyOffer ScreenKeys::offer(WaitHint wait) const {
    return withWindowKeys(m_classroom != nullptr ? m_classroom->offer(wait) : offerFor(wait), wait, m_own);
}

KeysPress ScreenKeys::pressOf(PointerHit const& hit, WaitHint wait) {
    switch (hit.kind) {
    case PointerHit::Kind::key:
        if (TeacherCommand const command = screenKeyCommand(hit.key); command != TeacherCommand::none)
            return {.keys = {}, .command = command};
        return {.keys = m_classroom != nullptr ? m_classroom->pressScreenKey(wait, hit.key)
                                               : keysForScreenKey(wait, hit.key)};
    case PointerHit::Kind::page: return {.keys = keysForTap(wait, hit.tap)};
    case PointerHit::Kind::nothing:
    case PointerHit::Kind::hide: return {};
    }
    return {};
}

KeysPress ScreenKeys::pressed(int x, int y, PictureFit const& fit, int width, int height, WaitHint wait, int unit,
                              bool pageTaps) {
    KeysLayout const layout = layoutKeys(width, height, fit, offer(wait), unit, true);
    // Once the keys have been seen, a press where one of the strip's keys
    // stands is that key's even while "Скрыть" has taken the strip away: the
    // student aimed at the key (a digit of the speed), not at the picture
    // under it. The strip comes back with the press.
    bool const keysHit = shown(layout) || (m_used && layout.strip);
    bool const onPicture = x >= fit.x && y >= fit.y && x < fit.x + fit.width && y < fit.y + fit.height;
    bool const wasHidden = m_hidden;
    m_used = true;
    if (m_hidden && !layout.strip && !onPicture) {  // a tap in the bars brings hidden keys back
        m_hidden = false;
        return {};
    }
    if (layout.strip) m_hidden = false;
    PointerHit const hit = pointerHit(layout, keysHit, fit, x, y);
    if (hit.kind == PointerHit::Kind::hide) m_hidden = !wasHidden;  // where "Скрыть" stood, hidden keys come back
    if (hit.kind == PointerHit::Kind::page && !pageTaps) return {};
    return pressOf(hit, wait);
}

bool ScreenKeys::needsFrame(WaitHint wait) const {
    KeyOffer const offered = offer(wait);
    bool const nowShown = m_used && !m_hidden && !offered.keys.empty();
    return nowShown != m_drawnShown || (nowShown && (!(wait == m_drawnWait) || !(offered == m_drawnOffer)));
}

KeysLayout ScreenKeys::shownLayout(PictureFit const& fit, int width, int height, WaitHint wait, int unit) const {
    KeysLayout layout = layoutKeys(width, height, fit, offer(wait), unit, true);
    if (!shown(layout)) return {};
    return layout;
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

bool ScreenKeys::draw(SDL_Renderer* renderer, PictureFit const& fit, int width, int height, WaitHint wait, int unit) {
    if (renderer != m_labelsRenderer) m_labels.clear();
    m_labelsRenderer = renderer;
    m_drawnOffer = offer(wait);
    KeysLayout const layout = layoutKeys(width, height, fit, m_drawnOffer, unit, true);
    m_drawnWait = wait;
    m_drawnShown = shown(layout);
    if (!m_drawnShown) return false;
    if (layout.strip) {  // the strip on a band of its own: no piece of the page shows between its keys
        Rgb const band = kPalette[kStripBand];
        SDL_Rect const r{layout.room.x, layout.room.y, layout.room.width, layout.room.height};
        SDL_SetRenderDrawColor(renderer, band.r, band.g, band.b, 255);
        SDL_RenderFillRect(renderer, &r);
    }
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
