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
// the one tap rule (backends/common/tap_rule.hpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "backends/common/pace_clock.hpp"
#include "backends/common/tap_rule.hpp"
#include "backends/sdl/picture_fit.hpp"
#include "platform/key_code.hpp"

namespace pl::sdl {

struct KeyBox {
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<ScreenKey> key;  // none: the window's own "hide the keys" box
    bool active = true;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct KeysLayout {
    std::vector<KeyBox> boxes;
    bool strip = false;  // over the picture's bottom edge: no bar had room
};

// The boxes of the wait's keys in an output of `width` x `height` pixels with
// the picture at `fit`; `unit` is output pixels per desktop pixel (HiDPI).
// Every box is at least 48 desktop pixels across and high; in a bar none
// touches the picture. `hideBox` adds the window's box that hides the keys.
KeysLayout layoutKeys(int width, int height, PictureFit const& fit, WaitHint wait, int unit, bool hideBox);

// What a pointer pressed at output pixel (x, y) does.
struct PointerOutcome {
    std::vector<KeyCode> keys;  // to queue
    bool hide = false;          // the keys are to be hidden
};
PointerOutcome pointerAt(KeysLayout const& layout, bool keysShown, PictureFit const& fit, WaitHint wait, int x, int y);

class ScreenKeys {
public:
    // A strip over the picture goes this long after the last use of a pointer.
    static constexpr WallTime kStripTime = 4'000'000'000;

    // Shown from the start where the desktop has a touch screen.
    void start(bool touchScreen) { m_used = touchScreen; }
    // A pointer was pressed at output pixel (x, y): the keys it gives. With
    // `pageTaps` false a tap on the picture gives none.
    std::vector<KeyCode> pressed(int x, int y, PictureFit const& fit, int width, int height, WaitHint wait, int unit,
                                 WallTime now, bool pageTaps = true);
    // Whether the keys change what the window shows since `shownAt` (a new
    // wait, the strip's time up): the window then shows a frame.
    bool needsFrame(WaitHint wait, WallTime now) const;
    // Draws the keys of `wait` over the output; call after the picture. Says
    // whether it drew any. Given another renderer than before, the labels made
    // with the one before are forgotten: they went with it.
    bool draw(SDL_Renderer* renderer, PictureFit const& fit, int width, int height, WaitHint wait, int unit,
              WallTime now);
    void resetTextures();
    ~ScreenKeys() { resetTextures(); }

private:
    bool stripUp(WallTime now) const { return m_lastUse != 0 && now - m_lastUse < kStripTime; }
    bool shown(KeysLayout const& layout, WallTime now) const;
    SDL_Texture* label(SDL_Renderer* renderer, std::optional<ScreenKey> key, bool active);

    bool m_used = false;     // a pointer was used (or the screen is a touch screen)
    bool m_hidden = false;   // the hide box was pressed
    WallTime m_lastUse = 0;  // for the strip
    WaitHint m_drawnWait{};
    bool m_drawnShown = false;
    bool m_drawnStrip = false;
    std::map<int, SDL_Texture*> m_labels;  // by key (and active), made on first use
    SDL_Renderer* m_labelsRenderer = nullptr;  // the renderer they were made with
};

}  // namespace pl::sdl
