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

#include "platform/key_code.hpp"

namespace pl::web {

// What the page itself does with a key; the lesson never sees these keys.
enum class PageCommand {
    none,
    toggleFullScreen,  // F11, Alt+Enter
    togglePause,       // Pause
    step,              // F6: 1/30 s of program time while paused
    slower,            // F7: half the pace
    faster,            // F8: twice the pace
    normalPace,        // F9
    toggleMute,        // F10: sound off and on; the tune keeps its time
    nextTry,           // F2: "Ещё попытка", from a try's end to the next speed entry
    toggleTries,       // F4: the record of tries shown and hidden
    clearTries,        // Shift+F4: the record of tries emptied, while shown
};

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
    PageCommand command = PageCommand::none;
    bool preventDefault = false;              // the browser must not act on the key too
};

KeyOutcome translateKey(BrowserKey const& event);

}  // namespace pl::web
