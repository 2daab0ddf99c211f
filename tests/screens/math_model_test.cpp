// math_model_test.cpp -- the mathematical model page: every string in its cells
// with every blank, the marks drawn into the blanks in their order, and the
// answer line's stored bytes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen_run.hpp"
#include "support/drawing_order.hpp"
#include "screens/screens.hpp"

namespace pl {
namespace {

using testing::PageRun;
using testing::LoggedCall;

class MathModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_run = std::make_unique<PageRun>(testing::runPage(showMathModel)); }
    static void TearDownTestSuite() { s_run.reset(); }
    static std::vector<LoggedCall> const& calls() { return s_run->calls; }
    static FrameBuffer const& page() { return s_run->page; }

    static std::vector<LoggedCall> prints() {
        std::vector<LoggedCall> texts;
        for (LoggedCall const& r : calls())
            if (r.call.op == ServiceOp::printText) texts.push_back(r);
        return texts;
    }

    static std::unique_ptr<PageRun> s_run;
};
std::unique_ptr<PageRun> MathModel::s_run;

struct TextRun {
    std::string_view text;  // CP866
    int column;
};
struct StringRow {
    int order, row, column, length, lead, trail;
    std::vector<TextRun> runs;
};

// The page's string table: where each string starts, its length, its leading
// and trailing blanks and the columns of its non-blank runs. A lost or extra
// blank moves a run off its column, under or away from its mark.
std::vector<StringRow> const kStringTable = {
    {1, 1, 30, 21, 0, 0, {{"МАТЕМАТИЧЕСКАЯ"_cp866, 30}, {"МОДЕЛЬ"_cp866, 45}}},
    {2, 6, 1, 37, 13, 4, {{"2", 14}, {"*", 16}, {"*", 21}, {"sin", 23}, {"*", 29}, {"cos", 31}}},
    {3, 7, 1, 32, 9, 20, {{"S", 10}, {"=", 12}}},
    {4, 8, 1, 37, 22, 14, {{"g", 23}}},
    {5, 6, 40, 3, 0, 0, {{"S", 40}, {"=", 42}}},
    {6, 7, 40, 6, 4, 1, {{"t", 44}}},
    {7, 8, 36, 32, 4, 17, {{"2", 40}, {"*", 42}, {"*", 46}, {"sin", 48}}},
    {8, 9, 36, 3, 0, 0, {{"t", 36}, {"=", 38}}},
    {9, 10, 36, 20, 10, 9, {{"g", 46}}},
    {10, 12, 1, 33, 13, 2, {{"2", 14}, {"*", 16}, {"*", 20}, {"sin", 22}, {"*", 27}, {"cos", 29}}},
    {11, 13, 1, 69, 10, 0, {{"=", 11}, {"=", 35}, {"*", 39}, {"cos", 41}, {"=", 47}, {"400", 49}, {"*", 53},
                            {"0.5", 55}, {"=", 59}, {"200", 61}, {"(м/c)"_cp866, 65}}},
    {12, 14, 1, 31, 16, 4, {{"2", 17}, {"*", 19}, {"*", 23}, {"sin", 25}}},
    {13, 20, 30, 15, 0, 1, {{"Ответ:"_cp866, 30}, {"200", 37}, {"м/с"_cp866, 41}}},
};

TEST_F(MathModel, StringsKeepEveryBlank) {
    std::vector<LoggedCall> const texts = prints();
    ASSERT_GE(texts.size(), kStringTable.size());
    for (StringRow const& expected : kStringTable) {
        LoggedCall const& r = texts[static_cast<std::size_t>(expected.order - 1)];
        SCOPED_TRACE("string " + std::to_string(expected.order));
        EXPECT_EQ(r.cursor.row, expected.row);
        EXPECT_EQ(r.cursor.column, expected.column);
        EXPECT_EQ(static_cast<int>(r.text.size()), expected.length);
        EXPECT_EQ(r.call.lineEnd, LineEnd::next);
        std::size_t const first = r.text.find_first_not_of(' ');
        std::size_t const last = r.text.find_last_not_of(' ');
        EXPECT_EQ(static_cast<int>(first), expected.lead);
        EXPECT_EQ(static_cast<int>(r.text.size() - 1 - last), expected.trail);

        std::vector<std::pair<std::string, int>> runs;
        for (std::size_t i = 0; i < r.text.size();) {
            if (r.text[i] == ' ') { ++i; continue; }
            std::size_t const end = std::min(r.text.find(' ', i), r.text.size());
            runs.push_back({r.text.substr(i, end - i), r.cursor.column + static_cast<int>(i)});
            i = end;
        }
        std::vector<std::pair<std::string, int>> wanted;
        for (TextRun const& run : expected.runs) wanted.push_back({std::string(run.text), run.column});
        EXPECT_EQ(runs, wanted);
    }
    EXPECT_EQ(texts.size(), kStringTable.size() + 1) << "and then only the prompt";
}

// On the page: each run's cells show ink in the string's colour, light grey
// for the heading and light cyan for the formulas; and nothing but those two
// colours and black stands above the prompt.
TEST_F(MathModel, RunsStandOnThePageInTheirColours) {
    for (StringRow const& s : kStringTable) {
        int const colour = s.order == 1 ? 7 : 11;
        for (TextRun const& run : s.runs)
            for (int column = run.column; column < run.column + static_cast<int>(run.text.size()); ++column) {
                std::set<int> colours;
                for (int y = 16 * (s.row - 1); y < 16 * s.row; ++y)
                    for (int x = 8 * (column - 1); x < 8 * column; ++x) colours.insert(page().at(x, y));
                EXPECT_EQ(colours, (std::set<int>{0, colour})) << "row " << s.row << ", column " << column;
            }
    }
    std::set<int> above;
    for (int y = 16; y < 16 * 27; ++y)
        for (int x = 0; x < kScreenWidth; ++x) above.insert(page().at(x, y));
    EXPECT_EQ(above, (std::set<int>{0, 11}));
}

// Stored bytes, typed in CP866 code points: the answer ends in one blank and
// its "с" is Cyrillic (0xE1); the unit "(м/c)" has a Cyrillic "м" (0xAC) and
// a Latin "c"; the functions and letters are Latin.
TEST_F(MathModel, StoredBytes) {
    std::vector<LoggedCall> const texts = prints();
    ASSERT_GE(texts.size(), 13u);
    EXPECT_EQ(texts[12].text, "\x8E\xE2\xA2\xA5\xE2: 200 \xAC/\xE1 ");
    EXPECT_EQ(texts[10].text.substr(64), "(\xAC/c)");
    EXPECT_EQ(texts[0].text, "\x8C\x80\x92\x85\x8C\x80\x92\x88\x97\x85\x91\x8A\x80\x9F \x8C\x8E\x84\x85\x8B\x9C")
        << "the heading is all Cyrillic";
    EXPECT_EQ(texts[1].text.substr(22, 3), "sin");
    EXPECT_EQ(texts[1].text.substr(30, 3), "cos");
    EXPECT_EQ(texts[2].text.substr(9, 1), "S");
    EXPECT_EQ(texts[5].text.substr(4, 1), "t");
    EXPECT_EQ(texts[3].text.substr(22, 1), "g");
}

// No print reaches past column 80 or row 30, so nothing wraps or scrolls: the
// longest string ends at column 69, the prompt at column 79.
TEST_F(MathModel, NoPrintWrapsOrScrolls) {
    EXPECT_FALSE(testing::textGrid(calls()).overran);
    std::vector<LoggedCall> const texts = prints();
    ASSERT_EQ(texts.size(), 14u);
    LoggedCall const& prompt = texts.back();
    EXPECT_EQ(prompt.cursor.row, 28);
    EXPECT_EQ(prompt.cursor.column, 51);
    EXPECT_EQ(prompt.cursor.column + static_cast<int>(prompt.text.size()) - 1, 79);
    EXPECT_EQ(prompt.foreground, 14);
    int widest = 0;
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        widest = std::max(widest, texts[i].cursor.column + static_cast<int>(texts[i].text.size()) - 1);
    EXPECT_EQ(widest, 69);
}

// Where the order shows on the page: every string before the marks drawn into
// its blanks. Item 20, the index 0 of the first v, comes last, after the
// answer line. The pixels themselves are pinned by the golden picture.
TEST_F(MathModel, DrawingOrder) {
    auto const& all = calls();
    std::size_t end = 0;
    while (end < all.size() && !(all[end].call.op == ServiceOp::setForeground && all[end].call.colour == 14)) ++end;
    EXPECT_EQ(testing::drawingOrderFaults(all, end), std::vector<std::string>{});

    ASSERT_GE(end, 2u);
    LoggedCall const& last = all[end - 1];
    EXPECT_EQ(last.call.op, ServiceOp::drawCircle);
    EXPECT_EQ(last.call.from.x, 148.0f);
    EXPECT_EQ(last.call.from.y, 92.0f);
    EXPECT_EQ(all[end - 2].call.op, ServiceOp::printText);
    EXPECT_EQ(all[end - 2].text, "Ответ: 200 м/с "_cp866);

    // The check sees a mark drawn before its string.
    std::vector<LoggedCall> markFirst(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(end));
    markFirst.insert(markFirst.begin() + 2, last);
    markFirst.pop_back();
    EXPECT_FALSE(testing::drawingOrderFaults(markFirst, end).empty());
}

// No mark touches a cell that holds a character: each such cell shows exactly
// the glyph that printing alone leaves there.
TEST_F(MathModel, MarksLeaveTheTextAlone) {
    HeadlessBackend backend;
    Platform clean(backend);
    clean.screen.enterGraphicsMode();
    for (LoggedCall const& r : prints()) {
        clean.screen.setForeground(r.foreground);
        clean.screen.moveCursor(r.cursor.row, r.cursor.column);
        clean.screen.printText(r.text, r.call.lineEnd);
    }
    testing::TextGrid const grid = testing::textGrid(calls());
    std::vector<std::pair<int, int>> touched;
    int characters = 0;
    for (int row = 1; row <= kTextRows; ++row)
        for (int column = 1; column <= kTextColumns; ++column) {
            if (grid.at(row, column) == ' ') continue;
            ++characters;
            bool same = true;
            for (int y = 16 * (row - 1); y < 16 * row; ++y)
                for (int x = 8 * (column - 1); x < 8 * column; ++x)
                    same = same && clean.screen.pixel(x, y) == page().at(x, y);
            if (!same) touched.push_back({row, column});
        }
    EXPECT_GT(characters, 0);
    EXPECT_EQ(touched, (std::vector<std::pair<int, int>>{}));
}

}  // namespace
}  // namespace pl
