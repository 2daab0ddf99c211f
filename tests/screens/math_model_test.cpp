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

// The page in drawing order, marks expanded to their primitives at absolute
// places, up to the prompt. Item 20, the index 0 of the first v, comes last,
// after the answer line.
TEST_F(MathModel, DrawingSequence) {
    auto const& all = calls();
    std::size_t end = 0;
    while (end < all.size() && !(all[end].call.op == ServiceOp::setForeground && all[end].call.colour == 14)) ++end;
    std::vector<std::string> const expected = {
        "clear", "colour 7", "cursor 1,30", "print 21 next",
        "colour 11", "cursor 6,1", "print 37 next", "print 32 next", "print 37 next",
        // 1: alpha after "sin", row 6
        "circle 207,91 r2 c11", "line 209,91 213,80 c-1", "line 209,89 217,92 c-1",
        // 2: v, shape 1, row 6
        "circle 141,82 r2 c11 a2", "line 141,84 141,94 c11", "line 141,94 147,81 c11", "line 141,83 139,87 c11",
        // 3: fraction bar
        "line 102,103 277,103 c11",
        // 4: exponent 2
        "circle 152,75 r2 c11 arc 0..2.87833357", "line 154,75 150,79 c11", "line 150,79 154,79 c11",
        // 5: alpha after "cos", row 6
        "circle 267,91 r2 c11", "line 269,91 273,80 c-1", "line 269,89 277,92 c-1",
        // 6, 7: short bar and the bar of t
        "line 340,87 357,87 c-1", "line 307,134 422,134 c-1",
        "cursor 6,40", "print 3 next", "cursor 7,40", "print 6 next", "cursor 8,36", "print 32 next",
        "cursor 9,36", "print 3 next", "cursor 10,36", "print 20 next",
        "cursor 12,1", "print 33 next", "print 69 next", "print 31 next",
        // 8: bar of the third block
        "line 104,200 254,200 c-1",
        // 9-12: alphas
        "circle 403,125 r2 c11", "line 405,125 409,114 c-1", "line 405,123 413,126 c-1",
        "circle 197,189 r2 c11", "line 199,189 203,178 c-1", "line 199,187 207,190 c-1",
        "circle 252,189 r2 c11", "line 254,189 258,178 c-1", "line 254,187 262,190 c-1",
        "circle 353,203 r2 c11", "line 355,203 359,192 c-1", "line 355,201 363,204 c-1",
        // 13: v above the short bar
        "circle 345,66 r2 c11 a2", "line 345,67 345,77 c11", "line 345,77 351,64 c11", "line 345,66 343,70 c11",
        // 14: v0, row 8
        "circle 345,114 r2 c11 a2", "line 345,115 345,125 c11", "line 345,125 351,112 c11",
        "line 345,114 343,118 c11", "circle 352,123 r2 c-1",
        // 15: v0, row 12
        "circle 131,180 r2 c11 a2", "line 131,181 131,191 c11", "line 131,191 137,178 c11",
        "line 131,180 129,184 c11", "circle 138,188 r2 c-1",
        // 16: v, row 13, no index
        "circle 61,195 r2 c11 a2", "line 61,196 61,206 c11", "line 61,206 67,193 c11", "line 61,195 59,199 c11",
        // 17: v0, row 14
        "circle 161,208 r2 c11 a2", "line 161,209 161,219 c11", "line 161,219 167,206 c11",
        "line 161,208 159,212 c11", "circle 168,216 r2 c-1",
        // 18: v0, shape 3, row 13
        "circle 285,192 r2 c11 a2", "line 285,193 285,203 c11", "line 285,203 292,190 c11",
        "line 285,192 284,196 c11", "circle 293,200 r2 c-1",
        // 19: alpha after "sin", row 14
        "circle 223,220 r2 c11", "line 225,220 229,209 c-1", "line 225,218 233,221 c-1",
        "cursor 20,30", "print 15 next",
        // 20: index 0 of the first v
        "circle 148,92 r2 c11",
    };
    EXPECT_EQ(testing::sequence(all, end), expected);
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
