// screen_keys.hpp -- the window's on-screen keys: where they stand, what a
// pointer on them or on the picture means, and drawing them over the output.
//
// The keys are the window's, never the page's: they are drawn over what the
// window presents, after the picture, so the lesson's page (and every picture
// the replay tool writes) never holds them. Where the picture leaves black
// bars wide enough for a finger, they stand in a bar (beside the picture, else
// below it); where it fills the window, they stand in a strip over the
// picture's bottom edge that comes up with a pointer's use and goes again a
// few seconds after the last. A tap on a key or on the picture becomes keys by
// the one tap rule (classroom/tap_rule.hpp); where the keys stand is
// classroom/key_layout.hpp.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "backends/common/pace_clock.hpp"
#include "classroom/classroom.hpp"
#include "classroom/key_layout.hpp"
#include "backends/window/picture_fit.hpp"
#include "platform/key_code.hpp"

namespace pl::sdl {

class ScreenKeys {
public:
    // A strip over the picture goes this long after the last use of a pointer.
    static constexpr WallTime kStripTime = 4'000'000'000;

    // The keys the classroom offers (the next try's among them) and the keys
    // its presses give; without one, the wait's own keys by the tap rule.
    explicit ScreenKeys(Classroom* classroom = nullptr) : m_classroom(classroom) {}
    ScreenKeys(ScreenKeys const&) = delete;
    ScreenKeys& operator=(ScreenKeys const&) = delete;

    // Shown from the start where the desktop has a touch screen.
    void start(bool touchScreen) { m_used = touchScreen; }
    // A pointer was pressed at output pixel (x, y): the keys it gives. With
    // `pageTaps` false a tap on the picture gives none. A press that brings a
    // faded strip back gives the key it lands on, as if the strip still stood.
    std::vector<KeyCode> pressed(int x, int y, PictureFit const& fit, int width, int height, WaitHint wait, int unit,
                                 WallTime now, bool pageTaps = true);
    // Whether the keys change what the window shows since `shownAt` (a new
    // wait, the strip's time up): the window then shows a frame.
    bool needsFrame(WaitHint wait, WallTime now) const;
    // When the keys next change by themselves (the strip going), if ever.
    std::optional<WallTime> nextChange(WallTime now) const {
        if (!stripUp(now)) return std::nullopt;
        return m_lastUse + kStripTime;
    }
    // Draws the keys of `wait` over the output; call after the picture. Says
    // whether it drew any. Given another renderer than before, the labels made
    // with the one before are forgotten: they went with it.
    bool draw(SDL_Renderer* renderer, PictureFit const& fit, int width, int height, WaitHint wait, int unit,
              WallTime now);
    void resetTextures();
    ~ScreenKeys() { resetTextures(); }

private:
    KeyOffer offer(WaitHint wait) const { return m_classroom != nullptr ? m_classroom->offer(wait) : offerFor(wait); }
    std::vector<KeyCode> keysOf(PointerHit const& hit, WaitHint wait);
    bool stripUp(WallTime now) const { return m_lastUse != 0 && now - m_lastUse < kStripTime; }
    bool shown(KeysLayout const& layout, WallTime now) const;
    SDL_Texture* label(SDL_Renderer* renderer, std::optional<ScreenKey> key, bool active);

    Classroom* m_classroom;
    bool m_used = false;     // a pointer was used (or the screen is a touch screen)
    bool m_hidden = false;   // the hide box was pressed
    WallTime m_lastUse = 0;  // for the strip
    WaitHint m_drawnWait{};
    KeyOffer m_drawnOffer;
    bool m_drawnShown = false;
    bool m_drawnStrip = false;
    std::map<int, SDL_Texture*> m_labels;  // by key (and active), made on first use
    SDL_Renderer* m_labelsRenderer = nullptr;  // the renderer they were made with
};

}  // namespace pl::sdl
