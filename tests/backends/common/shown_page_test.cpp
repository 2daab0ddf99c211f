// shown_page_test.cpp -- the shown-page tracker: which rows and which box of a
// page changed since it was last shown, from the services' own drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/platform.hpp"
#include "backends/common/shown_page.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::Bench;

std::vector<RowSpan> const kWholePage{{0, kScreenHeight}};

TEST(ShownPage, ShowsTheWholePageFirstAndAfterForgettingThenOnlyRowsThatChanged) {
    Bench b;
    b.p.screen.enterGraphicsMode();
    ShownPage shown;
    EXPECT_EQ(shown.showRows(b.p.screen.page()), kWholePage);
    EXPECT_TRUE(shown.showRows(b.p.screen.page()).empty());

    b.p.screen.drawLine({10, 100}, {300, 103}, 14);  // rows 100-103
    b.p.screen.setPixel({5, 200}, 9);
    EXPECT_EQ(shown.showRows(b.p.screen.page()), (std::vector<RowSpan>{{100, 4}, {200, 1}}));

    // Painted again in the colours it has: written, but not changed.
    b.p.screen.drawLine({10, 100}, {300, 103}, 14);
    b.p.screen.drawLine({0, 0}, {639, 479}, 0, LineShape::filledBox);  // clears everything but...
    b.p.screen.drawLine({10, 100}, {300, 103}, 14);
    b.p.screen.setPixel({5, 200}, 9);
    EXPECT_TRUE(shown.showRows(b.p.screen.page()).empty());

    shown.forget();
    EXPECT_EQ(shown.showRows(b.p.screen.page()), kWholePage);
    EXPECT_EQ(shown.shown().row(101)[100], b.p.screen.pixel(100, 101));
}

TEST(ShownPage, TheBoxHoldsExactlyThePixelsThatChanged) {
    Bench b;
    b.p.screen.enterGraphicsMode();
    ShownPage shown;
    EXPECT_EQ(shown.showBox(b.p.screen.page()), (PixelBox{0, 0, kScreenWidth - 1, kScreenHeight - 1}));
    EXPECT_EQ(shown.showBox(b.p.screen.page()), std::nullopt);
    b.p.screen.setPixel({30, 40}, 12);
    b.p.screen.setPixel({600, 41}, 12);
    b.p.screen.setPixel({200, 300}, 12);
    EXPECT_EQ(shown.showBox(b.p.screen.page()), (PixelBox{30, 40, 600, 300}));
    b.p.screen.printText("\x80\x81");  // two cells at the top left: glyph rows only
    std::optional<PixelBox> const box = shown.showBox(b.p.screen.page());
    ASSERT_TRUE(box.has_value());
    EXPECT_GE(box->left, 0);
    EXPECT_LE(box->right, 15);
    EXPECT_GE(box->top, 0);
    EXPECT_LE(box->bottom, 15);
}

// A copy of the page taken now and then (as the GIF recorder keeps frames)
// gives the tracker the same answers as the page itself.
TEST(ShownPage, CopiesOfThePageKeepWhatWasWritten) {
    Bench b;
    b.p.screen.enterGraphicsMode();
    ShownPage shown;
    shown.showRows(b.p.screen.page());
    b.p.screen.drawCircle({320, 240}, 50, 10);
    FrameBuffer const copy = b.p.screen.page();
    EXPECT_EQ(shown.showRows(copy), (std::vector<RowSpan>{{190, 101}}));
    EXPECT_TRUE(shown.showRows(b.p.screen.page()).empty());
    EXPECT_TRUE(copy.samePixels(b.p.screen.page()));
    b.p.screen.setPixel({0, 0}, 1);
    EXPECT_FALSE(copy.samePixels(b.p.screen.page()));
}

// The whole lesson, looked at every millisecond of program time: the tracker's
// rows, and its boxes of runs, are exactly the rows and columns that differ
// from a copy kept by comparing every pixel, so no drawing the lesson does is missed.
TEST(ShownPage, ThroughTheWholeLessonItsRowsAreTheRowsThatDiffer) {
    HeadlessBackend backend(parseKeyScript("space enter esc down enter 2 0 0 enter esc down enter 1 6 5 enter esc "
                                           "down down enter esc down down down enter esc up enter"));
    Platform p(backend);
    ShownPage shown, boxed;
    FrameBuffer copy;
    bool first = true;
    int looks = 0, changes = 0, mismatches = 0, boxMismatches = 0;
    backend.setPresenter(kTimeUnitsPerSecond / 1000, [&](Machine& machine) {
        FrameBuffer const& page = machine.page();
        std::vector<RowSpan> expected;
        std::vector<PixelBox> expectedBoxes;
        for (int y = 0; y < kScreenHeight; ++y) {
            int left = kScreenWidth, right = -1;
            for (int x = 0; x < kScreenWidth; ++x) {
                if (first || page.row(y)[x] != copy.row(y)[x]) {
                    left = std::min(left, x);
                    right = x;
                }
            }
            if (right < 0) continue;
            if (!expected.empty() && expected.back().end() == y) {
                ++expected.back().count;
                PixelBox& box = expectedBoxes.back();
                box = {std::min(box.left, left), box.top, std::max(box.right, right), y};
            } else {
                expected.push_back({y, 1});
                expectedBoxes.push_back({left, y, right, y});
            }
        }
        first = false;
        copy.pixels = page.pixels;
        ++looks;
        changes += !expected.empty();
        if (shown.showRows(page) != expected) ++mismatches;
        if (boxed.showRunBoxes(page) != expectedBoxes) ++boxMismatches;
    });
    backend.attach(p.machine());
    try {
        runProgram(p);
    } catch (ProgramStop const&) {
    }
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_GT(changes, 500);
    EXPECT_EQ(mismatches, 0) << "of " << looks << " looks";
    EXPECT_EQ(boxMismatches, 0) << "of " << looks << " looks";
}

}  // namespace
}  // namespace pl
