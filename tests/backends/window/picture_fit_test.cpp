// The scaling rule: where the page stands on screens of common sizes, and which
// parts of the scaled picture a change of page rows must draw again.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/machine.hpp"
#include "backends/window/picture.hpp"
#include "backends/window/picture_fit.hpp"

namespace pl::sdl {
namespace {

struct FitCase {
    int outputWidth, outputHeight;
    ScaleMode mode;
    int x, y, width, height, factor;
};

TEST(PictureFit, FillsTheLargest4By3AreaOrTakesTheLargestWholeFactor) {
    constexpr auto fill = ScaleMode::fill;
    constexpr auto whole = ScaleMode::whole;
    FitCase const cases[] = {
        {640, 480, fill, 0, 0, 640, 480, 1},          {640, 480, whole, 0, 0, 640, 480, 1},
        {800, 600, fill, 0, 0, 800, 600, 2},          {800, 600, whole, 80, 60, 640, 480, 1},
        {1024, 768, fill, 0, 0, 1024, 768, 2},        {1024, 768, whole, 192, 144, 640, 480, 1},
        {1280, 800, fill, 106, 0, 1067, 800, 2},      {1280, 800, whole, 320, 160, 640, 480, 1},
        {1366, 768, fill, 171, 0, 1024, 768, 2},      {1366, 768, whole, 363, 144, 640, 480, 1},
        {1920, 1080, fill, 240, 0, 1440, 1080, 3},    {1920, 1080, whole, 320, 60, 1280, 960, 2},
        {3840, 2160, fill, 480, 0, 2880, 2160, 5},    {3840, 2160, whole, 640, 120, 2560, 1920, 4},
        {1280, 960, fill, 0, 0, 1280, 960, 2},        {1280, 1024, fill, 0, 32, 1280, 960, 2},
        // Taller than 4:3, and smaller than the page: even whole-number scaling
        // then shrinks the picture rather than cut it off.
        {1080, 1920, fill, 0, 555, 1080, 810, 2},     {320, 200, fill, 26, 0, 267, 200, 1},
        {320, 200, whole, 26, 0, 267, 200, 1},
    };
    for (FitCase const& c : cases) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight) +
                     (c.mode == fill ? " fill" : " whole"));
        PictureFit const fit = fitPicture(c.outputWidth, c.outputHeight, c.mode);
        EXPECT_EQ(fit.x, c.x);
        EXPECT_EQ(fit.y, c.y);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
        EXPECT_EQ(fit.factor, c.factor);
        // The picture is inside the output, centred, and enlarged no less than it is shown.
        EXPECT_LE(fit.x + fit.width, c.outputWidth);
        EXPECT_LE(fit.y + fit.height, c.outputHeight);
        EXPECT_LE(std::abs((c.outputWidth - fit.width) - 2 * fit.x), 1);
        EXPECT_GE(fit.enlargedWidth(), fit.width);
        EXPECT_GE(fit.enlargedHeight(), fit.height);
        EXPECT_EQ(fit.exact(), fit.width == 640 * fit.factor && fit.height == 480 * fit.factor);
    }
}

// The enlarged rows a linear reduction reads for picture row j: the two around
// the point it samples.
std::pair<int, int> rowsRead(PictureFit const& fit, int j) {
    double const ratio = static_cast<double>(fit.enlargedHeight()) / fit.height;
    int const below = static_cast<int>(std::floor((j + 0.5) * ratio - 0.5));
    return {std::max(below, 0), std::min(below + 1, fit.enlargedHeight() - 1)};
}

TEST(PictureFit, ARedrawCoversEveryPictureRowTheChangeReachesAndReadsOnlyWithinItsPart) {
    for (auto [w, h] : {std::pair{800, 600}, {1024, 768}, {1280, 800}, {1366, 768}, {1920, 1080}, {3840, 2160},
                        {1000, 700}, {1280, 960}}) {
        PictureFit const fit = fitPicture(w, h, ScaleMode::fill);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        for (RowSpan const changed : {RowSpan{0, 1}, RowSpan{10, 2}, RowSpan{50, 37}, RowSpan{479, 1}, RowSpan{0, 480}}) {
            Redraw const redraw = redrawFor(fit, {changed});
            ASSERT_EQ(redraw.enlarged.size(), 1u);
            EXPECT_EQ(redraw.enlarged[0], (RowSpan{changed.first * fit.factor, changed.count * fit.factor}));
            auto covered = [&](int j) {
                for (RowSpan const s : redraw.picture)
                    if (j >= s.first && j < s.end()) return true;
                return false;
            };
            for (int j = 0; j < fit.height; ++j) {
                if (fit.exact()) {
                    EXPECT_EQ(covered(j), j / fit.factor >= changed.first && j / fit.factor < changed.end()) << j;
                    continue;
                }
                auto const [a, b] = rowsRead(fit, j);
                bool const reaches = (a >= redraw.enlarged[0].first && a < redraw.enlarged[0].end()) ||
                                     (b >= redraw.enlarged[0].first && b < redraw.enlarged[0].end());
                if (reaches) {
                    EXPECT_TRUE(covered(j)) << "picture row " << j;
                }
            }
            if (fit.exact()) continue;
            for (RowSpan const s : redraw.picture) {
                RowSpan const from = reducedFrom(fit, s);
                EXPECT_EQ(static_cast<long long>(from.count) * fit.height,
                          static_cast<long long>(s.count) * fit.enlargedHeight());  // the same ratio as the whole
                for (int j = s.first; j < s.end(); ++j) {
                    auto const [a, b] = rowsRead(fit, j);
                    EXPECT_GE(a, from.first) << j;
                    EXPECT_LT(b, from.end()) << j;
                }
            }
        }
    }
}

// Each picture column (and row) reads the page pixels whose blocks lie around
// the point a linear reduction of the enlarged page samples, mixed by where
// the point lies; a change of page columns redraws exactly the picture
// columns that read one of them.
TEST(PictureFit, TheReductionReadsTheBlocksAroundEachSampledPointAndAChangeRedrawsExactlyItsReaders) {
    for (auto [w, h] : {std::pair{800, 600}, {1280, 800}, {1366, 768}, {1920, 1080}, {3840, 2160}, {1000, 700}}) {
        PictureFit const fit = fitPicture(w, h, ScaleMode::fill);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<ReductionTap> const taps = reductionTaps(fit.width, fit.factor, kScreenWidth);
        ASSERT_EQ(taps.size(), static_cast<std::size_t>(fit.width));
        double const ratio = static_cast<double>(fit.enlargedWidth()) / fit.width;
        for (int i = 0; i < fit.width; ++i) {
            double const point = std::max(0.0, (i + 0.5) * ratio - 0.5);
            int const left = std::min(static_cast<int>(point), fit.enlargedWidth() - 1);
            int const right = std::min(left + 1, fit.enlargedWidth() - 1);
            ReductionTap const tap = taps[static_cast<std::size_t>(i)];
            // The share of the right one, where the two enlarged columns lie in two blocks.
            double const share = left / fit.factor == right / fit.factor ? 0.0 : point - left;
            double const read = tap.first + tap.weight / 256.0;
            EXPECT_NEAR(read, left / fit.factor + share, 0.5 / 256 + 1e-9) << "picture column " << i;
        }
        for (auto [from, to] : {std::pair{0, 0}, {100, 299}, {320, 320}, {321, 322}, {639, 639}, {0, 639}}) {
            RowSpan const span = tapsReading(taps, from, to);
            for (int i = 0; i < fit.width; ++i) {
                ReductionTap const tap = taps[static_cast<std::size_t>(i)];
                bool const reads = (tap.first >= from && tap.first <= to) ||
                                   (tap.weight > 0 && tap.first + 1 >= from && tap.first + 1 <= to);
                EXPECT_EQ(i >= span.first && i < span.end(), reads) << "picture column " << i << " for " << from << "-" << to;
            }
        }
    }
}

TEST(PictureFit, RunsCloseTogetherAreMerged) {
    EXPECT_EQ(mergeRuns({{30, 2}, {0, 5}, {8, 1}, {33, 0}}, 3), (std::vector<RowSpan>{{0, 9}, {30, 2}}));
    EXPECT_EQ(mergeRuns({{0, 5}, {2, 10}}, 0), (std::vector<RowSpan>{{0, 12}}));
    EXPECT_TRUE(mergeRuns({}, 8).empty());
    // Boxes: rows as runs are, columns joined.
    EXPECT_EQ(mergeBoxes({{5, 30, 9, 31}, {100, 10, 110, 12}, {0, 14, 3, 14}}, 1),
              (std::vector<PixelBox>{{0, 10, 110, 14}, {5, 30, 9, 31}}));
}

// The readouts take the bar left of the picture where it holds 36 cells and
// 10 lines, else the bar above it, else a strip at the bottom edge; never
// the picture where a bar has room.
// The readouts take a bar beside or above the picture where one holds them,
// else a strip over the picture's bottom edge; wherever the on-screen keys
// stand (a bar beside the picture, one below it, a strip over its bottom
// edge) the readouts and the badge stand clear of them.
TEST(PictureFit, TheReadoutsStandInTheLeftBarTheTopBarOrAStripClearOfTheKeys) {
    BadgeImage const badge = drawBadge(U"КОНТРОЛЬНАЯ  без звука");
    struct Case {
        int width, height;
        std::optional<WaitHint> keys;  // the keys shown for this wait, if any
        bool strip;
        int x, y, factor;
    };
    WaitHint const menu = WaitHint::menu(1), entry = WaitHint::speedEntry(0);
    // A box is 8x16 cells inside 4 pixels of paper, each pixel `factor` wide: 10 lines are 168 high.
    Case const cases[] = {
        // bars of 560 beside a 1440x1080 picture: (560 - 8) / 8 = 69 cells at 1, 34 at 2
        {2560, 1080, std::nullopt, false, 0, 0, 1},
        {2560, 1080, entry, false, 0, 0, 1},
        // bars of 240, (240 - 8) / 8 = 29 cells: a strip the picture's width, 89 cells at 2, clear of the keys' bar
        {1920, 1080, std::nullopt, true, 240, 1080 - 2 * 168, 2},
        {1920, 1080, menu, true, 240, 1080 - 2 * 168, 2},
        {1000, 480, entry, true, 180, 480 - 168, 1},
        // a bar of 256 above the picture: 7 lines at 2, 15 at 1
        {1024, 1280, std::nullopt, false, 0, 0, 1},
        {1024, 1280, entry, false, 0, 0, 1},
        // bars of 160 above and below: the keys below, the readouts over the picture's bottom edge
        {640, 800, menu, true, 0, 640 - 168, 1},
        // no bar: the keys' strip at the bottom, the readouts on top of it
        {1024, 768, std::nullopt, true, 0, 768 - 168, 1},
        {1024, 768, menu, true, 0, 768 - 72 - 168, 1},
        {640, 480, std::nullopt, true, 0, 480 - 168, 1},
        {640, 480, menu, true, 0, 480 - 72 - 168, 1},    // one row of keys
        {640, 480, entry, true, 0, 480 - 136 - 168, 1},  // the pad's two
        // full screen at 1280x1024: bars of 32 hold neither; 79 cells at 2
        {1280, 1024, std::nullopt, true, 0, 992 - 2 * 168, 2},
        {1280, 1024, menu, true, 0, 992 - 72 - 2 * 168, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.keys ? " with keys" : ""));
        PictureFit const fit = fitPicture(c.width, c.height, ScaleMode::fill);
        std::optional<KeysRoom> keys;
        if (c.keys) {
            KeyOffer const offer = withWindowKeys(offerFor(*c.keys), *c.keys, {ScreenKey::tries, ScreenKey::readouts});
            keys = layoutKeys(c.width, c.height, fit, offer, 1, true).room;
        }
        ReadoutsRoom const room = readoutsRoom(c.width, c.height, fit, keys);
        EXPECT_EQ(room.strip, c.strip);
        EXPECT_EQ(room.x, c.x);
        EXPECT_EQ(room.y, c.y);
        EXPECT_EQ(room.factor, c.factor);
        EXPECT_GE(room.columns(), room.strip ? kReadoutsStripColumns : kReadoutsColumns);
        EXPECT_GE(room.rows(), kReadoutsRows);
        EXPECT_TRUE(room.x >= 0 && room.y >= 0 && room.x + room.width <= c.width && room.y + room.height <= c.height);
        // The badge at the output's top right corner, or the picture's where the keys stand in the first.
        std::vector<PlacedImage> const placed = placeOverlays(c.width, c.height, fit, {}, badge, keys);
        ASSERT_EQ(placed.size(), 1u);
        KeysRoom const badgeBox{placed[0].x, placed[0].y, badge.width * placed[0].scale, badge.height * placed[0].scale};
        EXPECT_TRUE(badgeBox.x >= 0 && badgeBox.y >= 0 && badgeBox.x + badgeBox.width <= c.width);
        EXPECT_TRUE(badgeBox.x + badgeBox.width == c.width - 4 * placed[0].scale ||
                    badgeBox.x + badgeBox.width == fit.x + fit.width - 4 * placed[0].scale);
        if (keys) {
            EXPECT_FALSE(keys->overlaps({room.x, room.y, room.width, room.height})) << "the readouts over the keys";
            EXPECT_FALSE(keys->overlaps(badgeBox)) << "the badge under the keys";
        }
        if (!room.strip) {  // wholly off the picture
            bool const beside = room.x + room.width <= fit.x, above = room.y + room.height <= fit.y;
            EXPECT_TRUE(beside || above);
        } else {  // over the picture alone
            EXPECT_TRUE(room.x >= fit.x && room.x + room.width <= fit.x + fit.width && room.y >= fit.y &&
                        room.y + room.height <= fit.y + fit.height);
        }
    }
}

}  // namespace
}  // namespace pl::sdl
