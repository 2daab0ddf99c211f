// return_to_menu_test.cpp -- the common ending of the four screens: the yellow
// prompt on row 28 and the wait for Esc.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "platform/cp866.hpp"
#include "screens/return_to_menu.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::CallLog;
using testing::cellColours;
using testing::textStands;

constexpr std::string_view kEscPrompt = "Для выхода в меню нажмите Esc"_cp866;

TEST(ReturnToMenuOnEsc, YellowPromptOnRow28AtTheGivenColumn) {
    // With 29 characters, the prompt ends at column 78 or 79, so the blank cell checked after it
    // is 79 or 80, still on the page.
    for (int column : {50, 51}) {
        SCOPED_TRACE(column);
        HeadlessBackend backend(parseKeyScript("@prompt enter space up down x 5 f1 @later esc"));
        testing::Snapshots snaps;
        snaps.attach(backend);
        Platform p(backend);
        p.screen.enterGraphicsMode();
        CallLog log;
        p.machine().setCallObserver(&log);
        returnToMenuOnEsc(p, column);

        auto const& page = p.screen.page();
        EXPECT_TRUE(textStands(page, 28, column, kEscPrompt, 14));
        // CP866 holds one byte per character, so size and offsets count screen cells: 26 cells of
        // Russian text and blanks, then the three letters of Esc.
        EXPECT_EQ(kEscPrompt.size(), 29u);
        EXPECT_EQ(kEscPrompt.substr(26), "Esc");
        EXPECT_EQ(cellColours(page, 28, column - 1), std::set<int>{0});
        if (column + 29 <= 80) {
            EXPECT_EQ(cellColours(page, 28, column + 29), std::set<int>{0});
        }
        // The print has ended its line: the cursor stands at the start of the row below the
        // prompt, while yellow stays the current colour.
        EXPECT_EQ(p.screen.cursor().row, 29);
        EXPECT_EQ(p.screen.cursor().column, 1);
        EXPECT_EQ(p.screen.foreground(), 14);
        // Every other key is dropped and the prompt stays.
        EXPECT_EQ(snaps["prompt"].pixels, snaps["later"].pixels);
        EXPECT_EQ(snaps["later"].pixels, page.pixels);
        // The first three calls put up the prompt. From index 3 on only polls are allowed, so a
        // wait that redrew anything would fail here even if the pixels came out the same.
        for (std::size_t i = 3; i < log.calls.size(); ++i)
            EXPECT_EQ(log.calls[i].call.op, ServiceOp::pollKey) << "call " << i;
        EXPECT_EQ(backend.keysLeft(), 0u);
    }
}

TEST(ReturnToMenuOnEsc, EscTypedAheadEndsTheWaitAtTheFirstPoll) {
    HeadlessBackend backend(parseKeyScript("esc"), true);
    Platform p(backend);
    p.screen.enterGraphicsMode();
    CallLog log;
    p.machine().setCallObserver(&log);
    returnToMenuOnEsc(p, 50);
    // A key that is already waiting costs a single poll, and since that poll is also the last
    // call, nothing is drawn after Esc.
    EXPECT_EQ(log.count(ServiceOp::pollKey), 1u);
    EXPECT_EQ(log.calls.back().call.op, ServiceOp::pollKey);
}

}  // namespace
}  // namespace pl
