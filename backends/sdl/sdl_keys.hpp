// sdl_keys.hpp -- what the desktop's key and text events mean to the lesson.
//
// Characters come from text input, so that every layout types its own digits
// and "."; keys without a character come from key-down events through one
// table. The window keeps a few keys for itself (full screen, scaling, the
// teacher's time controls, sound, Alt+F4) and never hands them on. Nothing here
// needs a window: the translator is fed events and answers with keys and
// window commands.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>

#include "platform/key_code.hpp"

namespace pl::sdl {

// What the window itself does with a key.
enum class WindowCommand {
    none,
    close,             // Alt+F4
    toggleFullScreen,  // Alt+Enter, F11
    togglePause,       // Pause
    step,              // F6: 1/30 s of program time while paused
    slower,            // F7: half the pace
    faster,            // F8: twice the pace
    normalPace,        // F9
    toggleMute,        // F10: sound off and on; the tune keeps its time
    toggleScaling,     // F12: fill the screen, or whole-number factors only
    nextTry,           // F2: "Ещё попытка", from a try's end to the next speed entry
    toggleTries,       // F4: the record of tries shown and hidden
    clearTries,        // Shift+F4: the record of tries emptied, while shown
};

// The outcome of one event: keys for the program's queue in typing order, and
// at most one command for the window.
struct KeyTranslation {
    WindowCommand command = WindowCommand::none;
    std::array<KeyCode, SDL_TEXTINPUTEVENT_TEXT_SIZE> keys{};
    std::size_t count = 0;

    void add(KeyCode key) {
        if (count < keys.size()) keys[count++] = key;
    }
};

class KeyTranslator {
public:
    // Any event may be passed; those that are not keys or text give nothing.
    KeyTranslation translate(SDL_Event const& event);

private:
    KeyTranslation keyDown(SDL_KeyboardEvent const& key);
    KeyTranslation textInput(SDL_TextInputEvent const& text);

    // A keypad key gave its character on key-down; the text the layout makes of
    // it (a Russian layout makes "," of the decimal key) follows and is dropped.
    bool m_keypadTextPending = false;
};

}  // namespace pl::sdl
