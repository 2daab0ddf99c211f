// web_keys.hpp -- what a browser's key-down event means to the lesson.
//
// The page hands over each key-down as the browser describes it (the key's
// value under the current layout, the physical key, the modifiers) and gets
// back the lesson's key, a command for the page itself, and whether the
// browser's own use of the key must be prevented. Characters come from the
// key's value, so every layout types its own digits and "."; the keypad's
// digits and decimal key give digits and "." under any layout; keys without a
// character become the PC's scan codes. Nothing here needs a browser.
#pragma once

#include <string_view>

#include "classroom/teacher_command.hpp"
#include "platform/key_code.hpp"

namespace pl::web {

// A key-down as KeyboardEvent reports it.
struct BrowserKey {
    std::string_view key;   // KeyboardEvent.key: "a", "ю", "Enter", "ArrowUp", "Dead", ...
    std::string_view code;  // KeyboardEvent.code: the physical key, "Numpad5", "Slash", ...
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool altGraph = false;  // getModifierState("AltGraph"): the layout's third level, not a shortcut
    bool repeat = false;
};

struct KeyOutcome {
    KeyCode key;                              // empty: nothing for the lesson
    TeacherCommand command = TeacherCommand::none;
    bool preventDefault = false;              // the browser must not act on the key too
};

KeyOutcome translateKey(BrowserKey const& event);

}  // namespace pl::web
