// The flood fill against a plain reference fill on many random pages: the same
// pixels, and the same program time (which counts the pixels of every run the
// fill paints).
//
// The reference works on the runs of the page as it was before the fill: a run
// is a stretch of one row between border pixels (or the page's edges). The
// seed's run is painted if some pixel of it is not yet of the paint colour; so
// is every run that lies in the row above or below a painted run and shares a
// column with it. A run whose pixels were all of the paint colour already is
// left as it is and leads nowhere. Painting never moves a border: when the
// paint is the border colour, a painted run only becomes part of the border
// between runs that are already apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::Bench;

struct Filled {
    std::unique_ptr<FrameBuffer> page;
    std::uint64_t painted = 0;
};

Filled referenceFill(FrameBuffer const& before, int seedX, int seedY, std::uint8_t paint, std::uint8_t border) {
    Filled out{std::make_unique<FrameBuffer>(before), 0};
    if (seedX < 0 || seedX >= kScreenWidth || seedY < 0 || seedY >= kScreenHeight) return out;
    if (before.at(seedX, seedY) == border) return out;

    struct Run {
        int y, left, right;
        bool allPaint;
    };
    std::vector<Run> runs;
    std::vector<int> runAt(static_cast<std::size_t>(kScreenWidth * kScreenHeight), -1);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth;) {
            if (before.at(x, y) == border) {
                ++x;
                continue;
            }
            Run run{y, x, x, true};
            for (; x < kScreenWidth && before.at(x, y) != border; ++x) {
                run.right = x;
                run.allPaint = run.allPaint && before.at(x, y) == paint;
                runAt[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<int>(runs.size());
            }
            runs.push_back(run);
        }
    }

    std::vector<bool> seen(runs.size(), false);
    std::deque<int> toSearch;
    auto visit = [&](int id) {
        if (id < 0 || seen[static_cast<std::size_t>(id)]) return;
        seen[static_cast<std::size_t>(id)] = true;
        if (runs[static_cast<std::size_t>(id)].allPaint) return;
        toSearch.push_back(id);
    };
    visit(runAt[static_cast<std::size_t>(seedY * kScreenWidth + seedX)]);
    while (!toSearch.empty()) {
        Run const run = runs[static_cast<std::size_t>(toSearch.front())];
        toSearch.pop_front();
        for (int x = run.left; x <= run.right; ++x) {
            out.page->pixels[static_cast<std::size_t>(run.y * kScreenWidth + x)] = paint;
            ++out.painted;
        }
        for (int y : {run.y - 1, run.y + 1}) {
            if (y < 0 || y >= kScreenHeight) continue;
            for (int x = run.left; x <= run.right; ++x) visit(runAt[static_cast<std::size_t>(y * kScreenWidth + x)]);
        }
    }
    return out;
}

// Random pages of the kinds a fill meets and a few it never does: bands of
// open rows (the whole-row stretches the fill sweeps), open rows with a stray
// pixel of another colour or of the paint colour, rows already wholly of the
// paint colour, rows with a few border pixels, noise, whole border rows, and
// outlines drawn with the services.
class PageMaker {
public:
    explicit PageMaker(std::uint32_t seed) : m_rng(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    void make(Bench& b, std::uint8_t paint, std::uint8_t border) {
        FrameBuffer& page = b.p.machine().page();
        std::uint8_t const colours[] = {paint, static_cast<std::uint8_t>(below(16)), static_cast<std::uint8_t>(below(16)),
                                        border};
        // The colours of open areas: anything but the border, the paint often.
        auto open = [&] {
            std::uint8_t c = colours[below(3)];
            return c == border ? static_cast<std::uint8_t>((border + 1) % 16) : c;
        };
        // Some pages are open but for stray pixels: the fill covers them whole
        // or nearly.
        bool const openPage = chance(0.15);
        for (int y = 0; y < kScreenHeight;) {
            int const band = 1 + (chance(0.3) ? below(3) : below(120));
            int const kind = openPage ? below(2) : below(7);
            std::uint8_t const base = open();
            for (int end = std::min(kScreenHeight, y + band); y < end; ++y) {
                std::uint8_t* row = page.pixels.data() + y * kScreenWidth;
                std::memset(row, base, kScreenWidth);
                switch (kind) {
                case 0:  // open
                    break;
                case 1:  // open with stray pixels, often at the row's ends
                    for (int n = below(3); n >= 0; --n) {
                        int const x = chance(0.3) ? (chance(0.5) ? 0 : kScreenWidth - 1) : below(kScreenWidth);
                        row[x] = open();
                    }
                    break;
                case 2:  // a few border pixels
                    for (int n = below(5); n >= 0; --n) row[below(kScreenWidth)] = border;
                    break;
                case 3:  // noise of runs, borders among them
                    for (int x = 0; x < kScreenWidth;) {
                        int const length = 1 + below(chance(0.5) ? 4 : 40);
                        std::uint8_t const c = chance(0.35) ? border : open();
                        for (int i = 0; i < length && x < kScreenWidth; ++i) row[x++] = c;
                    }
                    break;
                case 4:  // a whole border row, now and then
                    if (chance(0.2)) std::memset(row, border, kScreenWidth);
                    break;
                case 5:  // the paint colour, but for one pixel somewhere or none
                    std::memset(row, paint == border ? open() : paint, kScreenWidth);
                    if (chance(0.5)) row[chance(0.3) ? kScreenWidth - 1 : below(kScreenWidth)] = open();
                    break;
                default:  // vertical walls with gaps
                    for (int x = below(80); x < kScreenWidth; x += 1 + below(120))
                        if (!chance(0.1)) row[x] = border;
                    break;
                }
            }
        }
        // Closed and nearly closed outlines in the border colour.
        if (openPage) {
            if (chance(0.5)) page.pixels[static_cast<std::size_t>(below(kScreenWidth * kScreenHeight))] = border;
            return;
        }
        auto& s = b.p.screen;
        for (int n = below(6); n > 0; --n) {
            PixelPoint const centre{static_cast<float>(below(700) - 30), static_cast<float>(below(540) - 30)};
            switch (below(3)) {
            case 0:
                s.drawCircle(centre, static_cast<float>(1 + below(200)), border, {.aspect = chance(0.5) ? 1.0f : 0.5f});
                break;
            case 1:
                s.drawLine(centre, {static_cast<float>(below(700) - 30), static_cast<float>(below(540) - 30)}, border,
                           LineShape::box);
                break;
            default:
                s.drawLine(centre, {static_cast<float>(below(700) - 30), static_cast<float>(below(540) - 30)}, border);
                break;
            }
        }
    }

private:
    std::mt19937 m_rng;
};

TEST(FloodFillReference, RandomPagesGetThePixelsAndProgramTimeOfTheReferenceFill) {
    constexpr int kPages = 2500;
    int sweptWholePages = 0;
    for (int i = 0; i < kPages; ++i) {
        PageMaker maker(static_cast<std::uint32_t>(i) * 2654435761u + 12345u);
        auto const paint = static_cast<std::uint8_t>(maker.below(16));
        auto const border = maker.chance(0.15) ? paint : static_cast<std::uint8_t>(maker.below(16));
        Bench b;
        maker.make(b, paint, border);
        // Seeds mostly on the page, some on its edges, a few off it.
        int sx = maker.below(kScreenWidth), sy = maker.below(kScreenHeight);
        if (maker.chance(0.1)) sy = maker.chance(0.5) ? 0 : kScreenHeight - 1;
        if (maker.chance(0.02)) sx = maker.chance(0.5) ? -1 : kScreenWidth;

        FrameBuffer const& page = b.p.screen.page();
        Filled const expected = referenceFill(page, sx, sy, paint, border);
        ProgramTime const start = b.p.machine().now();
        b.p.screen.floodFill({static_cast<float>(sx), static_cast<float>(sy)}, paint, border);
        ProgramTime const spent = b.p.machine().now() - start;
        if (expected.painted == static_cast<std::uint64_t>(kScreenWidth) * kScreenHeight) ++sweptWholePages;

        SCOPED_TRACE(::testing::Message() << "page " << i << ", seed " << sx << "," << sy << ", paint "
                                        << int{paint} << ", border " << int{border});
        ASSERT_EQ(spent, kServiceCosts.fillCall + kServiceCosts.fillPixel * expected.painted);
        if (std::memcmp(page.pixels.data(), expected.page->pixels.data(), page.pixels.size()) != 0) {
            for (std::size_t at = 0; at < page.pixels.size(); ++at)
                ASSERT_EQ(page.pixels[at], expected.page->pixels[at])
                    << "first difference at " << at % kScreenWidth << "," << at / kScreenWidth;
        }
    }
    std::printf("  %d of %d pages filled whole\n", sweptWholePages, kPages);
    // The pages include some the fill covers whole.
    EXPECT_GT(sweptWholePages, 0);
}

TEST(FloodFillReference, HandMadePagesAtTheEdgesOfTheSweep) {
    // Each page: open rows of colour 1 with the listed changes; paint 4, border 2.
    struct Change {
        int x, y;
        std::uint8_t colour;
    };
    struct Case {
        char const* what;
        std::vector<Change> changes;
        int seedX, seedY;
    };
    std::vector<Case> cases = {
        {"an open page", {}, 320, 240},
        {"seeded in the top row", {}, 5, 0},
        {"seeded in the bottom row", {}, 639, 479},
        {"a border pixel ends the sweep above", {{0, 100, 2}}, 10, 200},
        {"a border pixel at a row's last column", {{639, 300, 2}}, 10, 200},
        {"a border pixel at the page's last pixel", {{639, 479, 2}}, 10, 0},
        {"a border pixel at the page's first pixel", {{0, 0, 2}}, 10, 479},
    };
    // A row already of the paint colour stops the sweep; one pixel not of it
    // (at either end of the row) lets it through.
    Case stop{"a painted row stops the sweep", {}, 10, 10};
    Case through{"a painted row but for its last pixel", {}, 10, 10};
    Case throughFirst{"a painted row but for its first pixel", {}, 10, 10};
    for (int x = 0; x < kScreenWidth; ++x) {
        stop.changes.push_back({x, 200, 4});
        through.changes.push_back({x, 200, static_cast<std::uint8_t>(x == kScreenWidth - 1 ? 1 : 4)});
        throughFirst.changes.push_back({x, 200, static_cast<std::uint8_t>(x == 0 ? 1 : 4)});
    }
    cases.push_back(stop);
    cases.push_back(through);
    cases.push_back(throughFirst);
    for (Case const& c : cases) {
        Bench b;
        FrameBuffer& page = b.p.machine().page();
        page.pixels.fill(1);
        for (Change const& ch : c.changes) page.pixels[static_cast<std::size_t>(ch.y * kScreenWidth + ch.x)] = ch.colour;
        Filled const expected = referenceFill(page, c.seedX, c.seedY, 4, 2);
        ProgramTime const start = b.p.machine().now();
        b.p.screen.floodFill({static_cast<float>(c.seedX), static_cast<float>(c.seedY)}, 4, 2);
        EXPECT_EQ(b.p.machine().now() - start, kServiceCosts.fillCall + kServiceCosts.fillPixel * expected.painted)
            << c.what;
        EXPECT_TRUE(std::memcmp(page.pixels.data(), expected.page->pixels.data(), page.pixels.size()) == 0) << c.what;
    }
}

}  // namespace
}  // namespace pl
