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
            if (cell.character == U' ') continue;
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
         {"КРАТКОЕ УСЛОВИЕ", "H = 1000 м", "= 60", "= ?", "Введите скорость (м/с): 20", "(три знака)"}, true},
        {"space down enter 2 0 0 enter", {"= 200", "УPA ПОПАЛ!!!", prompt}, true},
        {"space down enter 1 6 5 enter", {"= 165", "ЭХ ТЫ, НЕ ПОПАЛ.", prompt}, true},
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
