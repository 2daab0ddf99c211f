// full_statement_test.cpp -- the full statement page: its five lines of text
// and labels, its picture in drawing order, and the parabola traced over it,
// read off the service calls and the headless page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "screens/screens.hpp"
#include "screen_run.hpp"
#include "support/drawing_order.hpp"

namespace pl {
namespace {

using testing::describe;
using testing::PageRun;
using testing::LoggedCall;

constexpr int kTraceColour = 9;

class FullStatement : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_run = std::make_unique<PageRun>(testing::runPage(showFullStatement)); }
    static void TearDownTestSuite() { s_run.reset(); }

    static std::vector<LoggedCall> const& calls() { return s_run->calls; }
    static FrameBuffer const& page() { return s_run->page; }

    // The trace's pixels, in the order they were set.
    static std::vector<PixelPoint> tracePixels() {
        std::vector<PixelPoint> points;
        for (LoggedCall const& r : calls())
            if (r.call.op == ServiceOp::setPixel && r.call.colour == kTraceColour) points.push_back(r.call.from);
        return points;
    }
    static std::pair<long, long> rounded(PixelPoint p) { return {*roundToPixel(p.x), *roundToPixel(p.y)}; }

    // The barrel's pixels by the line rule: from (150, 350), step i = 0..20 up
    // the longer extent moves x by floor(i * 10 / 20 + 3/4).
    static std::vector<std::pair<int, int>> barrelPixels() {
        std::vector<std::pair<int, int>> pixels;
        for (int i = 0; i <= 20; ++i) pixels.push_back({150 + (i * 10 + 15) / 20, 350 - i});
        return pixels;
    }

    static std::unique_ptr<PageRun> s_run;
};
std::unique_ptr<PageRun> FullStatement::s_run;

// The single-precision counter grows by 0.0050048828125 a pass, not 0.005:
// 42,359 passes, the last at 361.996826171875, and the loop ends at
// 362.0018310546875 (not the 42,401 passes of exact steps).
TEST_F(FullStatement, TraceRunsItsPassesAtTheRoundedStep) {
    std::vector<PixelPoint> const trace = tracePixels();
    ASSERT_EQ(trace.size(), 42359u);
    for (std::size_t k = 0; k < trace.size(); ++k)
        ASSERT_EQ(static_cast<double>(trace[k].x), 150.0 + static_cast<double>(k) * 0.0050048828125) << "pass " << k;
    EXPECT_EQ(trace.back().x, 361.996826171875f);
    float const after = static_cast<float>(trace.back().x + 0.005f);
    EXPECT_EQ(static_cast<double>(after), 362.0018310546875);

    long blackCorner = 0;
    for (LoggedCall const& r : calls())
        blackCorner += r.call.op == ServiceOp::setPixel && r.call.colour == 0 && r.call.from.x == 150 && r.call.from.y == 0;
    EXPECT_EQ(blackCorner, 42359);
}

// Each pass: the pixel at the height of the pass before, the corner (150, 0)
// black, the barrel again; then the barrel once more after the last pass.
TEST_F(FullStatement, EachPassSetsItsPixelThenClearsTheCornerThenRedrawsTheBarrel) {
    auto const& all = calls();
    auto const first = std::find_if(all.begin(), all.end(), [](LoggedCall const& r) {
        return r.call.op == ServiceOp::setPixel;
    });
    ASSERT_NE(first, all.end());
    std::size_t at = static_cast<std::size_t>(first - all.begin());
    EXPECT_EQ(describe(all[at].call), "pixel 150,0 c9") << "the first pass sets the height of no pass before";
    for (int pass = 0; pass < 42359; ++pass, at += 3) {
        ASSERT_LT(at + 2, all.size());
        ASSERT_EQ(all[at].call.op, ServiceOp::setPixel) << "pass " << pass;
        ASSERT_EQ(all[at].call.colour, kTraceColour) << "pass " << pass;
        ASSERT_EQ(describe(all[at + 1].call), "pixel 150,0 c0") << "pass " << pass;
        ASSERT_EQ(describe(all[at + 2].call), "line 150,350 160,330 c15") << "pass " << pass;
    }
    ASSERT_LT(at, all.size());
    EXPECT_EQ(describe(all[at].call), "line 150,350 160,330 c15") << "the barrel once more after the trace";
    ASSERT_LT(at + 1, all.size());
    EXPECT_EQ(all[at + 1].call.op, ServiceOp::setForeground) << "then the prompt";
}

TEST_F(FullStatement, TraceFollowsTheStatedParabola) {
    std::vector<PixelPoint> const trace = tracePixels();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(rounded(trace[0]), std::make_pair(150L, 0L));
    EXPECT_EQ(rounded(trace[1]), std::make_pair(150L, 350L));
    EXPECT_EQ(rounded(trace.back()), std::make_pair(362L, 350L));

    std::set<std::pair<long, long>> pixels;
    std::set<long> apexColumns;
    long top = 479;
    long right = 0;
    for (std::size_t k = 1; k < trace.size(); ++k) {
        auto const p = rounded(trace[k]);
        pixels.insert(p);
        top = std::min(top, p.second);
        right = std::max(right, p.first);
        if (p.second == 238) apexColumns.insert(p.first);
    }
    EXPECT_EQ(top, 238);
    EXPECT_EQ(right, 362);
    // The rounding to whole pixels spreads the apex: (x - 256)^2 * 0.01 < 0.5
    // for |x - 256| < 7.07.
    std::set<long> expectedApex;
    for (long x = 249; x <= 263; ++x) expectedApex.insert(x);
    EXPECT_EQ(apexColumns, expectedApex);
    EXPECT_TRUE(pixels.count({226, 247})) << "the plane's column";
}

TEST_F(FullStatement, PageAfterTheTrace) {
    FrameBuffer const& pg = page();
    EXPECT_EQ(pg.at(150, 0), 0) << "the first pass's pixel is cleared again";

    std::set<std::pair<long, long>> barrel;
    for (auto [x, y] : barrelPixels()) {
        EXPECT_EQ(pg.at(x, y), 15) << "barrel at " << x << "," << y;
        barrel.insert({x, y});
    }

    // Every other pixel the trace set stays light blue: over the plane's red
    // body, over both axes and over the frames' empty inside alike.
    std::vector<PixelPoint> const trace = tracePixels();
    for (std::size_t k = 1; k < trace.size(); ++k) {
        auto const p = rounded(trace[k]);
        if (barrel.count(p)) continue;
        ASSERT_EQ(pg.at(static_cast<int>(p.first), static_cast<int>(p.second)), kTraceColour)
            << p.first << "," << p.second;
    }
    struct Crossing {
        int x, y;
        int neighbourX, neighbourY, neighbourColour;
        char const* what;
    };
    for (Crossing const& c : {
             Crossing{226, 247, 226, 246, 4, "the plane's body"},
             Crossing{222, 249, 222, 248, 4, "the plane's body"},
             Crossing{150, 349, 150, 348, 14, "the Y axis"},
             Crossing{362, 350, 363, 350, 14, "the X axis"},
         }) {
        EXPECT_EQ(pg.at(c.x, c.y), kTraceColour) << c.what;
        EXPECT_EQ(pg.at(c.neighbourX, c.neighbourY), c.neighbourColour) << c.what << " beside the trace";
    }

    int rightmost = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (pg.at(x, y) == kTraceColour) rightmost = std::max(rightmost, x);
    EXPECT_EQ(rightmost, 362) << "nothing light blue right of the trace's last column";

    // The degree ring's top pixel lies in the bottom row of the cell of the
    // "л" of "стреляет" (row 8, column 34), drawn after the text.
    EXPECT_EQ(pg.at(267, 127), 7);
}

// The paragraph keeps its indents and its double spaces; the blank after
// "углом" holds the alpha and the one after "60" the degree ring.
TEST_F(FullStatement, StringsStandInTheirCells) {
    testing::TextGrid const grid = testing::textGrid(calls());
    EXPECT_FALSE(grid.overran) << "a print ran past column 80";

    struct Word {
        int row, column;
        std::string_view text;
    };
    for (Word const& w : {
             Word{1, 33, "ПОЛНОЕ УСЛОВИЕ"_cp866},
             Word{7, 1, "                     Самоубийца угнал"_cp866},
             Word{7, 55, "над по- "_cp866},
             Word{8, 1, "                лигоном. Там стреляет"_cp866},
             Word{8, 54, "вылетает "_cp866},
             Word{9, 1, "                под углом    = 60  со  скоростью  400  м/с. C "_cp866},
             Word{10, 1, "                какой  скоростью  должен  лететь  самоубийца, "_cp866},
             Word{11, 1, "                чтобы  его мечта сбылась? "_cp866},
             Word{14, 17, " Y "_cp866},
             Word{23, 47, " X "_cp866},
             Word{23, 17, " O "_cp866},
             Word{19, 29, " H "_cp866},
         }) {
        EXPECT_EQ(grid.line(w.row, w.column, w.column + static_cast<int>(w.text.size()) - 1), w.text)
            << "row " << w.row << ", column " << w.column;
    }
    // Stored bytes: a Latin "C" ends row 9, the unit's "с" before it is Cyrillic.
    EXPECT_EQ(grid.at(9, 61), 'C');
    EXPECT_EQ(grid.line(9, 56, 58), "\xAC/\xE1");
    for (auto [row, column, letter] : {std::tuple{14, 18, 'Y'}, {23, 48, 'X'}, {23, 18, 'O'}, {19, 30, 'H'}})
        EXPECT_EQ(grid.at(row, column), letter);

    // Strings 2 to 6 follow one placement: each starts at column 1 of the next row.
    std::vector<std::pair<int, int>> paragraph;
    for (LoggedCall const& r : calls())
        if (r.call.op == ServiceOp::printText && r.cursor.column == 1) paragraph.push_back({r.cursor.row, static_cast<int>(r.text.size())});
    EXPECT_EQ(paragraph, (std::vector<std::pair<int, int>>{{7, 61}, {8, 61}, {9, 61}, {10, 61}, {11, 41}}));
}

// Where the order shows on the page: every string before the marks drawn into
// its blanks, every fill after the outline that holds it. The pixels
// themselves are pinned by the golden picture.
TEST_F(FullStatement, DrawingOrder) {
    auto const& all = calls();
    auto const trace = std::find_if(all.begin(), all.end(), [](LoggedCall const& r) {
        return r.call.op == ServiceOp::setPixel;
    });
    auto const picture = static_cast<std::size_t>(trace - all.begin());
    EXPECT_EQ(testing::drawingOrderFaults(all, picture), std::vector<std::string>{});

    // The check sees a mark drawn before its string, and a fill before its outline.
    auto const firstOf = [&](ServiceOp op) {
        return static_cast<std::size_t>(std::find_if(all.begin(), all.end(), [op](LoggedCall const& r) {
                                            return r.call.op == op;
                                        }) - all.begin());
    };
    std::vector<LoggedCall> markFirst(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(picture));
    std::size_t const mark = firstOf(ServiceOp::drawCircle);
    std::rotate(markFirst.begin() + 1, markFirst.begin() + static_cast<std::ptrdiff_t>(mark),
                markFirst.begin() + static_cast<std::ptrdiff_t>(mark) + 1);
    EXPECT_FALSE(testing::drawingOrderFaults(markFirst, picture).empty());
    std::vector<LoggedCall> fillFirst(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(picture));
    std::size_t const fill = firstOf(ServiceOp::floodFill);
    std::rotate(fillFirst.begin() + static_cast<std::ptrdiff_t>(mark) + 1,
                fillFirst.begin() + static_cast<std::ptrdiff_t>(fill),
                fillFirst.begin() + static_cast<std::ptrdiff_t>(fill) + 1);
    EXPECT_FALSE(testing::drawingOrderFaults(fillFirst, picture).empty());
}

// Every cell that holds a character shows exactly its glyph: nothing of the
// picture touches the text, except the degree ring's top pixel in the cell of
// the "л" above it.
TEST_F(FullStatement, PictureLeavesTheTextAlone) {
    HeadlessBackend backend;
    Platform clean(backend);
    clean.screen.enterGraphicsMode();
    for (LoggedCall const& r : calls()) {
        if (r.call.op != ServiceOp::printText) continue;
        clean.screen.setForeground(r.foreground);
        clean.screen.moveCursor(r.cursor.row, r.cursor.column);
        clean.screen.printText(r.text, r.call.lineEnd);
    }
    testing::TextGrid const grid = testing::textGrid(calls());
    std::vector<std::pair<int, int>> touched;
    for (int row = 1; row <= 27; ++row)
        for (int column = 1; column <= kTextColumns; ++column) {
            if (grid.at(row, column) == ' ') continue;
            bool same = true;
            for (int y = 16 * (row - 1); y < 16 * row; ++y)
                for (int x = 8 * (column - 1); x < 8 * column; ++x)
                    same = same && clean.screen.pixel(x, y) == page().at(x, y);
            if (!same) touched.push_back({row, column});
        }
    EXPECT_EQ(touched, (std::vector<std::pair<int, int>>{{8, 34}}));
}

}  // namespace
}  // namespace pl
