// The rasterisers on their own: a bare page, whole-pixel arguments, the work
// each reports for the cost table. No services, no program time.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

#include "platform/font.hpp"
#include "platform/raster.hpp"

namespace pl {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Gathers each coordinate whose value equals the colour. A set makes the comparison independent of
// drawing order and holds a pixel drawn twice just once. The tests pass a colour other than 0,
// because 0 is what an untouched page holds and would match everywhere.
Pixels pixelsOf(FrameBuffer const& page, int colour) {
    Pixels out;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (page.at(x, y) == colour) out.insert({x, y});
    return out;
}

TEST(Raster, LinesBoxesAndFilledBoxes) {
    enum class Kind { line, box, filled };
    struct Case {
        char const* what;
        Kind kind;
        long x0, y0, x1, y1;
        long pixels;           // as reported, and as counted on the page
        Pixels expected;       // empty: only the count is checked
    };
    // Lines are clipped but keep their slope. From (630, 0) to (650, 10) y gains one half per
    // column, so nine steps reach x 639 at y 4.5, taken as 4, and columns 630 to 639 give 10
    // pixels. The filled box from (24, 475) to (640, 480) keeps 616 columns and rows 475 to 479,
    // which is 3080 pixels. Its corners may come in either order, as the case from (13, 22) to
    // (10, 20) shows.
    Case const cases[] = {
        {"shallow, offsets floor(i/4 + 3/4)", Kind::line, 0, 0, 4, 1, 5, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"the same line from its right end", Kind::line, 4, 1, 0, 0, 5, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"steep, rising to the right", Kind::line, 10, 10, 11, 6, 5, {{10, 10}, {11, 9}, {11, 8}, {11, 7}, {11, 6}}},
        {"a single point", Kind::line, 5, 5, 5, 5, 1, {{5, 5}}},
        {"the far end moves along the line to x 639, y 4.5 -> 4", Kind::line, 630, 0, 650, 10, 10, {}},
        {"wholly off the page", Kind::line, -50, -50, -10, -5, 0, {}},
        {"coordinates far off the page", Kind::line, -(1L << 30), 240, 1L << 30, 240, 640, {}},
        {"a box is its four sides, corners twice", Kind::box, 10, 20, 13, 22, 14, {}},
        {"a filled box includes its corners", Kind::filled, 13, 22, 10, 20, 12, {}},
        {"a filled box one past the page's corner", Kind::filled, 24, 475, 640, 480, (639 - 24 + 1) * 5, {}},
        {"a filled box wholly off the page", Kind::filled, 700, 10, 800, 20, 0, {}},
    };
    for (Case const& c : cases) {
        FrameBuffer page;
        long const reported = c.kind == Kind::line  ? raster::drawLine(page, c.x0, c.y0, c.x1, c.y1, 7)
                              : c.kind == Kind::box ? raster::drawBox(page, c.x0, c.y0, c.x1, c.y1, 7)
                                                    : raster::fillBox(page, c.x0, c.y0, c.x1, c.y1, 7);
        EXPECT_EQ(reported, c.pixels) << c.what;
        Pixels const drawn = pixelsOf(page, 7);
        // A box reports the length of its four sides, 4 + 4 + 3 + 3 = 14 for the case above, so
        // its corners count twice and the report cannot equal the number of distinct pixels.
        if (c.kind != Kind::box) {
            EXPECT_EQ(static_cast<long>(drawn.size()), c.pixels) << c.what;
        }
        if (!c.expected.empty()) {
            EXPECT_EQ(drawn, c.expected) << c.what;
        }
    }
    FrameBuffer page;
    raster::drawBox(page, 10, 20, 13, 22, 7);
    // The box spans 4 columns and 3 rows, 12 pixels in all, less the two inside at (11, 21) and
    // (12, 21).
    EXPECT_EQ(pixelsOf(page, 7).size(), 10u);
    EXPECT_EQ(page.at(11, 21), 0);  // a box is hollow
}

TEST(Raster, CirclesAndTheCallsThatDrawNothing) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        char const* what;
        long cx, cy, r;
        CircleShape shape;
        // The loop's step count, not a pixel count. An empty value means the call refused to draw,
        // which is distinct from radius 0, where one step is reported.
        std::optional<long> steps;
    };
    Case const cases[] = {
        {"radius 0 is one step", 50, 50, 0, {}, 1},
        {"radius 2: the loop runs until the octants meet", 100, 100, 2, {}, 3},
        {"radius 20", 100, 100, 20, {}, 15},
        {"clipped at the page's corner, still drawn", 0, 0, 20, {}, 15},
        {"a negative radius", 100, 100, -1, {}, std::nullopt},
        {"an enormous radius", 100, 100, 1L << 21, {}, std::nullopt},
        {"a NaN aspect", 100, 100, 10, {.aspect = nan}, std::nullopt},
        {"a NaN start angle", 100, 100, 10, {.start = nan, .end = 1.0f}, std::nullopt},
        {"wholly off the page", -100, 100, 50, {}, std::nullopt},
        {"wholly below the page", 320, 600, 100, {}, std::nullopt},
    };
    for (Case const& c : cases) {
        FrameBuffer page;
        auto const steps = raster::drawCircle(page, c.cx, c.cy, c.r, 9, c.shape);
        EXPECT_EQ(steps, c.steps) << c.what;
        // A refused circle must leave the page untouched. For the others this loop checks only the
        // steps; positions are checked on the separate pages below.
        if (!c.steps) {
            EXPECT_TRUE(pixelsOf(page, 9).empty()) << c.what;
        }
    }
    // The four ends of the axes lie on the circle; the centre does not.
    FrameBuffer page;
    raster::drawCircle(page, 100, 100, 20, 9, {});
    // The first element names its type so that the braced pairs after it can convert to it.
    for (auto [x, y] : {std::pair{120, 100}, {80, 100}, {100, 120}, {100, 80}}) EXPECT_EQ(page.at(x, y), 9);
    EXPECT_EQ(page.at(100, 100), 0);
    // An aspect of 0.5 halves the vertical extent.
    FrameBuffer flat;
    // The vertical radius becomes 20 * 0.5 = 10, so the top moves from y 80 to y 90 while the
    // right end stays at x 120.
    raster::drawCircle(flat, 100, 100, 20, 9, {.aspect = 0.5f});
    EXPECT_EQ(flat.at(100, 90), 9);
    EXPECT_EQ(flat.at(120, 100), 9);
    EXPECT_EQ(flat.at(100, 80), 0);
}

TEST(Raster, FloodFillPaintsUpToTheBorder) {
    struct Case {
        char const* what;
        long x, y;
        // The number of pixels painted, or empty when the starting point is on the border or off
        // the page and nothing is filled.
        std::optional<std::uint64_t> painted;
    };
    // A 10x10 box of colour 2 whose inside is 8x8.
    Case const cases[] = {
        {"inside the box", 15, 15, 64},
        {"on the border", 10, 10, std::nullopt},
        {"outside the box", 100, 100, std::uint64_t{640 * 480 - 100}},
        {"off the page", -1, 5, std::nullopt},
        {"beyond the right edge", 640, 5, std::nullopt},
    };
    for (Case const& c : cases) {
        FrameBuffer page;
        raster::drawBox(page, 10, 10, 19, 19, 2);
        // The fill colour is 4 and the border colour is 2. Started outside, the fill covers 307200
        // - 100 = 307100 pixels: the box's whole 10x10 area stays out, since the closed border
        // keeps the fill from its inside.
        EXPECT_EQ(raster::floodFill(page, c.x, c.y, 4, 2), c.painted) << c.what;
        // A refused fill counts as 0 here, so the same line also proves that it painted nothing.
        EXPECT_EQ(pixelsOf(page, 4).size(), c.painted.value_or(0)) << c.what;
        EXPECT_EQ(pixelsOf(page, 2).size(), 36u) << c.what;  // the border is never painted over
    }
}

TEST(Raster, PixelsGlyphsAndScrolling) {
    FrameBuffer page;
    EXPECT_TRUE(raster::setPixel(page, 639, 479, 5));
    EXPECT_EQ(page.at(639, 479), 5);
    // Each point is one step past a different edge. The call must return false for it instead of
    // writing outside the page.
    for (auto [x, y] : {std::pair{-1L, 0L}, {640L, 0L}, {0L, -1L}, {0L, 480L}})
        EXPECT_FALSE(raster::setPixel(page, x, y, 5)) << x << "," << y;

    // A glyph repaints its whole cell: its bits in the colour, the rest 0.
    FrameBuffer text;
    // The page starts in colour 9 so that the glyph's clear bits show: they must be written as 0,
    // and a drawing that skipped them would leave 9 behind.
    raster::fillBox(text, 0, 0, 639, 479, 9);
    unsigned char const code = 0x80;  // "А"
    raster::drawGlyph(text, 8, 16, code, 14);
    for (int gy = 0; gy < kGlyphHeight; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
            // The highest bit is the leftmost pixel: gx 0 tests 0x80 and gx 7 tests 0x01.
            bool const set = (kGlyphs[code][static_cast<std::size_t>(gy)] & (0x80 >> gx)) != 0;
            ASSERT_EQ(text.at(8 + gx, 16 + gy), set ? 14 : 0) << gx << "," << gy;
        }
    // The cell covers x 8 to 15, so columns 7 and 16 are its nearest neighbours and must keep the
    // background.
    EXPECT_EQ(text.at(7, 16), 9);
    EXPECT_EQ(text.at(16, 16), 9);

    // Scrolling moves every row up by one text row and clears the last.
    raster::scrollTextRow(text);
    // The glyph's top row, drawn at y 16, now stands at y 0, so a text row is 16 pixels high.
    EXPECT_EQ(text.at(8 + 0, 0 + 0), (kGlyphs[code][0] & 0x80) ? 14 : 0);
    EXPECT_EQ(text.at(7, 0), 9);
    // Row 463 holds what was in row 479, the last filled row. Rows from 464 on belong to the
    // cleared text row.
    EXPECT_EQ(text.at(100, 463), 9);
    EXPECT_EQ(text.at(100, 464), 0);
    EXPECT_EQ(text.at(639, 479), 0);
}

}  // namespace
}  // namespace pl
