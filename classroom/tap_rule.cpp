// tap_rule.cpp -- the one rule from a tap to keys, and the on-screen keys' names.
#include "classroom/tap_rule.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/frame_buffer.hpp"
#include "platform/menu_frame.hpp"

namespace pl {

namespace {

// A menu item's band runs from the marker's cell to the outer frame, between
// two separators (platform/menu_frame.hpp: where the menu draws them).
constexpr int kMenuTop = menu_frame::kInnerTop;
constexpr int kMenuBand = menu_frame::kBand;
constexpr int kMenuLeft = menu_frame::kMarkerLeft;
constexpr int kMenuRight = menu_frame::kOuterRight;
// The count of typed characters that switches the speed pad over: below it the digits and the
// point give keys, from it on only Enter does.
constexpr int kSpeedLength = 3;
// The experiment's four numbers on text row 2: the columns of each one's
// label, value and unit (screens/experiment.cpp lays them out).
constexpr int kFieldRow = 2;
constexpr int kFieldCount = 4;
// First and last column of each number, counted from 1 and both included. Columns between two
// ranges, such as 13 to 16, belong to no number.
constexpr std::array<std::pair<int, int>, kFieldCount> kFieldColumns = {{{1, 12}, {17, 24}, {29, 38}, {44, 54}}};

struct KeyText {
    std::string_view label;
    std::string_view name;
};
// Indexed by the value of ScreenKey, so the entries must stand in the enum's order: a swapped pair
// still compiles and gives keys each other's words. Labels may repeat ("Дальше" stands twice), but
// names must differ, because screenKeyNamed takes the first match.
constexpr std::array<KeyText, kScreenKeyCount> kTexts = {{
    {"Дальше", "next"}, {"↑", "up"}, {"↓", "down"}, {"Выбрать", "choose"}, {"В меню", "menu"},
    {"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"},
    {"5", "5"}, {"6", "6"}, {"7", "7"}, {"8", "8"}, {"9", "9"},
    {".", "."}, {"Дальше", "enter"},
    {"◄", "left"}, {"►", "right"}, {"Стереть", "erase"}, {"Пуск", "fire"}, {"Графики", "graphs"},
    {"Очистить", "clear"}, {"К опыту", "back"}, {"Темп", "pace"},
    {"Ещё попытка", "next-try"}, {"Попытки", "tries"}, {"В метрах", "readouts"},
    {"Вернуть", "restore-tries"},
}};

bool onPage(PageTap tap) { return tap.x >= 0 && tap.x < kScreenWidth && tap.y >= 0 && tap.y < kScreenHeight; }

KeyCode up() { return KeyCode::extended(scan::kUp); }
KeyCode down() { return KeyCode::extended(scan::kDown); }
KeyCode enter() { return KeyCode::character(kEnter); }

// Up or Down presses that bring the marker from `from` to `to` the short way
// round (the marker wraps from the first item to the last and back), then Enter.
std::vector<KeyCode> chooseItem(int from, int to, int items) {
    std::vector<KeyCode> keys;
    // Without a known marker place the presses can't be counted, so no keys are given, not even
    // Enter, which would open whatever item is marked.
    if (from < 1 || from > items) return keys;
    // The remainder of a negative number is negative in C++, hence the added `items` and the
    // second remainder. From 5 to 1 of 5 items: -4, then 1, so one Down.
    int const forward = ((to - from) % items + items) % items;
    // From 1 to 4 of 5 items `forward` is 3, more than 5 / 2 = 2, so two Ups go round by item 5.
    // An even split goes Down, and a tap on the marked item gives Enter alone.
    if (forward <= items / 2) keys.assign(static_cast<std::size_t>(forward), down());
    else keys.assign(static_cast<std::size_t>(items - forward), up());
    keys.push_back(enter());
    return keys;
}

// Counts on digit0 to digit9 standing in a row in ScreenKey, as isDigit does.
KeyCode digitKey(ScreenKey key) {
    return KeyCode::character(
        static_cast<std::uint8_t>('0' + (static_cast<int>(key) - static_cast<int>(ScreenKey::digit0))));
}
bool isDigit(ScreenKey key) { return key >= ScreenKey::digit0 && key <= ScreenKey::digit9; }

std::vector<KeyCode> experimentKeys(WaitHint wait, ScreenKey key) {
    // A negative field means the graphs are shown; there only the way back gives a key, and every
    // other screen key is dead.
    if (wait.field < 0) {
        if (key == ScreenKey::backToLab) return {KeyCode::character(kSpace)};
        return {};
    }
    if (isDigit(key)) return {digitKey(key)};
    switch (key) {
    case ScreenKey::previousNumber: return {KeyCode::extended(scan::kLeft)};
    case ScreenKey::nextNumber: return {KeyCode::extended(scan::kRight)};
    case ScreenKey::eraseDigit: return {KeyCode::character(kBackspace)};
    case ScreenKey::fire: return {enter()};
    case ScreenKey::graphs: return {KeyCode::character(kSpace)};
    case ScreenKey::clearPaths: return {KeyCode::extended(scan::kDelete)};
    case ScreenKey::toMenu: return {KeyCode::character(kEscape)};
    case ScreenKey::pace:  // "+" up to the fast pace, then "-" twice back to the slow one
        // At pace 0 or 1 one "+" goes a step up; at 2 two "-" lead back to 0, so repeated presses
        // run 0, 1, 2, 0.
        if (wait.pace >= 2) return {KeyCode::character('-'), KeyCode::character('-')};
        return {KeyCode::character('+')};
    default: return {};
    }
}

}  // namespace

// Gives what is offered, not what works now: the speed pad always lists its twelve keys, and
// screenKeyActive tells which of them give a key at the moment.
std::vector<ScreenKey> screenKeysFor(WaitHint wait) {
    switch (wait.kind) {
    case WaitKind::busy: return {};
    case WaitKind::title: return {ScreenKey::next};
    case WaitKind::menu: return {ScreenKey::up, ScreenKey::down, ScreenKey::choose};
    case WaitKind::speedEntry:
        // A telephone's order: three across it reads 1 2 3 / 4 5 6 / 7 8 9 / 0 . Enter.
        return {ScreenKey::digit1, ScreenKey::digit2, ScreenKey::digit3, ScreenKey::digit4, ScreenKey::digit5,
                ScreenKey::digit6, ScreenKey::digit7, ScreenKey::digit8, ScreenKey::digit9, ScreenKey::digit0,
                ScreenKey::point,  ScreenKey::enter};
    case WaitKind::screenEnd: return {ScreenKey::toMenu};
    case WaitKind::experiment:
        // Must split on the same sign of `field` as experimentKeys, or keys would be offered that
        // do nothing.
        if (wait.field < 0) return {ScreenKey::backToLab};
        return {ScreenKey::digit1,         ScreenKey::digit2,     ScreenKey::digit3,     ScreenKey::digit4,
                ScreenKey::digit5,         ScreenKey::digit6,     ScreenKey::digit7,     ScreenKey::digit8,
                ScreenKey::digit9,         ScreenKey::digit0,     ScreenKey::previousNumber, ScreenKey::nextNumber,
                ScreenKey::eraseDigit,     ScreenKey::fire,       ScreenKey::graphs,     ScreenKey::clearPaths,
                ScreenKey::pace,           ScreenKey::toMenu};
    }
    return {};
}

// Asks the rule itself instead of keeping a second list, so a key counts as active exactly when
// pressing it queues something. With three characters typed, "7" gives no keys and is inactive,
// while Enter is active.
bool screenKeyActive(WaitHint wait, ScreenKey key) { return !keysForScreenKey(wait, key).empty(); }

std::optional<int> menuItemAt(PageTap tap, int items) {
    if (tap.x < kMenuLeft || tap.x > kMenuRight || tap.y < kMenuTop || tap.y > kMenuTop + items * kMenuBand)
        return std::nullopt;
    // The lower edge is included in the test above, and there the division gives one too many:
    // with 5 items a tap 5 bands down counts as 6, and min brings it back to 5.
    return std::min(items, (tap.y - kMenuTop) / kMenuBand + 1);
}

std::optional<int> experimentFieldAt(PageTap tap) {
    // Text rows are 16 pixels high and counted from 1, so row 2 covers y from 16 to 31.
    if (tap.y < 16 * (kFieldRow - 1) || tap.y >= 16 * kFieldRow) return std::nullopt;
    // Cells are 8 pixels wide: x = 130 gives 130 / 8 + 1 = 17, the first column of the second
    // number.
    int const column = tap.x / 8 + 1;
    for (int i = 0; i < kFieldCount; ++i)
        if (column >= kFieldColumns[static_cast<std::size_t>(i)].first &&
            column <= kFieldColumns[static_cast<std::size_t>(i)].second)
            return i;
    return std::nullopt;
}

std::vector<KeyCode> keysForTap(WaitHint wait, PageTap tap) {
    // Taps off the page end here, before the title and screen-end cases, which take a tap at any
    // place, and before the column arithmetic.
    if (!onPage(tap)) return {};
    switch (wait.kind) {
    case WaitKind::title: return {KeyCode::character(kSpace)};
    case WaitKind::screenEnd: return {KeyCode::character(kEscape)};
    case WaitKind::menu:
        if (auto const item = menuItemAt(tap, wait.menuItems)) return chooseItem(wait.menuItem, *item, wait.menuItems);
        return {};
    case WaitKind::experiment:
        // From the graphs a tap goes back; on the numbers it chooses one.
        if (wait.field < 0) return {KeyCode::character(kSpace)};
        // Only Right is pressed, which relies on it passing from the last number to the first:
        // from number 3 to 1 it takes (1 - 3 + 4) % 4 = 2 presses. A tap on the number already
        // chosen gives none. The bound on `wait.field` keeps the sum from going negative before
        // the remainder.
        if (auto const field = experimentFieldAt(tap); field && wait.field < kFieldCount)
            return std::vector<KeyCode>(static_cast<std::size_t>((*field - wait.field + kFieldCount) % kFieldCount),
                                        KeyCode::extended(scan::kRight));
        return {};
    case WaitKind::speedEntry:  // the pad beside the picture takes the typing
    case WaitKind::busy: return {};
    }
    return {};
}

std::vector<KeyCode> keysForScreenKey(WaitHint wait, ScreenKey key) {
    switch (wait.kind) {
    case WaitKind::busy: return {};
    case WaitKind::title:
        if (key == ScreenKey::next) return {KeyCode::character(kSpace)};
        return {};
    case WaitKind::menu:
        if (key == ScreenKey::up) return {up()};
        if (key == ScreenKey::down) return {down()};
        if (key == ScreenKey::choose) return {enter()};
        return {};
    case WaitKind::speedEntry:
        // Enter is decided before the full-entry test below, which would otherwise refuse it at
        // the very moment it is wanted.
        if (key == ScreenKey::enter) {
            if (wait.typed >= kSpeedLength) return {enter()};
            return {};
        }
        if (wait.typed >= kSpeedLength) return {};
        if (key == ScreenKey::point) return {KeyCode::character('.')};
        if (isDigit(key)) return {digitKey(key)};
        return {};
    case WaitKind::screenEnd:
        if (key == ScreenKey::toMenu) return {KeyCode::character(kEscape)};
        return {};
    case WaitKind::experiment: return experimentKeys(wait, key);
    }
    return {};
}

// The key indexes the table unchecked, so it must be one of the enum's own values.
std::string_view screenKeyLabel(ScreenKey key) { return kTexts[static_cast<std::size_t>(key)].label; }
std::string_view screenKeyName(ScreenKey key) { return kTexts[static_cast<std::size_t>(key)].name; }

std::optional<ScreenKey> screenKeyNamed(std::string_view name) {
    // The classroom's and the window's keys have names in the table too, but lessonsScreenKey
    // turns them down: "fire" is found, "tries" gives nothing, just like an unknown name.
    for (int i = 0; i < kScreenKeyCount; ++i)
        if (kTexts[static_cast<std::size_t>(i)].name == name && lessonsScreenKey(static_cast<ScreenKey>(i)))
            return static_cast<ScreenKey>(i);
    return std::nullopt;
}

}  // namespace pl
