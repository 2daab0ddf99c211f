// screen_keys.hpp -- the window's on-screen keys: where they stand, what a
// pointer on them or on the picture means, and drawing them over the output.
//
// The keys are the window's, never the page's: they are drawn over what the
// window presents, after the picture, so the lesson's page (and every picture
// the replay tool writes) never holds them. Where the picture leaves black
// bars wide enough for a finger, they stand in a bar (beside the picture, else
// below it); where it fills the window, they stand in a strip over the
// picture's bottom edge. Once a pointer has been used (or from the start on a
// touch screen) they stand whenever the lesson waits for a key, and go only
// while it works (an animation) or when "Скрыть" is pressed. A tap on a key
// or on the picture becomes keys by the one tap rule (classroom/tap_rule.hpp);
// the window's own keys ("Попытки", "В метрах") give the teacher's commands;
// where the keys stand is classroom/key_layout.hpp.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "classroom/classroom.hpp"
#include "classroom/key_layout.hpp"
#include "classroom/teacher_command.hpp"
#include "backends/window/picture_fit.hpp"
#include "platform/key_code.hpp"

namespace pl::sdl {

// What a press gives: the lesson's keys to queue, or a teacher's command.
struct KeysPress {
    std::vector<KeyCode> keys;
    TeacherCommand command = TeacherCommand::none;
};

class ScreenKeys {
public:
    // The keys the classroom offers (the next try's among them) and the keys
    // its presses give; without one, the wait's own keys by the tap rule.
    explicit ScreenKeys(Classroom* classroom = nullptr) : m_classroom(classroom) {}
    ScreenKeys(ScreenKeys const&) = delete;
    ScreenKeys& operator=(ScreenKeys const&) = delete;

    // Shown from the start where the desktop has a touch screen.
    void start(bool touchScreen) { m_used = touchScreen; }
    // The window's own keys, offered after the lesson's where it waits in the
    // menu or at a screen's end (withWindowKeys); none at first.
    void setOwnKeys(std::vector<ScreenKey> own) { m_own = std::move(own); }
    // The keys offered at `wait`: the classroom's (or the wait's own) and the window's.
    KeyOffer offer(WaitHint wait) const;
    // A pointer was pressed at output pixel (x, y): what it gives. With
    // `pageTaps` false a tap on the picture gives none. A press that brings a
    // strip hidden by "Скрыть" back gives the key it lands on, as if the strip
    // still stood.
    KeysPress pressed(int x, int y, PictureFit const& fit, int width, int height, WaitHint wait, int unit,
                      bool pageTaps = true);
    // Whether the keys change what the window shows since they were last
    // drawn (a new wait, other keys offered): the window then shows a frame.
    bool needsFrame(WaitHint wait) const;
    // The keys as they stand at `wait`; none when they are not shown.
    KeysLayout shownLayout(PictureFit const& fit, int width, int height, WaitHint wait, int unit) const;
    // Draws the keys of `wait` over the output; call after the picture. Says
    // whether it drew any. Given another renderer than before, the labels made
    // with the one before are forgotten: they went with it.
    bool draw(SDL_Renderer* renderer, PictureFit const& fit, int width, int height, WaitHint wait, int unit);
    void resetTextures();
    ~ScreenKeys() { resetTextures(); }

private:
    KeysPress pressOf(PointerHit const& hit, WaitHint wait);
    bool shown(KeysLayout const& layout) const { return m_used && !m_hidden && !layout.boxes.empty(); }
    SDL_Texture* label(SDL_Renderer* renderer, std::optional<ScreenKey> key, bool active);

    Classroom* m_classroom;
    std::vector<ScreenKey> m_own;  // the window's own keys
    bool m_used = false;     // a pointer was used (or the screen is a touch screen)
    bool m_hidden = false;   // the hide box was pressed
    WaitHint m_drawnWait{};
    KeyOffer m_drawnOffer;
    bool m_drawnShown = false;
    std::map<int, SDL_Texture*> m_labels;  // by key (and active), made on first use
    SDL_Renderer* m_labelsRenderer = nullptr;  // the renderer they were made with
};

}  // namespace pl::sdl
