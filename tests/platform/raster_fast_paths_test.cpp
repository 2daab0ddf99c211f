// The drawing's short cuts against the long way round: rounding in single
// precision against the wide path, lines whose ends lie on the page against
// clipping at the edges, the stepping without division against the stepping
// rule written out, at the page's edges and at degenerate lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/raster.hpp"
#include "platform/rounding.hpp"

namespace pl {
namespace {

TEST(RasterFastPaths, SinglePrecisionRoundingMatchesTheWidePath) {
    float const inf = std::numeric_limits<float>::infinity();
    float const far = static_cast<float>(kFarAway);
    std::vector<float> values = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, 230.5f, 231.5f, 639.5f, 479.5f,
                                 -0.49999997f, 0.49999997f, 8388607.5f, -8388607.5f, 8388608.0f, 16777216.0f,
                                 far, -far, std::nextafter(far, inf), std::nextafter(-far, -inf),
                                 std::nextafter(far, 0.0f), std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(), std::numeric_limits<float>::denorm_min(),
                                 inf, -inf};
    // Every float of some bit patterns: all magnitudes, halves included.
    std::mt19937 rng(7);
    for (int i = 0; i < 1'000'000; ++i) values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    for (int i = -2000; i <= 2000; ++i) values.push_back(static_cast<float>(i) * 0.25f);
    for (float v : values) {
        auto const fast = roundToPixel(v);
        auto const wide = roundToPixel(static_cast<long double>(v));
        ASSERT_EQ(fast, wide) << v;
    }
    EXPECT_FALSE(roundToPixel(std::numeric_limits<float>::quiet_NaN()).has_value());
}

// The stepping rule as it reads, with a division per pixel: from the end with
// the smaller x, step i = 0..M along the larger extent M moves the other
// coordinate floor(i*m/M + 3/4), that is floor((4*i*m + 3*M) / (4*M)).
long ruleLine(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour) {
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    long const dx = x1 - x0, dy = y1 - y0, ady = dy < 0 ? -dy : dy;
    long const major = std::max(dx, ady), minor = std::min(dx, ady);
    long const ySign = dy < 0 ? -1 : 1;
    for (long i = 0; i <= major; ++i) {
        long const offset = major == 0 ? 0 : (4 * i * minor + 3 * major) / (4 * major);
        long const x = dx >= ady ? x0 + i : x0 + offset;
        long const y = dx >= ady ? y0 + ySign * offset : y0 + ySign * i;
        page.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = colour;
    }
    return major + 1;
}

struct Segment {
    long x0, y0, x1, y1;
};

// Segments that meet the new branches: single points, along rows and columns,
// on the page's four edges and corners, diagonals, every direction about a
// point, one end just off the page, and random ones reaching past the page.
std::vector<Segment> segments() {
    std::vector<Segment> out;
    long const right = kScreenWidth - 1, bottom = kScreenHeight - 1;
    for (long y : {0L, bottom})
        for (long x : {0L, right}) out.push_back({x, y, x, y});
    out.push_back({0, 0, right, 0});
    out.push_back({right, bottom, 0, bottom});
    out.push_back({0, 0, 0, bottom});
    out.push_back({right, bottom, right, 0});
    out.push_back({0, 0, right, bottom});
    out.push_back({0, bottom, right, 0});
    out.push_back({right, 0, 0, bottom});
    for (long y = -1; y <= kScreenHeight; y += 1) {
        out.push_back({0, y, right, y});
        out.push_back({-1, y, 5, y});
        out.push_back({right - 5, y, kScreenWidth, y});
        out.push_back({0, y, right, bottom - y});
    }
    for (long x = -1; x <= kScreenWidth; ++x) {
        out.push_back({x, 0, x, bottom});
        out.push_back({x, -1, x, 5});
        out.push_back({x, bottom - 5, x, kScreenHeight});
        out.push_back({x, 0, right - x, bottom});
    }
    for (long dy = -12; dy <= 12; ++dy)
        for (long dx = -12; dx <= 12; ++dx) {
            out.push_back({320, 240, 320 + dx, 240 + dy});
            out.push_back({0, 0, dx, dy});                      // about a corner: ends off the page too
            out.push_back({right, bottom, right + dx, bottom + dy});
        }
    std::mt19937 rng(11);
    std::uniform_int_distribution<long> x(-40, kScreenWidth + 40), y(-40, kScreenHeight + 40);
    std::uniform_int_distribution<long> onX(0, right), onY(0, bottom);
    for (int i = 0; i < 20000; ++i) {
        out.push_back({x(rng), y(rng), x(rng), y(rng)});
        out.push_back({onX(rng), onY(rng), onX(rng), onY(rng)});
    }
    return out;
}

TEST(RasterFastPaths, ClippingOfEndsOnThePageMatchesTheEdges) {
    for (Segment const s : segments()) {
        Segment fast = s, edges = s;
        bool const kept = raster::clipLine(fast.x0, fast.y0, fast.x1, fast.y1);
        bool const keptByEdges = raster::clipLineToEdges(edges.x0, edges.y0, edges.x1, edges.y1);
        SCOPED_TRACE(::testing::Message() << s.x0 << "," << s.y0 << " - " << s.x1 << "," << s.y1);
        ASSERT_EQ(kept, keptByEdges);
        if (!kept) continue;
        ASSERT_EQ(fast.x0, edges.x0);
        ASSERT_EQ(fast.y0, edges.y0);
        ASSERT_EQ(fast.x1, edges.x1);
        ASSERT_EQ(fast.y1, edges.y1);
    }
}

TEST(RasterFastPaths, LinesMatchTheSteppingRuleAfterClippingAtTheEdges) {
    auto drawn = std::make_unique<FrameBuffer>();
    auto expected = std::make_unique<FrameBuffer>();
    int n = 0;
    for (Segment const s : segments()) {
        // A fresh colour each time, so that a pixel set twice or missed shows.
        auto const colour = static_cast<std::uint8_t>(1 + n++ % 15);
        long const pixels = raster::drawLine(*drawn, s.x0, s.y0, s.x1, s.y1, colour);
        Segment e = s;
        long const rulePixels =
            raster::clipLineToEdges(e.x0, e.y0, e.x1, e.y1) ? ruleLine(*expected, e.x0, e.y0, e.x1, e.y1, colour) : 0;
        SCOPED_TRACE(::testing::Message() << s.x0 << "," << s.y0 << " - " << s.x1 << "," << s.y1);
        ASSERT_EQ(pixels, rulePixels);
        // The rows the line spans each time, the whole page now and then: a
        // stray pixel stays on the page in the colour of the line that set it.
        std::size_t from = 0, to = drawn->pixels.size();
        if (rulePixels > 0 && n % 100 != 0) {
            from = static_cast<std::size_t>(std::min(e.y0, e.y1) * kScreenWidth);
            to = static_cast<std::size_t>((std::max(e.y0, e.y1) + 1) * kScreenWidth);
        }
        ASSERT_TRUE(std::memcmp(drawn->pixels.data() + from, expected->pixels.data() + from, to - from) == 0);
    }
    ASSERT_TRUE(std::memcmp(drawn->pixels.data(), expected->pixels.data(), drawn->pixels.size()) == 0);
}

TEST(RasterFastPaths, SteppingMatchesTheRuleInEveryDirectionAndLength) {
    // From one point to every point of a square about it, lengths 0 to 40,
    // each line in a colour of its own over the ones before.
    auto drawn = std::make_unique<FrameBuffer>();
    auto expected = std::make_unique<FrameBuffer>();
    int n = 0;
    for (long y = 200; y <= 280; ++y)
        for (long x = 280; x <= 360; ++x) {
            auto const colour = static_cast<std::uint8_t>(1 + n++ % 15);
            ASSERT_EQ(raster::steppedLine(*drawn, 320, 240, x, y, colour), ruleLine(*expected, 320, 240, x, y, colour));
            ASSERT_TRUE(std::memcmp(drawn->pixels.data(), expected->pixels.data(), drawn->pixels.size()) == 0)
                << "to " << x << "," << y;
        }
}


TEST(RasterFastPaths, CirclesAtThePageEdgesMatchTheSameCircleInsideThePage) {
    // A circle within the page sets its points unclipped; the same circle
    // about a centre near an edge clips each point. Moved back to the page's
    // middle, the pixels it keeps must be those of the whole one there.
    CircleShape const shapes[] = {
        {}, {.aspect = 0.5f}, {.aspect = 0.25f}, {.aspect = 2.0f},
        {.start = 4.535556f, .end = 1.744444f}, {.start = 0.2093333f, .end = 1.57f}, {.start = 3.14f},
    };
    auto page = std::make_unique<FrameBuffer>();
    auto middle = std::make_unique<FrameBuffer>();
    long const mx = 320, my = 240;
    long const right = kScreenWidth - 1, bottom = kScreenHeight - 1;
    for (CircleShape const& shape : shapes)
        for (long r : {0L, 1L, 2L, 5L, 17L, 60L}) {
            ASSERT_TRUE(raster::drawCircle(*middle, mx, my, r, 5, shape).has_value());
            for (long cx : {-r - 1, -r, 0L, r - 1, r, mx, right - r, right - r + 1, right + r})
                for (long cy : {-r - 1, -r, 0L, r - 1, r, my, bottom - r, bottom - r + 1, bottom + r}) {
                    SCOPED_TRACE(::testing::Message() << "radius " << r << " about " << cx << "," << cy << ", aspect "
                                                      << shape.aspect << (shape.start ? ", an arc" : ""));
                    auto const steps = raster::drawCircle(*page, cx, cy, r, 5, shape);
                    long const count = std::count(page->pixels.begin(), page->pixels.end(), 5);
                    long kept = 0;
                    for (long y = my - r; y <= my + r; ++y)
                        for (long x = mx - r; x <= mx + r; ++x) {
                            long const px = x - mx + cx, py = y - my + cy;
                            if (px < 0 || px > right || py < 0 || py > bottom) continue;
                            ASSERT_EQ(page->at(static_cast<int>(px), static_cast<int>(py)),
                                      middle->at(static_cast<int>(x), static_cast<int>(y)))
                                << "at " << px << "," << py;
                            kept += page->at(static_cast<int>(px), static_cast<int>(py)) == 5;
                        }
                    ASSERT_EQ(count, kept);  // nothing set elsewhere
                    // Steps are counted whenever anything of the circle can be on the page.
                    if (count > 0) {
                        ASSERT_TRUE(steps.has_value());
                        ASSERT_EQ(*steps, *raster::drawCircle(*middle, mx, my, r, 5, shape));
                    }
                    page->pixels.fill(0);
                }
            middle->pixels.fill(0);
        }
}

}  // namespace
}  // namespace pl
