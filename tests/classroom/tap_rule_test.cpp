// tap_rule_test.cpp -- from a tap to keys: every wait against places on the
// page and against every on-screen key; and the waits the lesson's own
// procedures report.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "classroom/tap_rule.hpp"
#include "support/spelled.hpp"

namespace pl {
namespace {

using testing::spelled;

std::string describe(WaitHint w) {
    static char const* const kinds[] = {"busy", "title", "menu", "speed", "end", "experiment"};
    return std::string(kinds[static_cast<int>(w.kind)]) + " item " + std::to_string(w.menuItem) + " typed " +
           std::to_string(w.typed);
}

struct PageCase {
    WaitHint wait;
    PageTap tap;
    std::string_view keys;
};

// Item lines lie between the frame's separators (y = 50, 97, 144, 191, 238,
// 285), from the marker's column x = 184 to the frame's right edge x = 420.
constexpr PageCase kPageCases[] = {
    // the title: anywhere on the page continues; off the page is no tap
    {WaitHint::title(), {0, 0}, "space"},
    {WaitHint::title(), {320, 240}, "space"},
    {WaitHint::title(), {639, 479}, "space"},
    {WaitHint::title(), {640, 10}, ""},
    {WaitHint::title(), {-1, 10}, ""},
    {WaitHint::title(), {10, 480}, ""},
    // a screen's end: the picture is Esc
    {WaitHint::screenEnd(), {320, 240}, "esc"},
    {WaitHint::screenEnd(), {0, 479}, "esc"},
    {WaitHint::screenEnd(), {-5, 100}, ""},
    // the speed entry and busy moments take no tap on the picture
    {WaitHint::speedEntry(0), {320, 160}, ""},
    {WaitHint::speedEntry(3), {320, 160}, ""},
    {WaitHint::busy(), {320, 240}, ""},
    // the menu: the marker's own item is Enter
    {WaitHint::menu(1), {300, 70}, "enter"},
    {WaitHint::menu(3), {300, 160}, "enter"},
    // the short way round, wrapping past the first and last items
    {WaitHint::menu(1), {300, 120}, "down enter"},
    {WaitHint::menu(1), {300, 160}, "down down enter"},
    {WaitHint::menu(1), {300, 210}, "up up enter"},
    {WaitHint::menu(1), {300, 260}, "up enter"},
    {WaitHint::menu(5), {300, 60}, "down enter"},
    {WaitHint::menu(4), {300, 60}, "down down enter"},
    {WaitHint::menu(2), {300, 260}, "up up enter"},
    {WaitHint::menu(5), {300, 120}, "down down enter"},
    {WaitHint::menu(3), {300, 120}, "up enter"},
    // the band edges: a separator line belongs to the item below it
    {WaitHint::menu(1), {184, 50}, "enter"},
    {WaitHint::menu(1), {420, 96}, "enter"},
    {WaitHint::menu(1), {300, 97}, "down enter"},
    {WaitHint::menu(1), {420, 285}, "up enter"},
    // outside the frame: nothing
    {WaitHint::menu(1), {183, 100}, ""},
    {WaitHint::menu(1), {421, 100}, ""},
    {WaitHint::menu(1), {300, 49}, ""},
    {WaitHint::menu(1), {300, 286}, ""},
    {WaitHint::menu(1), {320, 8}, ""},  // the heading
    // six items with the experiment: a seventh separator at y = 332
    {WaitHint::menu(1, 6), {300, 260}, "up up enter"},
    {WaitHint::menu(1, 6), {300, 310}, "up enter"},
    {WaitHint::menu(6, 6), {300, 60}, "down enter"},
    {WaitHint::menu(1, 6), {300, 333}, ""},
    // the experiment: a tap on a number's label or value chooses it (row 2,
    // columns 1-12, 17-24, 29-38, 44-54); from its graphs any tap goes back
    {WaitHint::experiment(0), {384, 24}, "right right right"},
    {WaitHint::experiment(3), {0, 16}, "right"},
    {WaitHint::experiment(1), {135, 31}, ""},  // the number already chosen
    {WaitHint::experiment(2), {135, 31}, "right right right"},
    {WaitHint::experiment(0), {104, 24}, ""},  // between two numbers
    {WaitHint::experiment(0), {384, 32}, ""},  // row 3
    {WaitHint::experiment(-1), {320, 240}, "space"},
};

TEST(TapRule, PlacesOnThePage) {
    for (PageCase const& c : kPageCases)
        EXPECT_EQ(spelled(keysForTap(c.wait, c.tap)), c.keys)
            << describe(c.wait) << " at (" << c.tap.x << ", " << c.tap.y << ")";
}

// Every on-screen key against every wait; a key not named for a wait gives nothing.
TEST(TapRule, EveryOnScreenKeyInEveryWait) {
    struct Case {
        WaitHint wait;
        std::map<ScreenKey, std::string_view> keys;
    };
    std::map<ScreenKey, std::string_view> pad = {{ScreenKey::point, "."}};
    for (int d = 0; d <= 9; ++d) {
        static char const* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        pad[static_cast<ScreenKey>(static_cast<int>(ScreenKey::digit0) + d)] = digits[d];
    }
    std::vector<Case> cases = {
        {WaitHint::busy(), {}},
        {WaitHint::title(), {{ScreenKey::next, "space"}}},
        {WaitHint::menu(1), {{ScreenKey::up, "up"}, {ScreenKey::down, "down"}, {ScreenKey::choose, "enter"}}},
        {WaitHint::menu(5), {{ScreenKey::up, "up"}, {ScreenKey::down, "down"}, {ScreenKey::choose, "enter"}}},
        {WaitHint::speedEntry(0), pad},
        {WaitHint::speedEntry(2), pad},
        {WaitHint::speedEntry(3), {{ScreenKey::enter, "enter"}}},  // digits now would be dropped
        {WaitHint::screenEnd(), {{ScreenKey::toMenu, "esc"}}},
        {WaitHint::experiment(-1), {{ScreenKey::backToLab, "space"}}},
    };
    std::map<ScreenKey, std::string_view> lab = {
        {ScreenKey::previousNumber, "left"}, {ScreenKey::nextNumber, "right"}, {ScreenKey::eraseDigit, "backspace"},
        {ScreenKey::fire, "enter"},          {ScreenKey::graphs, "space"},     {ScreenKey::clearPaths, "del"},
        {ScreenKey::toMenu, "esc"},          {ScreenKey::pace, "+"}};
    for (auto const& [key, name] : pad)
        if (key != ScreenKey::point) lab[key] = name;
    cases.push_back({WaitHint::experiment(0), lab});
    cases.push_back({WaitHint::experiment(3, 0), lab});
    lab[ScreenKey::pace] = "- -";  // from the fast pace round to the slow one
    cases.push_back({WaitHint::experiment(1, 2), lab});
    for (Case const& c : cases) {
        for (int k = 0; k < kScreenKeyCount; ++k) {
            auto const key = static_cast<ScreenKey>(k);
            auto const want = c.keys.find(key);
            EXPECT_EQ(spelled(keysForScreenKey(c.wait, key)), want == c.keys.end() ? "" : want->second)
                << describe(c.wait) << ", key " << screenKeyName(key);
            EXPECT_EQ(screenKeyActive(c.wait, key), want != c.keys.end());
        }
    }
}

TEST(TapRule, KeysOfferedAndTheirNames) {
    EXPECT_TRUE(screenKeysFor(WaitHint::busy()).empty());
    EXPECT_EQ(screenKeysFor(WaitHint::title()), std::vector<ScreenKey>{ScreenKey::next});
    EXPECT_EQ(screenKeysFor(WaitHint::screenEnd()), std::vector<ScreenKey>{ScreenKey::toMenu});
    EXPECT_EQ(screenKeysFor(WaitHint::speedEntry(1)).size(), 12u);  // ten digits, the point, Enter
    EXPECT_EQ(screenKeysFor(WaitHint::speedEntry(1)).front(), ScreenKey::digit1);  // a telephone's order
    EXPECT_EQ(screenKeysFor(WaitHint::experiment(0)).size(), 18u);  // ten digits, the numbers, fire, graphs, clear, pace, menu
    EXPECT_EQ(screenKeysFor(WaitHint::experiment(-1)), std::vector<ScreenKey>{ScreenKey::backToLab});
    EXPECT_EQ(screenKeyLabel(ScreenKey::next), "Дальше");
    EXPECT_EQ(screenKeyLabel(ScreenKey::up), "↑");
    EXPECT_EQ(screenKeyLabel(ScreenKey::down), "↓");
    EXPECT_EQ(screenKeyLabel(ScreenKey::choose), "Выбрать");
    EXPECT_EQ(screenKeyLabel(ScreenKey::toMenu), "В меню");
    for (int k = 0; k < kScreenKeyCount; ++k) {
        auto const key = static_cast<ScreenKey>(k);
        if (!lessonsScreenKey(key)) continue;  // the classroom's and the window's, not a key script's
        EXPECT_EQ(screenKeyNamed(screenKeyName(key)), key) << screenKeyName(key);
    }
    EXPECT_EQ(screenKeyNamed("Next"), std::nullopt);
    EXPECT_EQ(screenKeyNamed("next-try"), std::nullopt);
    EXPECT_EQ(screenKeyNamed("tries"), std::nullopt);
}

// The wait the lesson reports when it runs out of keys at each of its waits.
WaitHint waitAfter(std::string_view script) {
    HeadlessBackend backend(parseKeyScript(script));
    Platform p(backend);
    try {
        runProgram(p);
    } catch (ProgramStop const&) {
    }
    return p.machine().waitHint();
}

TEST(TapRule, TheLessonSaysWhatItWaitsFor) {
    struct Case {
        std::string_view script;
        WaitHint wait;
    };
    Case const cases[] = {
        {"", WaitHint::title()},
        {"a esc", WaitHint::title()},
        {"space", WaitHint::menu(1)},
        {"space down down", WaitHint::menu(3)},
        {"space up", WaitHint::menu(5)},
        {"space up down down", WaitHint::menu(2)},
        {"space down enter", WaitHint::speedEntry(0)},
        {"space down enter 2 x 0", WaitHint::speedEntry(2)},
        {"space down enter 2 0 0 7", WaitHint::speedEntry(3)},
        {"space down enter 2 0 0 enter", WaitHint::screenEnd()},
        {"space enter", WaitHint::screenEnd()},
        {"space enter esc", WaitHint::menu(1)},
        {"space up enter", WaitHint::busy()},  // the lesson has ended
    };
    for (Case const& c : cases) EXPECT_EQ(describe(waitAfter(c.script)), describe(c.wait)) << c.script;
}

}  // namespace
}  // namespace pl
