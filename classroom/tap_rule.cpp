// tap_rule.cpp -- the one rule from a tap to keys, and the on-screen keys' names.
#include "classroom/tap_rule.hpp"

#include <algorithm>
#include <array>

#include "platform/frame_buffer.hpp"
#include "platform/menu_frame.hpp"

namespace pl {

namespace {

// A menu item's band runs from the marker's cell to the outer frame, between
// two separators (platform/menu_frame.hpp: where the menu draws them).
constexpr int kMenuTop = menu_frame::kInnerTop;
constexpr int kMenuBand = menu_frame::kBand;
constexpr int kMenuBottom = menu_frame::kInnerBottom;
constexpr int kMenuLeft = menu_frame::kMarkerLeft;
constexpr int kMenuRight = menu_frame::kOuterRight;
constexpr int kMenuItems = menu_frame::kItems;
constexpr int kSpeedLength = 3;

struct KeyText {
    std::string_view label;
    std::string_view name;
};
constexpr std::array<KeyText, kScreenKeyCount> kTexts = {{
    {"Дальше", "next"}, {"↑", "up"}, {"↓", "down"}, {"Выбрать", "choose"}, {"В меню", "menu"},
    {"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"},
    {"5", "5"}, {"6", "6"}, {"7", "7"}, {"8", "8"}, {"9", "9"},
    {".", "."}, {"Дальше", "enter"}, {"Ещё попытка", "next-try"},
}};

bool onPage(PageTap tap) { return tap.x >= 0 && tap.x < kScreenWidth && tap.y >= 0 && tap.y < kScreenHeight; }

KeyCode up() { return KeyCode::extended(scan::kUp); }
KeyCode down() { return KeyCode::extended(scan::kDown); }
KeyCode enter() { return KeyCode::character(kEnter); }

// Up or Down presses that bring the marker from `from` to `to` the short way
// round (the marker wraps from the first item to the last and back), then Enter.
std::vector<KeyCode> chooseItem(int from, int to) {
    std::vector<KeyCode> keys;
    if (from < 1 || from > kMenuItems) return keys;
    int const forward = ((to - from) % kMenuItems + kMenuItems) % kMenuItems;
    if (forward <= kMenuItems / 2) keys.assign(static_cast<std::size_t>(forward), down());
    else keys.assign(static_cast<std::size_t>(kMenuItems - forward), up());
    keys.push_back(enter());
    return keys;
}

}  // namespace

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
    case WaitKind::experiment: return {};
    }
    return {};
}

bool screenKeyActive(WaitHint wait, ScreenKey key) { return !keysForScreenKey(wait, key).empty(); }

std::optional<int> menuItemAt(PageTap tap) {
    if (tap.x < kMenuLeft || tap.x > kMenuRight || tap.y < kMenuTop || tap.y > kMenuBottom) return std::nullopt;
    return std::min(kMenuItems, (tap.y - kMenuTop) / kMenuBand + 1);
}

std::vector<KeyCode> keysForTap(WaitHint wait, PageTap tap) {
    if (!onPage(tap)) return {};
    switch (wait.kind) {
    case WaitKind::title: return {KeyCode::character(kSpace)};
    case WaitKind::screenEnd: return {KeyCode::character(kEscape)};
    case WaitKind::menu:
        if (auto const item = menuItemAt(tap)) return chooseItem(wait.menuItem, *item);
        return {};
    case WaitKind::speedEntry:  // the pad beside the picture takes the typing
    case WaitKind::experiment:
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
        if (key == ScreenKey::enter) {
            if (wait.typed >= kSpeedLength) return {enter()};
            return {};
        }
        if (wait.typed >= kSpeedLength) return {};
        if (key == ScreenKey::point) return {KeyCode::character('.')};
        if (key >= ScreenKey::digit0 && key <= ScreenKey::digit9)
            return {KeyCode::character(static_cast<std::uint8_t>('0' + (static_cast<int>(key) -
                                                                        static_cast<int>(ScreenKey::digit0))))};
        return {};
    case WaitKind::screenEnd:
        if (key == ScreenKey::toMenu) return {KeyCode::character(kEscape)};
        return {};
    case WaitKind::experiment: return {};
    }
    return {};
}

std::string_view screenKeyLabel(ScreenKey key) { return kTexts[static_cast<std::size_t>(key)].label; }
std::string_view screenKeyName(ScreenKey key) { return kTexts[static_cast<std::size_t>(key)].name; }

std::optional<ScreenKey> screenKeyNamed(std::string_view name) {
    for (int i = 0; i < kScreenKeyCount; ++i)
        if (kTexts[static_cast<std::size_t>(i)].name == name && static_cast<ScreenKey>(i) != ScreenKey::nextTry)
            return static_cast<ScreenKey>(i);
    return std::nullopt;
}

}  // namespace pl
