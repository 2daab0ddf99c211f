// The page's text twin: the cells printText wrote, in Unicode with their
// colours, on every screen of the lesson, and what the back ends tell of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backends/common/text_news.hpp"
#include "platform/cp866.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::Bench;

// The cells of the twin that are not blank and whose pixels are not their
// glyph in their colour on black: what the page shows and the text says differ.
std::vector<std::string> cellsUnlikeThePage(TextPage const& text, FrameBuffer const& page) {
    std::vector<std::string> unlike;
    for (int row = 1; row <= kTextRows; ++row)
        for (int column = 1; column <= kTextColumns; ++column) {
            TextPage::Cell const cell = text.cell({row, column});
            if (cell.character == U' ' || cell.drawn) continue;  // a drawn mark has no glyph
            char const byte = static_cast<char>(unicodeToCp866(cell.character));
            if (!testing::cellsShow(page, row, column, std::string_view(&byte, 1), cell.colour))
                unlike.push_back(std::to_string(row) + ":" + std::to_string(column));
        }
    return unlike;
}

struct Screen {
    char const* keys;                // the script, to the wait where the run stops
    std::vector<std::string> lines;  // the twin's lines there
    bool drawnOver;                  // pictures cross some printed cells
};

TEST(TextTwin, HoldsEveryScreensPrintedTextInItsColours) {
    std::string const prompt = "Для выхода в меню нажмите Esc";
    std::vector<Screen> const screens = {
        {"", {"Для продолжения нажмите клавишу ПРОБЕЛ"}, false},
        {"space", {"МЕНЮ", "* ПОЛНОЕ УСЛОВИЕ", "КРАТКОЕ УСЛОВИЕ", "МАТЕМАТИЧЕСКAЯ МОДЕЛЬ", "ДЕМОНСТPАЦИЯ", "ВЫХОД"}, false},
        {"space down down down up", {"МЕНЮ", "ПОЛНОЕ УСЛОВИЕ", "КРАТКОЕ УСЛОВИЕ", "* МАТЕМАТИЧЕСКAЯ МОДЕЛЬ", "ДЕМОНСТPАЦИЯ", "ВЫХОД"}, false},
        {"space down enter 2 0",
         {"КРАТКОЕ УСЛОВИЕ", "H = 1000 м", "α = 60°", "v = ?", "Введите скорость (м/с): 20", "(три знака)"}, true},
        {"space down enter 2 0 0 enter", {"v = 200", "УPA ПОПАЛ!!!", prompt}, true},
        {"space down enter 1 6 5 enter", {"v = 165", "ЭХ ТЫ, НЕ ПОПАЛ.", prompt}, true},
        {"space down down down enter", {"ДЕМОНСТРАЦИЯ", "УPA ПОПАЛ!!!", prompt}, true},
        // Esc from a screen: the menu's text alone again, its marker on the first item.
        {"space down down down enter esc", {"МЕНЮ", "* ПОЛНОЕ УСЛОВИЕ", "КРАТКОЕ УСЛОВИЕ", "МАТЕМАТИЧЕСКAЯ МОДЕЛЬ", "ДЕМОНСТPАЦИЯ", "ВЫХОД"}, false},
    };
    for (Screen const& screen : screens) {
        SCOPED_TRACE(screen.keys);
        Bench b(screen.keys);
        EXPECT_THROW(runProgram(b.p), ProgramStop);
        TextPage const& twin = b.p.machine().text();
        EXPECT_EQ(twin.lines(), screen.lines);
        if (!screen.drawnOver) {
            EXPECT_EQ(cellsUnlikeThePage(twin, b.p.screen.page()), std::vector<std::string>{});
        }
        // Every screen's prompt stands on row 28 in yellow.
        if (twin.row(28).find(prompt) != std::string::npos) {
            EXPECT_EQ(twin.cell({28, static_cast<int>(twin.row(28).find_first_not_of(' ') + 1)}).colour, 14);
        }
    }
}

TEST(TextTwin, ScrollsWithThePageAndClearsWithIt) {
    Bench b;
    b.p.screen.enterGraphicsMode();
    for (int line = 1; line <= kTextRows + 1; ++line) {
        b.p.screen.setForeground(line % 15 + 1);
        b.p.screen.printText("line " + std::to_string(line));
    }
    TextPage const& twin = b.p.machine().text();
    // The 31st line's end scrolled the page twice: line 3 stands on row 1.
    EXPECT_EQ(twin.row(1), "line 3");
    EXPECT_EQ(twin.row(kTextRows - 1), "line 31");
    EXPECT_EQ(twin.row(kTextRows), "");
    EXPECT_EQ(twin.cell({1, 1}).colour, 3 % 15 + 1);
    EXPECT_EQ(cellsUnlikeThePage(twin, b.p.screen.page()), std::vector<std::string>{});
    ProgramTime const before = b.p.machine().now();
    b.p.screen.clearScreen();
    EXPECT_EQ(b.p.machine().now() - before, kServiceCosts.clearScreen);  // the twin costs nothing
    EXPECT_TRUE(twin.lines().empty());
}

// A hand-drawn symbol named in the twin takes its cell, or the next one when
// a character stands there, and never a printed character's; a print over it
// replaces it. Drawn letters stand apart from printed ones, drawn signs join
// what they follow.
TEST(TextTwin, AMarkReadsInItsCellOrTheNextAndNeverReplacesAPrintedCharacter) {
    struct Mark {
        int column;
        char32_t symbol;
    };
    struct Case {
        std::string_view printed;  // CP866, row 1 from column 1
        std::vector<Mark> marks;
        char const* line;
    };
    Case const cases[] = {
        {"   = 60 "_cp866, {{1, U'α'}, {8, U'°'}}, "α = 60°"},
        {"sin   * cos "_cp866, {{4, U'α'}, {3, U'α'}}, "sin α * cos"},      // the second finds 3 and 4 taken: left out
        {"  * cos"_cp866, {{7, U'α'}}, "* cos α"},                         // on the "s", so in the blank after it
        {"sin"_cp866, {{2, U'α'}}, "sin"},                                 // on "i" and "n": left out
        {"2 *    *"_cp866, {{4, U'v'}, {5, U'₀'}, {5, U'²'}}, "2 * v₀² *"},  // the exponent beside the index
        {"2 *  *"_cp866, {{4, U'v'}, {5, U'₀'}}, "2 * v₀ *"},
        {"   = 400"_cp866, {{1, U'v'}, {2, U'₀'}}, "v₀ = 400"},
        {"м/с , t /2"_cp866, {{4, U'²'}, {8, U'²'}}, "м/с², t²/2"},
        {"v0 ="_cp866, {}, "v0 ="},                                        // a printed v is text like any other
        {""_cp866, {{80, U'α'}, {79, U'°'}}, "°α"},                         // the last column has no next
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.line);
        Bench b;
        b.p.screen.enterGraphicsMode();
        b.p.screen.setForeground(11);
        b.p.screen.printText(c.printed, LineEnd::stay);
        FrameBuffer const pixels = b.p.screen.page();
        ProgramTime const before = b.p.machine().now();
        testing::CallLog const calls(b.p);
        for (Mark const& m : c.marks) b.p.screen.nameMark({1, m.column}, m.symbol);
        TextPage const& twin = b.p.machine().text();
        EXPECT_EQ(twin.line(1), c.line);
        // The twin alone: no pixel, no program time, no service call.
        EXPECT_EQ(b.p.screen.page().pixels, pixels.pixels);
        EXPECT_EQ(b.p.machine().now(), before);
        EXPECT_TRUE(calls.calls.empty());
        for (int column = 1; column <= kTextColumns; ++column) {
            if (twin.cell({1, column}).drawn) {
                EXPECT_EQ(twin.cell({1, column}).colour, 11) << column;
            }
        }
    }
    // A cell outside the grid or a colour outside the 16 names nothing; a print
    // over a mark's cell replaces it.
    Bench b;
    b.p.screen.enterGraphicsMode();
    b.p.screen.printText("  = 60"_cp866, LineEnd::stay);
    b.p.screen.nameMark({1, 1}, U'α', 7);
    b.p.screen.nameMark({0, 1}, U'α', 7);
    b.p.screen.nameMark({1, 81}, U'α', 7);
    b.p.screen.nameMark({1, 7}, U'°', 16);
    EXPECT_EQ(b.p.machine().text().line(1), "α = 60");
    b.p.screen.moveCursor(1, 1);
    b.p.screen.printText("x", LineEnd::stay);
    EXPECT_EQ(b.p.machine().text().line(1), "x = 60");
    EXPECT_FALSE(b.p.machine().text().cell({1, 1}).drawn);
}

TEST(TextNews, TellsANewPageWholeAndThenOnlyTheLinesThatChanged) {
    Bench b;
    TextNews news;
    b.p.screen.enterGraphicsMode();
    b.p.screen.moveCursor(3, 10);
    b.p.screen.printText("Введите скорость:"_cp866, LineEnd::stay);
    b.p.screen.moveCursor(5, 1);
    b.p.screen.printText("(три знака)"_cp866);
    EXPECT_EQ(news.since(b.p.machine().text()), "Введите скорость:\n(три знака)\n");
    EXPECT_EQ(news.since(b.p.machine().text()), "");
    b.p.screen.moveCursor(3, 28);
    b.p.screen.printText("2", LineEnd::stay);
    EXPECT_EQ(news.since(b.p.machine().text()), "Введите скорость: 2\n");
    b.p.screen.clearScreen();
    b.p.screen.printText("(три знака)"_cp866);  // the same text on a new page is told again
    EXPECT_EQ(news.since(b.p.machine().text()), "\n(три знака)\n");
}

}  // namespace
}  // namespace pl
