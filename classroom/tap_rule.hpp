// tap_rule.hpp -- from a tap to the keys the lesson already reads.
//
// A pointer (finger, pen, mouse) works the lesson by one pure rule: given what
// the program waits for and where the tap landed (a place on the page, or one
// of the on-screen keys offered beside it), it gives the keys to queue. The
// lesson sees only keys it reads today, so every page stays what the keys
// would make. Used alike by the window, the web page and the replay tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/key_code.hpp"
#include "platform/wait_hint.hpp"

namespace pl {

// The keys shown beside the picture; which of them stand depends on the wait.
enum class ScreenKey : std::uint8_t {
    next,    // "Дальше" on the title: the space bar
    up,      // "↑" in the menu
    down,    // "↓"
    choose,  // "Выбрать": Enter
    toMenu,  // "В меню" at a screen's end: Esc
    digit0, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9,
    point,   // "." of the speed pad
    enter,   // "Дальше" of the speed pad: Enter, once three characters stand
    // The experiment's; its digits are the pad's.
    previousNumber,  // "◄": Left, the number before
    nextNumber,      // "►": Right, the number after
    eraseDigit,      // "Стереть": Backspace
    fire,            // "Пуск": Enter
    graphs,          // "Графики": the space bar
    clearPaths,      // "Очистить": Del, the kept paths
    backToLab,       // "К опыту": the space bar, from the graphs
    pace,            // "Темп": the next pace, slow, normal, fast and round again
    nextTry,         // "Ещё попытка" at a try's end: the classroom's (classroom.hpp), no tap of its own
    // The window's own, for the teacher's commands (key_layout.hpp: screenKeyCommand).
    tries,     // "Попытки": the record of tries shown and hidden, as F4
    readouts,  // "В метрах": the readouts in metres shown and hidden, as F3
    restoreTries,  // "Вернуть": the tries cleared from the record brought back, as Ctrl+Z
};
inline constexpr int kScreenKeyCount = static_cast<int>(ScreenKey::restoreTries) + 1;
// The keys past the lesson's own, from "Ещё попытка" on: the classroom's and
// the window's, which give the lesson no key of their own.
constexpr bool lessonsScreenKey(ScreenKey key) { return key < ScreenKey::nextTry; }

// A tap on the page, in page pixels (0-639 across, 0-479 down); anything
// outside the page is no tap on it.
struct PageTap {
    int x;
    int y;
};

// The on-screen keys a wait offers, in the order they stand. None while busy.
std::vector<ScreenKey> screenKeysFor(WaitHint wait);
// Whether the key does something now: the pad's Enter only once three
// characters stand, its digits and point only before that.
bool screenKeyActive(WaitHint wait, ScreenKey key);

// The keys a tap gives, oldest first; empty when the tap means nothing here.
std::vector<KeyCode> keysForTap(WaitHint wait, PageTap tap);
std::vector<KeyCode> keysForScreenKey(WaitHint wait, ScreenKey key);

// The menu item (1 to `items`) whose line holds the page point, if any: the
// bands between the frame's separator lines, from the marker's column to the frame.
std::optional<int> menuItemAt(PageTap tap, int items = 5);

// The experiment's number (0-3) whose label or value holds the page point, if any.
std::optional<int> experimentFieldAt(PageTap tap);

// The key's label, UTF-8 ("Дальше", "↑", "7").
std::string_view screenKeyLabel(ScreenKey key);
// The key's name ("next", "up", "7", ".", "next-try"), and back for a key
// script, which names only the lesson's keys (a key script drives the lesson,
// not the classroom or the window).
std::string_view screenKeyName(ScreenKey key);
std::optional<ScreenKey> screenKeyNamed(std::string_view name);

}  // namespace pl
