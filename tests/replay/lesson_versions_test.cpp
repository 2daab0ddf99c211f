// lesson_versions_test.cpp -- the teacher's versions of the lesson, played
// through projectile-replay as a teacher would make slides of them: each
// variant's numbers on its pages, its hit band in the student's try, its
// demonstration; the neutral story and the corrected model page with the
// page's rules and their own pictures; the options and their bad values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp866.hpp"
#include "screens/screens.hpp"
#include "support/files.hpp"
#include "support/golden.hpp"
#include "support/page_fixture.hpp"
#include "support/replay_run.hpp"
#include "support/temp_folder.hpp"
#include "screens/screen_run.hpp"
#include "tools/replay/files.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;

using testing::replay;
using testing::ReplayRun;

struct Folder : testing::TempFolder {
    Folder() : TempFolder("pl-versions-") {}
};

// The keys of a typed speed, "1 2 4" for 124 and "0 9 9" for 99.
std::string typed(int speed) {
    std::string const digits = (speed < 100 ? "0" : "") + std::to_string(speed);
    return std::string{digits[0], ' ', digits[1], ' ', digits[2]};
}

// Each variant's givens, the answer v0 * cos alpha to a whole m/s and the hit
// band's bounds: the answer -+ 17.5 % (35 of 200) with the half-width rounded
// to a whole m/s, ties to even. Worked out by hand, not by the program.
struct Variant {
    int number, shellSpeed, angle, height, answer, above, below;
    char const* cosine;  // cos alpha as the model page writes it
};
constexpr Variant kVariants[] = {
    {1, 300, 60, 1500, 150, 124, 176, "0.5"},     {2, 480, 30, 2000, 416, 343, 489, "0.866"},
    {3, 300, 45, 1200, 212, 175, 249, "0.707"},   {4, 600, 30, 3000, 520, 429, 611, "0.866"},
    {5, 260, 60, 1000, 130, 107, 153, "0.5"},     {6, 380, 30, 1200, 329, 271, 387, "0.866"},
    {7, 240, 45, 800, 170, 140, 200, "0.707"},    {8, 560, 45, 2500, 396, 327, 465, "0.707"},
    {9, 320, 60, 1800, 160, 132, 188, "0.5"},     {10, 320, 30, 900, 277, 229, 325, "0.866"},
    {11, 680, 45, 3000, 481, 397, 565, "0.707"},  {12, 240, 60, 1200, 120, 99, 141, "0.5"},
    {13, 440, 45, 2000, 311, 257, 365, "0.707"},  {14, 680, 30, 2500, 589, 486, 692, "0.866"},
    {15, 280, 60, 1400, 140, 116, 164, "0.5"},    {16, 460, 45, 1600, 325, 268, 382, "0.707"},
};

std::string const kHit(std::string_view("УPA ПОПАЛ!!!"_cp866));
std::string const kMiss(std::string_view("ЭХ ТЫ, НЕ ПОПАЛ."_cp866));

class EveryVariant : public ::testing::TestWithParam<Variant> {};

// One run a variant, as a student would go through it: the full statement,
// the model page, the demonstration, the short statement, then tries just
// inside the band, at each bound, and at the answer.
TEST_P(EveryVariant, NumbersBandAndDemonstrationFollowTheShellSpeed) {
    Variant const v = GetParam();
    Folder dir;
    std::string const keys = "space enter @full esc down down enter @model esc down down down enter @demo esc "
                             "down enter @short " + typed(v.above + 1) + " enter @inAbove esc "
                             "down enter " + typed(v.below - 1) + " enter @inBelow esc "
                             "down enter " + typed(v.above) + " enter @atAbove esc "
                             "down enter " + typed(v.below) + " enter @atBelow esc "
                             "down enter " + typed(v.answer) + " enter @atAnswer";
    ReplayRun const run = replay({"--variant", std::to_string(v.number), "--keys", keys, "--snap-dir", dir.str()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("lesson: variant " + std::to_string(v.number) + " (v0 = " + std::to_string(v.shellSpeed) +
                           " m/s, alpha = " + std::to_string(v.angle) + " degrees, H = " + std::to_string(v.height) +
                           " m)\n"),
              std::string::npos)
        << run.out;
    std::map<std::string, FrameBuffer> page;
    for (char const* name : {"full", "model", "demo", "short", "inAbove", "inBelow", "atAbove", "atBelow", "atAnswer"})
        page[name] = readPng(dir.path(std::string(name) + ".png"));
    std::string const v0 = std::to_string(v.shellSpeed), alpha = std::to_string(v.angle);
    std::string const answer = std::to_string(v.answer);

    // The numbers stand in the lesson's own cells, before the blanks of their marks.
    EXPECT_TRUE(testing::cellsShow(page["full"], 9, 30, "= " + alpha, 7));
    EXPECT_TRUE(testing::cellsShow(page["full"], 9, 51, v0 + "  " + std::string("м/с."_cp866), 7));
    EXPECT_TRUE(testing::cellsShow(page["model"], 13, 47,
                                   "= " + v0 + " * " + v.cosine + " = " + answer + " " + std::string("(м/c)"_cp866), 11));
    EXPECT_TRUE(testing::cellsShow(page["model"], 20, 30, std::string("Ответ: "_cp866) + answer + " " + std::string("м/с "_cp866), 11));
    // Row 5's column 8 holds the top of the degree ring below it.
    std::string const heightLine = " H = " + std::to_string(v.height) + std::string(" м "_cp866);
    EXPECT_TRUE(testing::cellsShow(page["short"], 5, 1, heightLine.substr(0, 7), 13)) << heightLine;
    EXPECT_TRUE(testing::cellsShow(page["short"], 5, 9, heightLine.substr(8), 13)) << heightLine;
    EXPECT_TRUE(testing::cellsShow(page["short"], 6, 4, "= " + alpha, 13));
    EXPECT_TRUE(testing::cellsShow(page["short"], 7, 4, "= " + v0 + " " + std::string("м/с"_cp866), 13));
    EXPECT_TRUE(testing::cellsShow(page["short"], 8, 4, "= ?", 13));
    // The elevation arc at the cannon rises from the X axis to the angle: its
    // pixel at 50 degrees is there at 60 degrees only.
    EXPECT_EQ(page["full"].at(156, 342) == 2, v.angle == 60) << int(page["full"].at(156, 342));

    // Strict bounds: just inside hits, each bound misses.
    EXPECT_TRUE(testing::cellsShow(page["inAbove"], 12, 35, kHit, 13)) << v.above + 1;
    EXPECT_TRUE(testing::cellsShow(page["inBelow"], 12, 35, kHit, 13)) << v.below - 1;
    EXPECT_TRUE(testing::cellsShow(page["atAbove"], 12, 35, kMiss, 13)) << v.above;
    EXPECT_TRUE(testing::cellsShow(page["atBelow"], 12, 35, kMiss, 13)) << v.below;
    EXPECT_EQ(testing::countColour(page["atAbove"], 12), 0) << "no explosion after a miss";

    // The demonstration, flown at the variant's answer, is the lesson's own:
    // the plane above the shell all the way, and the hit.
    FrameBuffer const demonstration = readPng(PL_SOURCE_DIR "/tests/golden/demonstration.png");
    EXPECT_TRUE(testing::sameIn(page["demo"], demonstration, 0, 0, kScreenWidth - 1, kScreenHeight - 1));
    // So is the student's try at the answer's speed, frame for frame, but for
    // the speed in its label.
    FrameBuffer const atTwoHundred = readPng(PL_SOURCE_DIR "/tests/golden/user_hit_200.png");
    EXPECT_TRUE(testing::sameIn(page["atAnswer"], atTwoHundred, 0, 16, kScreenWidth - 1, kScreenHeight - 1));
    EXPECT_TRUE(testing::sameIn(page["atAnswer"], atTwoHundred, 8 * 8, 0, kScreenWidth - 1, 15));
    EXPECT_TRUE(testing::cellsShow(page["atAnswer"], 1, 4, " " + answer + " ", 13));
}

INSTANTIATE_TEST_SUITE_P(Variants, EveryVariant, ::testing::ValuesIn(kVariants),
                         [](auto const& info) { return "variant" + std::to_string(info.param.number); });

// The default is the lesson as written: no variant names itself and the
// pictures carry no note.
TEST(LessonDefault, WritesTheLessonAsItWasAndNamesNoVersion) {
    Folder dir;
    std::string const keys = "space enter esc down down enter esc down down down enter @demo";
    ReplayRun const lesson = replay({"--keys", keys, "--png", dir.path("lesson.png"), "--snap-dir", dir.str()});
    ASSERT_EQ(lesson.status, 0) << lesson.err;
    EXPECT_EQ(lesson.out.find("lesson:"), std::string::npos) << lesson.out;
    std::string const bytes = testing::contents(dir.path("lesson.png"));
    EXPECT_EQ(bytes.find("tEXt"), std::string::npos);

}

// The version goes into the files a teacher hands out: a PNG comment and a GIF comment.
TEST(LessonVersionNote, StandsInThePicturesFiles) {
    Folder dir;
    ReplayRun const run = replay({"--variant", "7", "--story", "neutral", "--model", "corrected", "--keys",
                                  "space enter", "--png", dir.path("page.png"), "--gif", dir.path("page.gif")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string const note = "projectile-lesson: variant 7 (v0 = 240 m/s, alpha = 45 degrees, H = 800 m), story neutral, model corrected";
    std::string const png = testing::contents(dir.path("page.png"));
    EXPECT_NE(png.find("tEXtComment" + std::string(1, '\0') + note), std::string::npos);
    EXPECT_NO_THROW(readPng(dir.path("page.png"))) << "the chunk's CRC is right";
    EXPECT_NE(testing::contents(dir.path("page.gif")).find(note), std::string::npos);
}

// The record of tries says in which variant each try was made, so that a
// teacher can check it against that variant's answer: in variant 7 its 170
// hits and the lesson's own 200, the band's upper bound, misses.
TEST(LessonVersionTries, TheRecordStoresTheVariant) {
    Folder dir;
    ReplayRun const run = replay({"--variant", "7", "--keys", "space down enter 1 7 0 enter esc down enter 2 0 0 enter",
                                  "--tries", dir.path("tries.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string const csv = testing::contents(dir.path("tries.csv"));
    std::istringstream in(csv);
    std::string header, first, second;
    std::getline(in, header);
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(header, "номер,введено,скорость,итог,время,вариант,имя,класс,дата,машина\r");
    EXPECT_EQ(first.rfind("\"1\",\"170\",\"170\",\"попал\",", 0), 0u) << first;
    EXPECT_NE(first.find(",\"7\",\"\",\"\",\"\",\"\"\r"), std::string::npos) << first;
    EXPECT_EQ(second.rfind("\"2\",\"200\",\"200\",\"не попал\",", 0), 0u) << second;
    EXPECT_NE(second.find(",\"7\",\"\",\"\",\"\",\"\"\r"), std::string::npos) << second;
}

TEST(LessonVersionOptions, BadValuesGiveOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    std::vector<Case> const cases = {
        {{"--variant", "0"}, "--variant takes a whole number from 1 to 16, not '0'"},
        {{"--variant", "17"}, "--variant takes a whole number from 1 to 16, not '17'"},
        {{"--variant", "07"}, "--variant takes a whole number from 1 to 16, not '07'"},
        {{"--variant", "-3"}, "--variant takes a whole number from 1 to 16, not '-3'"},
        {{"--variant", ""}, "--variant takes a whole number from 1 to 16, not ''"},
        {{"--variant", "7\x1b"}, "--variant takes a whole number from 1 to 16, not '7\\x1b'"},
        {{"--story", "hijacker"}, "--story takes lesson or neutral, not 'hijacker'"},
        {{"--model", "right"}, "--model takes lesson or corrected, not 'right'"},
        {{"--variant"}, "--variant needs a value"},
        {{"--story", "neutral", "--story", "lesson"}, "--story is given twice"},
    };
    for (Case const& c : cases) {
        ReplayRun const run = replay(c.args);
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_EQ(run.err, "projectile-replay: " + c.line + " (see --help)\n");
        EXPECT_EQ(run.out, "");
    }
    for (std::vector<std::string> const& good :
         {std::vector<std::string>{"--variant", "1"}, {"--variant", "16"}, {"--story", "lesson"}, {"--model", "lesson"}})
        EXPECT_EQ(replay(good).status, 0) << good[1];
}

// --- The neutral story and the corrected model page -------------------------

// Who printed what into each cell, and in which colour.
struct CellText {
    char character = ' ';
    int colour = 0;
};

// The page's rules: every cell that holds a character shows exactly its glyph
// (no mark touches it), and every pixel a line or circle drew is still lit
// when the page stands (no string was printed over a mark).
void expectPageRules(testing::PageRun const& run) {
    std::map<std::pair<int, int>, CellText> cells;
    for (testing::LoggedCall const& r : run.calls) {
        if (r.call.op != ServiceOp::printText) continue;
        for (std::size_t i = 0; i < r.text.size(); ++i)
            cells[{r.cursor.row, r.cursor.column + static_cast<int>(i)}] = {r.text[i], r.foreground};
    }
    for (auto const& [cell, text] : cells) {
        if (text.character == ' ') continue;
        EXPECT_TRUE(testing::cellsShow(run.page, cell.first, cell.second, std::string(1, text.character), text.colour))
            << "a mark touches the character at row " << cell.first << ", column " << cell.second;
    }

    testing::Bench marks;
    marks.p.screen.enterGraphicsMode();
    for (testing::LoggedCall const& r : run.calls) {
        int const colour = r.call.colour == kCurrentColour ? r.foreground : r.call.colour;
        if (r.call.op == ServiceOp::drawLine) marks.p.screen.drawLine(r.call.from, r.call.to, colour, r.call.shape);
        if (r.call.op == ServiceOp::drawCircle) marks.p.screen.drawCircle(r.call.from, r.call.value, colour, r.call.circle);
    }
    int covered = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (marks.at(x, y) != 0 && run.page.at(x, y) == 0 && covered++ == 0)
                ADD_FAILURE() << "a string covers the mark's pixel (" << x << ", " << y << ")";
}

// Ink in a cell that holds no character: a mark drawn where the layout left a blank.
bool markInBlank(testing::PageRun const& run, int row, int column, int colour) {
    testing::TextGrid const grid = testing::textGrid(run.calls);
    return grid.at(row, column) == ' ' && testing::cellColours(run.page, row, column).count(colour) == 1;
}

TEST(NeutralStory, TellsTheProblemInTheSameCellsWithoutAMarkOverText) {
    testing::PageRun const run = testing::runPage(showFullStatement, {.story = Story::neutral});
    expectPageRules(run);
    testing::TextGrid const grid = testing::textGrid(run.calls);
    // The paragraph keeps the lesson's margins: from column 22 on row 7, from 17 below, to 61.
    EXPECT_EQ(grid.line(7, 22, 22), "\x91");  // "С" of "Самолет"
    for (int row = 7; row <= 10; ++row) EXPECT_NE(grid.at(row, 61), ' ') << row;
    EXPECT_EQ(grid.line(9, 17, 35), "под углом    = 60  "_cp866);
    EXPECT_EQ(grid.line(9, 51, 53), "400");
    // The alpha, the degree ring and the plane's v stand where the layout needs them.
    EXPECT_TRUE(markInBlank(run, 9, 27, 7));
    EXPECT_TRUE(markInBlank(run, 9, 34, 7));
    EXPECT_TRUE(markInBlank(run, 8, 34, 7)) << "the ring's top, in a blank cell now";
    // No hijacker: the word the lesson's story is told with is gone.
    std::string const all = grid.line(7, 1, 80) + grid.line(8, 1, 80) + grid.line(10, 1, 80) + grid.line(11, 1, 80);
    EXPECT_EQ(all.find("самоубийца"_cp866), std::string::npos);
    EXPECT_EQ(all.find("Самоубийца"_cp866), std::string::npos);
    testing::expectGolden("full_statement_neutral", run.page);
}

TEST(CorrectedModel, WritesVEqualsSOverTAndTheSquareWithoutAMarkOverText) {
    testing::PageRun const run = testing::runPage(showMathModel, {.formulas = Formulas::corrected});
    expectPageRules(run);
    testing::TextGrid const grid = testing::textGrid(run.calls);
    // v = S/t: the drawn v before the "=", "S" above the short bar, "t" below it.
    EXPECT_TRUE(markInBlank(run, 6, 39, 11) || markInBlank(run, 6, 40, 11));
    EXPECT_EQ(grid.line(6, 39, 42), "   =");
    EXPECT_EQ(grid.line(5, 44, 44), "S");
    EXPECT_EQ(grid.line(7, 44, 44), "t");
    EXPECT_TRUE(markInBlank(run, 6, 44, 11)) << "the bar";
    // The numerator of the third block: v0 with its square over the blank after it.
    EXPECT_TRUE(markInBlank(run, 11, 18, 11));
    EXPECT_TRUE(markInBlank(run, 11, 19, 11));
    // The line still ends in the numbers and the answer.
    EXPECT_EQ(grid.line(13, 47, 69), "= 400 * 0.5 = 200 (\xAC/c)");
    EXPECT_EQ(grid.line(20, 30, 44), "\x8E\xE2\xA2\xA5\xE2: 200 \xAC/\xE1 ");
    testing::expectGolden("math_model_corrected", run.page);
}

// The lesson's own model page keeps the rules too, and a variant's numbers do not break them.
TEST(ModelPageRules, HoldForTheLessonsPageAndEveryVersion) {
    expectPageRules(testing::runPage(showMathModel));
    expectPageRules(testing::runPage(showMathModel, {.variant = 16, .formulas = Formulas::corrected}));
    expectPageRules(testing::runPage(showFullStatement, {.variant = 1, .story = Story::neutral}));
}

// A test: from the title the menu's third item is "ВЫХОД", whether chosen
// with the keys or tapped, so the model page and the demonstration cannot be
// reached; once the teacher's end-test has been taken, the next menu drawn
// offers them again.
TEST(TestMode, ModelAndDemonstrationOnlyAfterTheTestEnds) {
    Folder dir;
    for (std::string const keys : {"space down down enter", "space up enter", "space tap:300,150",
                                   "space enter esc down down enter", "space down enter 2 0 0 enter esc up enter"}) {
        SCOPED_TRACE(keys);
        ReplayRun const run = replay({"--test-mode", "--keys", keys});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find("program ended with status 0"), 0u) << run.out;
    }
    // Without the test the same keys open the model page.
    EXPECT_EQ(replay({"--keys", "space down down enter"}).out.find("program waits for a key"), 0u);

    // Taken while the full statement stands: the menu after it is whole.
    std::string const text = dir.path("pages.txt");
    ReplayRun const ended = replay({"--test-mode", "--keys",
                                    "space enter end-test esc down down enter @model esc down down down enter @demo",
                                    "--text", text});
    ASSERT_EQ(ended.status, 0) << ended.err;
    std::string const pages = testing::contents(text);
    std::size_t const model = pages.find("[@model]"), demo = pages.find("[@demo]");
    ASSERT_NE(model, std::string::npos);
    ASSERT_NE(demo, std::string::npos);
    EXPECT_NE(pages.substr(model, demo - model).find("Ответ: 200 м/с"), std::string::npos) << pages;
    EXPECT_NE(pages.find("ДЕМОНСТРАЦИЯ", demo), std::string::npos) << pages;

    // The token belongs to a test; without one it is refused.
    ReplayRun const stray = replay({"--keys", "space end-test"});
    EXPECT_EQ(stray.status, 2);
    EXPECT_NE(stray.err.find("--test-mode"), std::string::npos) << stray.err;
}

}  // namespace
}  // namespace pl
