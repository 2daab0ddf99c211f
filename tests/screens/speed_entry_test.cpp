// speed_entry_test.cpp -- the short statement: typing the speed, its value,
// the label of the flight page, and the Esc that waits through the flight.
#include <gtest/gtest.h>

#include "support/flight.hpp"
#include "support/page_fixture.hpp"
#include "platform/cp866.hpp"
#include "screens/shot.hpp"
#include "screens/screens.hpp"
#include "screens/speed_entry.hpp"

namespace pl::testing {
namespace {

constexpr std::string_view kPrompt = "Для выхода в меню нажмите Esc"_cp866;

// Runs the short statement on `keys` until the first frame of the flight is
// about to be drawn, or until the script runs out on the entry page.
struct EntryRun {
    explicit EntryRun(std::string_view keys) : backend(parseKeyScript(keys)), p(backend), log(p) {
        snapshots.clear();
        backend.setSnapshotHandler([this](std::string const& name, FrameBuffer const& page) {
            snapshots.emplace_back(name, page);
        });
        log.onCall = [](ServiceCall const& c) {
            if (isPlaneOutline(c)) throw ProgramStop{ProgramStop::Reason::closed};
        };
        try {
            showShortStatement(p);
        } catch (ProgramStop const& stop) {
            flightReached = stop.reason == ProgramStop::Reason::closed;
        }
    }
    FrameBuffer const& snapshot(std::string const& name) const {
        for (auto const& [n, page] : snapshots)
            if (n == name) return page;
        throw std::out_of_range("no snapshot " + name);
    }
    std::vector<float> numbersPrinted() const {
        std::vector<float> numbers;
        for (auto const& e : log.calls)
            if (e.call.op == ServiceOp::printNumber) numbers.push_back(e.call.value);
        return numbers;
    }

    HeadlessBackend backend;
    Platform p;
    CallLog log;
    std::vector<std::pair<std::string, FrameBuffer>> snapshots;
    bool flightReached = false;
};

TEST(SpeedEntry, EchoesThreeCharactersAtRowTenFromColumn44) {
    EntryRun run("1 . 5");
    EXPECT_FALSE(run.flightReached);
    FrameBuffer const& page = run.p.screen.page();
    EXPECT_TRUE(cellsShow(page, 10, 20, "Введите скорость (м/с):"_cp866, 13));
    EXPECT_EQ(cellColours(page, 10, 43), std::set<int>{0});
    EXPECT_TRUE(cellsShow(page, 10, 44, "1.5", 13));
    EXPECT_EQ(cellColours(page, 10, 47), std::set<int>{0});
    EXPECT_TRUE(cellsShow(page, 11, 26, "(три знака)"_cp866, 13));
}

// Enter before three characters, and every key that is neither a digit nor
// the point, leave the entry page as it was; a fourth character is neither
// shown nor stored.
TEST(SpeedEntry, RefusedKeysAndAFourthCharacterChangeNothing) {
    EntryRun run(
        "@start enter a Z space backspace esc tab up down left right home del f1 f12 @refused "
        "1 enter @one 2 enter @two 3 @three 4 . enter");
    ASSERT_TRUE(run.flightReached);
    EXPECT_EQ(run.snapshot("start").pixels, run.snapshot("refused").pixels);
    EXPECT_TRUE(cellsShow(run.snapshot("one"), 10, 44, "1   ", 13));
    EXPECT_TRUE(cellsShow(run.snapshot("two"), 10, 44, "12  ", 13));
    EXPECT_TRUE(cellsShow(run.snapshot("three"), 10, 44, "123 ", 13));
    EXPECT_EQ(run.numbersPrinted(), std::vector<float>{123.0f});
}

// The row 1 label of the flight page: v drawn over the two leading blanks,
// then "=" and the number with its blanks, on the black of its cells.
TEST(SpeedEntry, FlightPageLabelsTheTypedSpeed) {
    struct Case {
        std::string_view keys;
        float speed;
        std::string_view label;  // from column 3
    };
    for (Case const& c : {Case{"2 0 0 enter", 200.0f, "= 200 "}, Case{"1 . 5 enter", 1.5f, "= 1.5 "},
                          Case{". 5 . enter", 0.5f, "= .5 "}, Case{". . . enter", 0.0f, "= 0 "}}) {
        EntryRun run(c.keys);
        ASSERT_TRUE(run.flightReached) << c.keys;
        EXPECT_EQ(run.numbersPrinted(), std::vector<float>{c.speed}) << c.keys;
        FrameBuffer const& page = run.p.screen.page();
        EXPECT_EQ(cellColours(page, 1, 1), (std::set<int>{0, 13})) << c.keys;  // the letter v
        EXPECT_EQ(cellColours(page, 1, 2), (std::set<int>{0, 13})) << c.keys;
        EXPECT_TRUE(cellsShow(page, 1, 3, c.label, 13)) << c.keys;
        EXPECT_EQ(cellColours(page, 1, 3 + static_cast<int>(c.label.size())), std::set<int>{3}) << c.keys;
        EXPECT_EQ(page.at(300, 300), 3) << c.keys;  // the firing range's sky
    }
}

// The first pass draws its shell at the top left and covers it with black,
// so the label's first cell is left as the label drew it.
TEST(UserTryCorner, IsBlackUnderTheLabelAfterTheFirstPass) {
    HeadlessBackend backend(parseKeyScript("2 0 0 enter"));
    Platform p(backend);
    CallLog log(p);
    auto const [before, afterFirstPass, frames] = pagesAroundFirstPass(p, log, [&] { showShortStatement(p); });
    ASSERT_EQ(frames, 2);
    EXPECT_EQ(afterFirstPass.at(0, 0), 0);
    EXPECT_EQ(countColour(afterFirstPass, 4, 0, 0, 7, 15), 0);  // no red of the shell
    EXPECT_EQ(countColour(afterFirstPass, 6, 0, 0, 7, 15), 0);  // nor its brown ring
    EXPECT_TRUE(sameIn(before, afterFirstPass, 0, 0, 15, 15));  // the label's v, on black
}

// Keys typed during the flight wait; the Esc among them ends the screen at
// the first poll after its prompt, with the outcome on the page.
TEST(ShortStatement, EscTypedDuringTheFlightReturnsOnceThePromptStands) {
    HeadlessBackend backend(parseKeyScript("2 0 0 enter esc"), true);
    Platform p(backend);
    CallLog log(p);
    showShortStatement(p);

    std::size_t prompt = 0;
    for (std::size_t i = 0; i < log.calls.size(); ++i)
        if (log.calls[i].call.op == ServiceOp::printText && log.calls[i].text == kPrompt) prompt = i;
    ASSERT_GT(prompt, 0u);
    EXPECT_EQ(log.calls.size() - prompt - 1, 1u);  // one poll, which found the Esc
    EXPECT_EQ(log.calls.back().call.op, ServiceOp::pollKey);
    EXPECT_EQ(callsWhere(log.calls, isPlaneOutline).size(), 1151u);
    EXPECT_TRUE(cellsShow(p.screen.page(), 12, 35, "УPA ПОПАЛ!!!"_cp866, 13));
    EXPECT_TRUE(cellsShow(p.screen.page(), 28, 51, kPrompt, 14));
}

TEST(Demonstration, EscTypedDuringTheFlightReturnsOnceThePromptStands) {
    HeadlessBackend backend(parseKeyScript("esc"), true);
    Platform p(backend);
    CallLog log(p);
    showDemonstration(p);
    ASSERT_GE(log.calls.size(), 2u);
    EXPECT_EQ(log.calls.back().call.op, ServiceOp::pollKey);
    EXPECT_EQ(log.calls[log.calls.size() - 2].text, kPrompt);
}

}  // namespace
}  // namespace pl::testing
