// wait_hint.hpp -- what the program is waiting for, told to the back ends.
//
// Each waiting procedure says what it waits for before it polls, and "busy"
// once it has its key. The hint is read by the back ends (to offer the right
// on-screen keys and to turn a tap into keys) and by tests; it is no service
// call: it costs no program time, draws nothing and is told to no observer,
// so the pages, tones and times of a run do not depend on it.
#pragma once

#include <cstdint>

namespace pl {

enum class WaitKind : std::uint8_t {
    busy,        // drawing or animating: no key is read until the next wait
    title,       // the title picture waits for the space bar
    menu,        // Up, Down and Enter move and choose; `menuItem` has the marker
    speedEntry,  // digits and "." up to three, then Enter; `typed` counts them
    screenEnd,   // a screen's prompt waits for Esc
    experiment,  // the experiment's numbers, its shot and views; `field` is being typed
};

struct WaitHint {
    WaitKind kind = WaitKind::busy;
    int menuItem = 0;  // menu: 1-5 (1-6 with the experiment), the item the marker stands on
    int typed = 0;     // speed entry: 0-3, the characters that stand
    int field = 0;     // experiment: 0-3, the number being typed (v0, alpha, H, v); -1 in the graphs
    int menuItems = 5; // menu: how many items it holds
    int pace = 1;      // experiment: 0 slow, 1 normal, 2 fast

    static constexpr WaitHint busy() { return {}; }
    static constexpr WaitHint title() { return {WaitKind::title, 0, 0}; }
    static constexpr WaitHint menu(int item, int items = 5) { return {WaitKind::menu, item, 0, 0, items}; }
    static constexpr WaitHint speedEntry(int typed) { return {WaitKind::speedEntry, 0, typed}; }
    static constexpr WaitHint screenEnd() { return {WaitKind::screenEnd, 0, 0}; }
    static constexpr WaitHint experiment(int field, int pace = 1) {
        return {WaitKind::experiment, 0, 0, field, 5, pace};
    }

    constexpr bool operator==(WaitHint const&) const = default;
};

}  // namespace pl
