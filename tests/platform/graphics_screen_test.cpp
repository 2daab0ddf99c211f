// Drawing services: the line's stepping and clipping, the circle's points,
// aspect and arcs, the fill's borders, numbers and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <limits>

#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::Bench;
using Pixels = std::set<std::pair<int, int>>;

Pixels drawnBy(auto draw) {
    Bench b;
    b.p.screen.enterGraphicsMode();
    draw(b.p.screen);
    return b.pixelsOf(15);
}

// The pixels of an open curve with only one neighbour in the set: its two ends.
Pixels endsOf(Pixels const& curve) {
    Pixels ends;
    for (auto [x, y] : curve) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx != 0 || dy != 0) && curve.count({x + dx, y + dy})) ++neighbours;
        if (neighbours == 1) ends.insert({x, y});
    }
    return ends;
}

TEST(Rounding, CoordinatesGoToTheNearestPixelTiesToEven) {
    struct Case { float in; long out; };
    for (Case c : {Case{230.5f, 230}, {231.5f, 232}, {0.5f, 0}, {1.5f, 2}, {-0.5f, 0}, {-1.5f, -2},
                   {229.998f, 230}, {2.49f, 2}, {2.51f, 3}})
        EXPECT_EQ(roundToPixel(c.in), c.out) << c.in;
    EXPECT_FALSE(roundToPixel(std::numeric_limits<float>::quiet_NaN()).has_value());
    Bench b;
    b.p.screen.setPixel({230.5f, 10.5f}, 4);
    EXPECT_EQ(b.at(230, 10), 4);
}

TEST(DrawLine, StepsFromTheLeftEndAlongTheLargerExtent) {
    // (0,0)-(4,1): offset floor(i/4 + 3/4) moves to row 1 from i = 1.
    EXPECT_EQ(drawnBy([](auto& s) { s.drawLine({0, 0}, {4, 1}, 15); }),
              (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    // The same line given from its right end draws the same pixels.
    EXPECT_EQ(drawnBy([](auto& s) { s.drawLine({4, 1}, {0, 0}, 15); }),
              (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    // Steep and rising to the right: x moves floor(i*1/4 + 3/4).
    EXPECT_EQ(drawnBy([](auto& s) { s.drawLine({10, 10}, {11, 6}, 15); }),
              (Pixels{{10, 10}, {11, 9}, {11, 8}, {11, 7}, {11, 6}}));
    // (0,0)-(8,3): offsets floor(3i/8 + 3/4) = 0,1,1,1,2,2,3,3,3.
    EXPECT_EQ(drawnBy([](auto& s) { s.drawLine({0, 0}, {8, 3}, 15); }),
              (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 3}}));
    EXPECT_EQ(drawnBy([](auto& s) { s.drawLine({5, 5}, {5, 5}, 15); }), (Pixels{{5, 5}}));
}

TEST(DrawLine, BoxesAndFilledBoxesIncludeTheirCorners) {
    Pixels const box = drawnBy([](auto& s) { s.drawLine({10, 20}, {13, 22}, 15, LineShape::box); });
    EXPECT_EQ(box.size(), 10u);
    EXPECT_TRUE(box.count({10, 20}) && box.count({13, 22}) && !box.count({11, 21}));
    Pixels const filled = drawnBy([](auto& s) { s.drawLine({13, 22}, {10, 20}, 15, LineShape::filledBox); });
    EXPECT_EQ(filled.size(), 12u);
}

TEST(DrawLine, EndsOffThePageMoveAlongTheLineToTheEdge) {
    // The ground strip's corner 640, 480 lies one past the page.
    Pixels const ground = drawnBy([](auto& s) { s.drawLine({24, 475}, {640, 480}, 15, LineShape::filledBox); });
    EXPECT_EQ(ground.size(), static_cast<std::size_t>((639 - 24 + 1) * 5));
    // From (630, 0) to (650, 10): the far end moves to x 639, y 4.5 -> 4 (ties to even).
    Pixels const line = drawnBy([](auto& s) { s.drawLine({630, 0}, {650, 10}, 15); });
    EXPECT_TRUE(line.count({630, 0}));
    EXPECT_TRUE(line.count({639, 4}));
    EXPECT_EQ(line.size(), 10u);
    // Wholly off the page: nothing.
    EXPECT_TRUE(drawnBy([](auto& s) { s.drawLine({-10, -5}, {-1, -20}, 15); }).empty());
    // A plane's tail fin entering from the left edge.
    Pixels const fin = drawnBy([](auto& s) { s.drawLine({-15, 35}, {-5, 45}, 15); });
    EXPECT_TRUE(fin.empty());
    Pixels const entering = drawnBy([](auto& s) { s.drawLine({-5, 35}, {5, 45}, 15); });
    EXPECT_TRUE(entering.count({0, 40}));
    EXPECT_TRUE(entering.count({5, 45}));
    EXPECT_EQ(entering.size(), 6u);
}

TEST(DrawCircle, MidpointStepsSetEightSymmetricPoints) {
    Pixels const r2 = drawnBy([](auto& s) { s.drawCircle({100, 100}, 2, 15); });
    EXPECT_EQ(r2, (Pixels{{102, 100}, {98, 100}, {100, 102}, {100, 98}, {102, 101}, {102, 99}, {98, 101},
                          {98, 99}, {101, 102}, {101, 98}, {99, 102}, {99, 98}}));
    EXPECT_EQ(drawnBy([](auto& s) { s.drawCircle({50, 50}, 0, 15); }), (Pixels{{50, 50}}));
    // The radius goes to the nearest integer too: 2.5 draws the circle of 2.
    EXPECT_EQ(drawnBy([](auto& s) { s.drawCircle({100, 100}, 2.5f, 15); }), r2);
}

TEST(DrawCircle, AspectScalesOneAxisAndKeepsTheEllipseSymmetric) {
    struct Case { float radius; float aspect; int halfWidth; int halfHeight; };
    // The plane's body 20 across and 5 up and down; the explosion's first and
    // last rings; the letter v's loop 1 across and 2 up and down.
    for (Case c : {Case{20, 0.25f, 20, 5}, {34, 0.5f, 34, 17}, {71, 0.5f, 71, 36}, {2, 2.0f, 1, 2}, {9, 0.4f, 9, 4}}) {
        Pixels const e = drawnBy([&](auto& s) { s.drawCircle({320, 240}, c.radius, 15, {.aspect = c.aspect}); });
        int minX = 999, maxX = -1, minY = 999, maxY = -1;
        for (auto [x, y] : e) {
            minX = std::min(minX, x); maxX = std::max(maxX, x);
            minY = std::min(minY, y); maxY = std::max(maxY, y);
            EXPECT_TRUE(e.count({640 - x, 480 - y})) << "not symmetric at " << x << "," << y;
        }
        EXPECT_EQ(maxX - 320, c.halfWidth) << c.radius << " " << c.aspect;
        EXPECT_EQ(320 - minX, c.halfWidth);
        EXPECT_EQ(maxY - 240, c.halfHeight) << c.radius << " " << c.aspect;
        EXPECT_EQ(240 - minY, c.halfHeight);
    }
}

TEST(DrawCircle, ArcsRunAnticlockwiseBetweenTheirEndPoints) {
    struct Case {
        PixelPoint centre; float radius; float start; float end;
        std::pair<int, int> from, to, through;
    };
    // The title picture's arcs.
    Case const cases[] = {
        {{604, 270}, 30, 4.535556f, 1.744444f, {599, 300}, {599, 240}, {634, 270}},  // nose, through angle 0
        {{550, 250}, 50, 0.2093333f, 1.57f, {599, 240}, {550, 200}, {585, 214}},
        {{270, 448}, 10, 3.14f, 6.105556f, {260, 448}, {280, 450}, {270, 458}},       // wing tip
        {{454, 198}, 7, 6.105556f, 3.314445f, {461, 199}, {447, 199}, {454, 191}},   // dome, over the top
        {{292, 0}, 212, 3.471445f, 4.361111f, {92, 69}, {219, 199}, {142, 150}},     // front edge of the fin
    };
    for (Case const& c : cases) {
        Pixels const arc = drawnBy([&](auto& s) { s.drawCircle(c.centre, c.radius, 15, {.start = c.start, .end = c.end}); });
        EXPECT_EQ(endsOf(arc), (Pixels{c.from, c.to})) << "arc about " << c.centre.x << "," << c.centre.y;
        EXPECT_TRUE(arc.count(c.through)) << "arc about " << c.centre.x << "," << c.centre.y;
    }
}

TEST(FloodFill, PaintsUpToTheBorderAndNoFurther) {
    Bench b;
    auto& s = b.p.screen;
    s.enterGraphicsMode();
    s.drawCircle({100, 100}, 20, 2);
    s.floodFill({100, 100}, 8, 2);
    EXPECT_EQ(b.at(100, 100), 8);
    EXPECT_EQ(b.at(119, 100), 8);
    EXPECT_EQ(b.at(121, 100), 0);  // outside the outline
    EXPECT_EQ(b.at(120, 100), 2);  // the border itself stays
    EXPECT_EQ(b.at(0, 0), 0);
    // A seed of the border colour does nothing.
    s.floodFill({120, 100}, 4, 2);
    EXPECT_EQ(b.countColour(4), 0);
    // Off the page: nothing.
    s.floodFill({-1, 5}, 4, 2);
    s.floodFill({640, 5}, 4, 2);
    EXPECT_EQ(b.countColour(4), 0);
}

TEST(FloodFill, WithBorderEqualToPaintItFillsTheWholeOpenPage) {
    Bench b;
    b.p.screen.enterGraphicsMode();
    b.p.screen.floodFill({100, 300}, 3, 3);
    EXPECT_EQ(b.countColour(3), kScreenWidth * kScreenHeight);
}

TEST(FloodFill, AReachesOverhangsBackwards) {
    // A U-shaped border: seeded in the right arm, the fill must turn down and
    // come back up the left arm.
    Bench b;
    auto& s = b.p.screen;
    s.drawLine({10, 10}, {10, 50}, 2);
    s.drawLine({10, 50}, {50, 50}, 2);
    s.drawLine({50, 50}, {50, 10}, 2);
    s.drawLine({10, 10}, {50, 10}, 2);
    s.drawLine({30, 10}, {30, 40}, 2);
    s.floodFill({40, 20}, 5, 2);
    EXPECT_EQ(b.at(20, 20), 5);
    EXPECT_EQ(b.at(30, 45), 5);
    EXPECT_EQ(b.at(5, 5), 0);
}

TEST(FloodFill, ARunWhosePaintingChangedNothingIsNotSearchedOn) {
    Bench b;
    auto& s = b.p.screen;
    // A region already of the paint colour stops the fill at once, even though
    // unpainted pixels lie beyond it.
    s.drawLine({0, 100}, {639, 100}, 4);
    s.floodFill({10, 100}, 4, 6);
    EXPECT_EQ(b.countColour(4), 640);
    // A full row of the paint colour between two open areas: the fill seeded
    // above paints the upper area and then finds the row unchanged.
    s.floodFill({10, 50}, 4, 6);
    EXPECT_EQ(b.at(10, 0), 4);
    EXPECT_EQ(b.at(10, 99), 4);
    EXPECT_EQ(b.at(10, 101), 0);
}

TEST(Text, PrintNumberFormsItsDigitsAsTheProgramShowsThem) {
    struct Case { float value; char const* shown; };
    for (Case c : {Case{200, " 200 "}, {1.5f, " 1.5 "}, {0.5f, " .5 "}, {0, " 0 "}, {-2.5f, "-2.5 "},
                   {12, " 12 "}, {0.1f, " .1 "}, {123.456f, " 123.456 "}, {1234567, " 1234567 "},
                   {-0.25f, "-.25 "}, {999, " 999 "}}) {
        testing::CallLog log;
        Bench b;
        b.p.machine().setCallObserver(&log);
        b.p.screen.printNumber(c.value);
        ASSERT_EQ(log.calls.size(), 2u);
        EXPECT_EQ(log.calls[1].text, c.shown) << c.value;
        EXPECT_EQ(b.p.screen.cursor().row, 2);  // the number ends its line
        EXPECT_EQ(b.p.screen.cursor().column, 1);
    }
}

TEST(Text, EachCharacterRepaintsItsWholeCell) {
    Bench b;
    auto& s = b.p.screen;
    s.enterGraphicsMode();
    s.drawLine({0, 0}, {639, 479}, 9, LineShape::filledBox);
    s.setForeground(14);
    s.moveCursor(2, 3);
    s.printText("Ж"_cp866, LineEnd::stay);
    int yellow = 0, black = 0;
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 24; ++x) {
            if (b.at(x, y) == 14) ++yellow;
            else if (b.at(x, y) == 0) ++black;
        }
    EXPECT_GT(yellow, 10);
    EXPECT_EQ(yellow + black, 128);
    EXPECT_EQ(b.at(15, 16), 9);
    EXPECT_EQ(b.at(24, 16), 9);
    EXPECT_EQ(s.cursor().column, 4);
    EXPECT_EQ(s.cursor().row, 2);
    // A space leaves its cell black.
    s.moveCursor(2, 3);
    s.printText(" "_cp866);
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 24; ++x) EXPECT_EQ(b.at(x, y), 0);
}

TEST(Text, ModeAndClearKeepTheirState) {
    Bench b;
    auto& s = b.p.screen;
    s.enterGraphicsMode();
    EXPECT_EQ(s.foreground(), 15);
    s.setForeground(4);
    s.setPixel({5, 5});
    s.enterGraphicsMode();  // changes nothing the second time
    EXPECT_EQ(s.foreground(), 4);
    EXPECT_EQ(b.at(5, 5), 4);
    s.moveCursor(7, 9);
    s.clearScreen();
    EXPECT_EQ(b.at(5, 5), 0);
    EXPECT_EQ(s.foreground(), 4);
    EXPECT_EQ(s.cursor().row, 1);
    EXPECT_EQ(s.cursor().column, 1);
}

// Arguments no lesson passes: NaN, infinities, enormous sizes, colours outside
// 0-15. Each call is skipped (the page stays black) or clipped to what lies on
// the page; none writes anywhere else.
TEST(Robustness, ArgumentsNoLessonPassesAreClippedOrSkipped) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    using Draw = std::function<void(GraphicsScreen&)>;
    using Where = std::function<bool(int, int)>;
    auto const anywhere = [](int, int) { return true; };
    struct Case {
        char const* what;
        Draw draw;
        std::size_t pixels;  // of colour 15 afterwards
        Where where;         // where each of them must lie
    };
    Case const cases[] = {
        {"line from NaN", [&](auto& s) { s.drawLine({nan, 0}, {10, 10}, 15); }, 0, anywhere},
        {"line between infinities: the diagonal on the page",
         [&](auto& s) { s.drawLine({-inf, -inf}, {inf, inf}, 15); }, 480, [](int x, int y) { return x == y; }},
        {"line far beyond both sides: the whole row",
         [&](auto& s) { s.drawLine({-1e30f, 240}, {1e30f, 240}, 15); }, 640, [](int, int y) { return y == 240; }},
        {"line in colour 99", [&](auto& s) { s.drawLine({0, 0}, {10, 10}, 99); }, 0, anywhere},
        {"box in colour -7", [&](auto& s) { s.drawLine({0, 0}, {10, 10}, -7, LineShape::filledBox); }, 0, anywhere},
        {"circle of radius 3e6", [&](auto& s) { s.drawCircle({320, 240}, 3e6f, 15); }, 0, anywhere},
        {"circle of infinite radius", [&](auto& s) { s.drawCircle({320, 240}, inf, 15); }, 0, anywhere},
        {"circle of negative radius", [&](auto& s) { s.drawCircle({320, 240}, -5, 15); }, 0, anywhere},
        {"circle at NaN", [&](auto& s) { s.drawCircle({nan, 240}, 10, 15); }, 0, anywhere},
        {"arc from NaN", [&](auto& s) { s.drawCircle({320, 240}, 10, 15, {.start = nan, .end = 1}); }, 0, anywhere},
        {"aspect 1e30 flattens the width: the vertical diameter",
         [&](auto& s) { s.drawCircle({320, 240}, 10, 15, {.aspect = 1e30f}); }, 21,
         [](int x, int y) { return x == 320 && y >= 230 && y <= 250; }},
        {"aspect -3 flattens the height: the horizontal diameter",
         [&](auto& s) { s.drawCircle({320, 240}, 10, 15, {.aspect = -3}); }, 21,
         [](int x, int y) { return y == 240 && x >= 310 && x <= 330; }},
        // Both angles are held at a whole turn: the arc shrinks to its one point at angle 0.
        {"arc between angles far beyond a turn stays on its circle",
         [&](auto& s) { s.drawCircle({320, 240}, 10, 15, {.start = -100, .end = 1e9f}); }, 1,
         [](int x, int y) {
             int const d2 = (x - 320) * (x - 320) + (y - 240) * (y - 240);
             return d2 >= 81 && d2 <= 121;
         }},
        {"fill from NaN", [&](auto& s) { s.floodFill({nan, 1}, 15, 15); }, 0, anywhere},
        {"fill far off the page", [&](auto& s) { s.floodFill({1e20f, 1e20f}, 15, 15); }, 0, anywhere},
        {"fill in colour 44", [&](auto& s) { s.floodFill({5, 5}, 44, 3); }, 0, anywhere},
        {"fill up to colour 44", [&](auto& s) { s.floodFill({5, 5}, 15, 44); }, 0, anywhere},
        {"pixel at infinity", [&](auto& s) { s.setPixel({inf, 5}, 15); }, 0, anywhere},
        {"pixel in colour 16", [&](auto& s) { s.setPixel({5, 5}, 16); }, 0, anywhere},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.p.screen.enterGraphicsMode();
        c.draw(b.p.screen);
        Pixels const lit = b.pixelsOf(15);
        EXPECT_EQ(lit.size(), c.pixels);
        for (auto [x, y] : lit) EXPECT_TRUE(c.where(x, y)) << x << "," << y;
        EXPECT_EQ(b.pixelsOf(0).size() + lit.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    }
}

TEST(Robustness, TextArgumentsNoLessonPassesAreClampedOrKept) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    Bench b;
    auto& s = b.p.screen;
    s.enterGraphicsMode();
    testing::CallLog log;
    b.p.machine().setCallObserver(&log);
    s.setForeground(1000);
    EXPECT_EQ(s.foreground(), 15);  // a colour outside 0-15 leaves the one in force
    s.setForeground(-1);
    EXPECT_EQ(s.foreground(), 15);
    s.moveCursor(-5, 1000);
    EXPECT_EQ(s.cursor().row, 1);
    EXPECT_EQ(s.cursor().column, 80);
    // The last cell of row 1, then the cursor wraps and the line ends.
    s.printText("x"_cp866);
    EXPECT_TRUE(testing::textStands(s.page(), 1, 80, "x"_cp866, 15));
    EXPECT_EQ(s.cursor().row, 3);
    EXPECT_EQ(s.cursor().column, 1);
    s.printNumber(nan);
    s.printNumber(-inf);
    s.printNumber(3e38f);
    EXPECT_EQ(log.printed(), (std::vector<std::string>{"x", " NaN ", "-Inf ", " 3E+38 "}));
    EXPECT_TRUE(testing::textStands(s.page(), 5, 1, " 3E+38 ", 15));
    // Printing past row 30 scrolls the page rather than writing beyond it: the
    // last text stands on row 29 and row 30 is empty.
    for (int i = 0; i < 40; ++i) s.printText(i % 2 == 0 ? "abc"_cp866 : "xyz"_cp866);
    EXPECT_EQ(s.cursor().row, 30);
    EXPECT_EQ(s.cursor().column, 1);
    EXPECT_TRUE(testing::textStands(s.page(), 29, 1, "xyz", 15));
    EXPECT_TRUE(testing::textStands(s.page(), 28, 1, "abc", 15));
    EXPECT_EQ(testing::cellColours(s.page(), 30, 1), std::set<int>{0});
}

}  // namespace
}  // namespace pl
