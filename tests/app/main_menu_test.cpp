// main_menu_test.cpp -- the menu's frames, items and marker, and how Up, Down,
// Enter and every other key work it, on the headless page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "app/menu.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::CallLog;
using testing::cellColours;
using testing::textStands;

struct Item {
    int row;
    int column;
    std::string_view text;
};
// Item 3 holds a Latin A, item 4 a Latin P, as stored.
constexpr Item kItems[] = {
    {5, 32, "ПОЛНОЕ УСЛОВИЕ"_cp866},
    {8, 31, "КРАТКОЕ УСЛОВИЕ"_cp866},
    {11, 29, "МАТЕМАТИЧЕСКAЯ МОДЕЛЬ"_cp866},
    {14, 33, "ДЕМОНСТPАЦИЯ"_cp866},
    {17, 36, "ВЫХОД"_cp866},
};

struct MenuRun {
    MenuChoice choice;
    FrameBuffer page;
    testing::Snapshots snaps;
    CallLog log;
    int foregroundAfter;
};

// Runs the menu alone on a page, entered with `entryColour` in force.
std::unique_ptr<MenuRun> runMenu(std::string_view script, int entryColour = 2, bool typeAhead = false) {
    auto run = std::make_unique<MenuRun>();
    HeadlessBackend backend(parseKeyScript(script), typeAhead);
    run->snaps.attach(backend);
    Platform p(backend);
    p.screen.enterGraphicsMode();
    p.screen.setForeground(entryColour);
    p.machine().setCallObserver(&run->log);
    run->choice = showMainMenu(p);
    run->page = p.screen.page();
    run->foregroundAfter = p.screen.foreground();
    return run;
}

// Column x = 211 crosses the three frames and every separator and no text;
// row y = 100 crosses the frames' sides between two item rows.
TEST(MainMenu, ThreeFramesAndSixSeparators) {
    auto const run = runMenu("enter");
    auto const& page = run->page;
    for (int y = 36; y <= 300; ++y) {
        int expected = 0;
        if (y == 40 || y == 295) expected = 14;
        if (y == 45 || y == 290) expected = 4;
        for (int s : {50, 97, 144, 191, 238, 285})
            if (y == s) expected = 9;
        EXPECT_EQ(page.at(211, y), expected) << "y " << y;
    }
    for (int x = 195; x <= 425; ++x) {
        int expected = 0;
        if (x == 200 || x == 420) expected = 14;
        if (x == 205 || x == 415) expected = 4;
        if (x == 210 || x == 410) expected = 9;
        EXPECT_EQ(page.at(x, 100), expected) << "x " << x;
    }
    // Each separator runs the whole inner width and stops at the inner frame.
    for (int y : {50, 97, 144, 191, 238, 285}) {
        for (int x = 210; x <= 410; ++x) ASSERT_EQ(page.at(x, y), 9) << "(" << x << ", " << y << ")";
        EXPECT_EQ(page.at(209, y), 0);
        EXPECT_EQ(page.at(411, y), 0);
    }
    // The frames' corners.
    for (auto [x, y, c] : {std::tuple{210, 285, 9}, {410, 50, 9}, {205, 45, 4}, {415, 290, 4},
                           {200, 40, 14}, {420, 295, 14}, {420, 40, 14}, {200, 295, 14}})
        EXPECT_EQ(page.at(x, y), c) << "(" << x << ", " << y << ")";
}

TEST(MainMenu, ItemsMagentaWithTheirStoredBytes) {
    auto const run = runMenu("@first enter");
    for (auto const& item : kItems)
        EXPECT_TRUE(textStands(run->snaps["first"], item.row, item.column, item.text, 5)) << item.row;

    // The bytes handed to the screen: item 3's 13th character is the Latin A
    // (65) and item 4's 8th the Latin P (80); every other letter is Cyrillic.
    auto const printed = run->log.printed();
    ASSERT_GE(printed.size(), 6u);
    EXPECT_EQ(printed[0], "МЕНЮ"_cp866);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(printed[1 + i], kItems[i].text);
    EXPECT_EQ(printed[3].size(), 21u);
    EXPECT_EQ(printed[3][12], 'A');
    EXPECT_EQ(printed[4].size(), 12u);
    EXPECT_EQ(printed[4][7], 'P');
    for (int i = 1; i <= 5; ++i)
        for (std::size_t k = 0; k < printed[i].size(); ++k) {
            auto const b = static_cast<unsigned char>(printed[i][k]);
            bool const latin = (i == 3 && k == 12) || (i == 4 && k == 7);
            if (b != ' ') {
                EXPECT_EQ(b < 128, latin) << "item " << i << " byte " << k;
            }
        }
}

TEST(MainMenu, HeadingTakesTheColourInForce) {
    for (int colour : {2, 14}) {
        auto const run = runMenu("enter", colour);
        EXPECT_TRUE(textStands(run->page, 1, 38, "МЕНЮ"_cp866, colour)) << colour;
    }
}

TEST(MainMenu, MarkerStartsGreenBesideTheFirstItem) {
    auto const run = runMenu("@first enter", 14);
    auto const& page = run->snaps["first"];
    EXPECT_TRUE(textStands(page, 5, 24, "*"_cp866, 2));
    for (int row = 1; row <= 30; ++row)
        if (row != 5) {
            EXPECT_EQ(cellColours(page, row, 24), std::set<int>{0}) << "row " << row;
        }
}

// Each case: the keys before Enter, the marker's row when Enter comes, and the
// item chosen.
struct WalkCase {
    char const* keys;
    int markerRow;
    MenuChoice choice;
};
constexpr WalkCase kWalks[] = {
    {"", 5, MenuChoice::fullStatement},
    {"down", 8, MenuChoice::shortStatement},
    {"down down", 11, MenuChoice::mathModel},
    {"down down down", 14, MenuChoice::demonstration},
    {"down down down down", 17, MenuChoice::exit},
    {"up", 17, MenuChoice::exit},                        // Up on item 1 wraps to "ВЫХОД"
    {"up down", 5, MenuChoice::fullStatement},           // Down on "ВЫХОД" wraps to item 1
    {"down down down down down", 5, MenuChoice::fullStatement},
    {"up up", 14, MenuChoice::demonstration},
    {"up up up up up up up up", 11, MenuChoice::mathModel},
    {"down down up", 8, MenuChoice::shortStatement},
    {"esc space a 5 . left right f1 f12 home pgdn tab backspace", 5, MenuChoice::fullStatement},
    {"down esc left right down", 11, MenuChoice::mathModel},
};

TEST(MainMenu, UpAndDownMoveOneItemAndWrapAround) {
    for (auto const& walk : kWalks) {
        SCOPED_TRACE(walk.keys);
        auto const run = runMenu(std::string(walk.keys) + " @beforeEnter enter");
        EXPECT_EQ(run->choice, walk.choice);
        auto const& page = run->snaps["beforeEnter"];
        for (int row = 1; row <= 30; ++row)
            EXPECT_EQ(cellColours(page, row, 24), (row == walk.markerRow ? std::set<int>{0, 2} : std::set<int>{0}))
                << "row " << row;
        EXPECT_TRUE(textStands(page, walk.markerRow, 24, "*"_cp866, 2));
        // Enter erases the marker; green stays in force.
        EXPECT_EQ(cellColours(run->page, walk.markerRow, 24), std::set<int>{0});
        EXPECT_EQ(run->foregroundAfter, 2);
    }
}

// A key other than Up, Down and Enter erases the marker and draws it again in
// the same place: the page is the same before and after a run of them.
TEST(MainMenu, OtherKeysOnlyRedrawTheMarker) {
    auto const run = runMenu("down @before esc space x 9 . left right f1 home end ins del tab @after enter");
    EXPECT_EQ(run->snaps["before"].pixels, run->snaps["after"].pixels);
    EXPECT_EQ(run->choice, MenuChoice::shortStatement);
    // Per key: the marker erased (cursor, blank), then drawn (colour, cursor, "*").
    auto const& calls = run->log.calls;
    std::size_t firstPoll = calls.size(), lastPoll = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].call.op == ServiceOp::pollKey) {
            firstPoll = std::min(firstPoll, i);
            lastPoll = i;
        }
    for (std::size_t i = firstPoll; i < calls.size(); ++i) {
        auto const& c = calls[i].call;
        EXPECT_TRUE(c.op == ServiceOp::pollKey || c.op == ServiceOp::moveCursor || c.op == ServiceOp::printText ||
                    c.op == ServiceOp::setForeground)
            << "call " << i;
        if (c.op == ServiceOp::moveCursor) {
            EXPECT_EQ(c.cell.column, 24) << "call " << i;
        }
        if (c.op == ServiceOp::setForeground) {
            EXPECT_EQ(c.colour, 2) << "call " << i;
        }
    }
    // After Enter only the erasure: the cursor placed and a blank printed.
    ASSERT_EQ(calls.size(), lastPoll + 3);
    EXPECT_EQ(calls[lastPoll + 1].call.op, ServiceOp::moveCursor);
    EXPECT_EQ(calls[lastPoll + 2].text, " ");
}

// Keys typed ahead wait and are taken one per pass, in typing order.
TEST(MainMenu, KeysTypedAheadAreTakenInOrder) {
    auto const run = runMenu("down down up down down enter", 2, true);
    EXPECT_EQ(run->choice, MenuChoice::demonstration);
    EXPECT_EQ(run->log.count(ServiceOp::pollKey), 6u);
    EXPECT_EQ(cellColours(run->page, 14, 24), std::set<int>{0});
}

// During a test the menu has the two statements and "ВЫХОД" in a frame of
// three bands, and the marker wraps over those three. Once the test is over
// the next menu drawn is the whole one again.
TEST(MainMenu, TestOffersOnlyTheStatementsUntilItEnds) {
    LessonSettings test;
    test.testMode = true;
    struct Case {
        std::string_view keys;
        MenuChoice choice;
    };
    Case const cases[] = {
        {"enter", MenuChoice::fullStatement},
        {"down enter", MenuChoice::shortStatement},
        {"down down enter", MenuChoice::exit},
        {"up enter", MenuChoice::exit},
        {"down down down enter", MenuChoice::fullStatement},
        {"up up enter", MenuChoice::shortStatement},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.keys);
        HeadlessBackend backend(parseKeyScript(c.keys));
        Platform p(backend, test);
        p.screen.enterGraphicsMode();
        EXPECT_EQ(showMainMenu(p), c.choice);
        // The inner frame ends at the third band; nothing stands below it.
        EXPECT_EQ(p.screen.page().at(211, 191), 9);
        EXPECT_EQ(p.screen.page().at(211, 201), 14);
        for (int y = 202; y < kScreenHeight; ++y) ASSERT_EQ(p.screen.page().at(211, y), 0) << y;
        EXPECT_TRUE(textStands(p.screen.page(), 11, 36, "ВЫХОД"_cp866, 5));
    }

    HeadlessBackend backend(parseKeyScript("down down enter"));
    Platform p(backend, test);
    p.machine().setTestRunning(false);
    p.screen.enterGraphicsMode();
    EXPECT_EQ(showMainMenu(p), MenuChoice::mathModel);
    for (Item const& item : kItems) EXPECT_TRUE(textStands(p.screen.page(), item.row, item.column, item.text, 5));
}

}  // namespace
}  // namespace pl
