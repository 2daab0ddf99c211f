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

#include "classroom/teacher_command.hpp"
#include "platform/key_code.hpp"

namespace pl::sdl {

// The outcome of one event: keys for the program's queue in typing order, and
// at most one teacher's command.
struct KeyTranslation {
    TeacherCommand command = TeacherCommand::none;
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
