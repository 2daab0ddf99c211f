// screen_keys_test.cpp -- where the window puts its on-screen keys for every
// wait at several window sizes, and what a press on them or on the picture gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backends/headless/key_script.hpp"
#include "backends/window/screen_keys.hpp"
#include "support/spelled.hpp"

namespace pl::sdl {
namespace {

WaitHint const kWaits[] = {WaitHint::title(), WaitHint::menu(2), WaitHint::speedEntry(0), WaitHint::speedEntry(3),
                           WaitHint::screenEnd()};

bool overlap(KeyBox const& a, int x, int y, int w, int h) {
    return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

using testing::spelled;

TEST(ScreenKeys, InTheBarsApartFromThePictureElseAStripOverItsBottom) {
    struct Size {
        int width, height, unit;
        bool strip;
    };
    Size const sizes[] = {
        {1000, 480, 1, false},  // bars beside the picture
        {1920, 1080, 1, false},
        {640, 800, 1, false},   // bars above and below it
        {2000, 960, 2, false},  // HiDPI: 48 desktop pixels are 96 output pixels
        {640, 480, 1, true},    // the picture fills the window
        {1280, 960, 1, true},
        {800, 600, 1, true},
    };
    for (Size const& s : sizes) {
        PictureFit const fit = fitPicture(s.width, s.height, ScaleMode::fill);
        for (WaitHint const wait : kWaits) {
            std::string const what = std::to_string(s.width) + "x" + std::to_string(s.height) + " wait " +
                                     std::to_string(static_cast<int>(wait.kind));
            KeysLayout const layout = layoutKeys(s.width, s.height, fit, wait, s.unit, true);
            EXPECT_EQ(layout.strip, s.strip) << what;
            // Every key of the wait, plus the box that hides them where they stand in a bar.
            EXPECT_EQ(layout.boxes.size(), screenKeysFor(wait).size() + (s.strip ? 0u : 1u)) << what;
            for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
                KeyBox const& b = layout.boxes[i];
                EXPECT_GE(b.width, 48 * s.unit) << what;
                EXPECT_GE(b.height, 48 * s.unit) << what;
                EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.width <= s.width && b.y + b.height <= s.height) << what;
                if (s.strip) {  // over the picture's lower part
                    EXPECT_TRUE(b.x >= fit.x && b.x + b.width <= fit.x + fit.width) << what;
                    EXPECT_GE(b.y, fit.y + fit.height / 2) << what;
                } else {
                    EXPECT_FALSE(overlap(b, fit.x, fit.y, fit.width, fit.height)) << what;
                }
                for (std::size_t j = i + 1; j < layout.boxes.size(); ++j)
                    EXPECT_FALSE(overlap(b, layout.boxes[j].x, layout.boxes[j].y, layout.boxes[j].width,
                                         layout.boxes[j].height))
                        << what;
            }
        }
        EXPECT_TRUE(layoutKeys(s.width, s.height, fit, WaitHint::busy(), s.unit, true).boxes.empty());
    }
}

TEST(ScreenKeys, APressOnAKeyOrOnThePicture) {
    PictureFit const fit = fitPicture(1000, 480, ScaleMode::fill);
    ASSERT_EQ(fit.x, 180);
    ASSERT_EQ(fit.width, 640);
    WaitHint const pad = WaitHint::speedEntry(1);
    KeysLayout const layout = layoutKeys(1000, 480, fit, pad, 1, true);
    for (KeyBox const& b : layout.boxes) {
        PointerOutcome const o = pointerAt(layout, true, fit, pad, b.x + b.width / 2, b.y + b.height / 2);
        if (b.key) {
            EXPECT_EQ(spelled(o.keys), spelled(keysForScreenKey(pad, *b.key)));
        }
        EXPECT_EQ(o.hide, !b.key);
        // Hidden keys take no press; the bar under them is no picture.
        EXPECT_TRUE(pointerAt(layout, false, fit, pad, b.x + 1, b.y + 1).keys.empty());
    }
    // The picture's corner pixels are the page's, by the tap rule.
    WaitHint const menu = WaitHint::menu(1);
    KeysLayout const menuKeys = layoutKeys(1000, 480, fit, menu, 1, true);
    EXPECT_EQ(spelled(pointerAt(menuKeys, true, fit, menu, 180 + 300, 120).keys), "down enter");
    EXPECT_EQ(spelled(pointerAt(menuKeys, true, fit, menu, 180 + 183, 120).keys), "");
    EXPECT_EQ(spelled(pointerAt(menuKeys, true, fit, menu, 180 + 184, 120).keys), "down enter");
    EXPECT_EQ(spelled(pointerAt(menuKeys, true, fit, WaitHint::title(), 180, 0).keys), "space");
    EXPECT_EQ(spelled(pointerAt(menuKeys, true, fit, WaitHint::title(), 179, 0).keys), "");
    EXPECT_EQ(spelled(pointerAt(menuKeys, true, fit, WaitHint::title(), 819, 479).keys), "space");
    // Scaled: 1280x960 shows each page pixel as 2x2.
    PictureFit const twice = fitPicture(1280, 960, ScaleMode::fill);
    KeysLayout const none;
    EXPECT_EQ(spelled(pointerAt(none, false, twice, menu, 2 * 300 + 1, 2 * 260 + 1).keys), "up enter");
    EXPECT_EQ(spelled(pointerAt(none, false, twice, WaitHint::screenEnd(), 1279, 959).keys), "esc");
}

// The strip comes with a press and goes a few seconds after the last; a press
// on the picture while it is down is a tap on the picture.
TEST(ScreenKeys, TheStripComesAndGoes) {
    PictureFit const fit = fitPicture(640, 480, ScaleMode::fill);
    WaitHint const end = WaitHint::screenEnd();
    ScreenKeys keys;
    keys.start(false);
    KeysLayout const layout = layoutKeys(640, 480, fit, end, 1, true);
    ASSERT_TRUE(layout.strip);
    ASSERT_EQ(layout.boxes.size(), 1u);
    KeyBox const box = layout.boxes[0];
    WallTime const second = 1'000'000'000;
    EXPECT_FALSE(keys.needsFrame(WaitHint::busy(), 0));
    // Not shown yet: the press lands on the picture (Esc) and brings the strip up.
    EXPECT_EQ(spelled(keys.pressed(box.x + 1, box.y + 1, fit, 640, 480, end, 1, 10 * second)), "esc");
    EXPECT_TRUE(keys.needsFrame(end, 11 * second));
    EXPECT_EQ(spelled(keys.pressed(box.x + 1, box.y + 1, fit, 640, 480, end, 1, 12 * second)), "esc");
    // Shown: the press is the key's own (also Esc, here); elsewhere on the
    // picture it is the picture's, unless page taps are not taken now.
    EXPECT_EQ(spelled(keys.pressed(10, 10, fit, 640, 480, end, 1, 13 * second, false)), "");
    EXPECT_EQ(spelled(keys.pressed(box.x + 1, box.y + 1, fit, 640, 480, end, 1, 13 * second, false)), "esc");
}

// A press that brings a faded strip back counts as the key it lands on: the
// first digit of a speed typed after a pause is not lost.
TEST(ScreenKeys, ATapThatBringsTheStripBackIsTheKeysToo) {
    PictureFit const fit = fitPicture(640, 480, ScaleMode::fill);
    WaitHint const entry = WaitHint::speedEntry(0);
    ScreenKeys keys;
    keys.start(false);
    KeysLayout const layout = layoutKeys(640, 480, fit, entry, 1, true);
    ASSERT_TRUE(layout.strip);
    auto const boxOf = [&](ScreenKey key) {
        return *std::find_if(layout.boxes.begin(), layout.boxes.end(), [&](KeyBox const& b) { return b.key == key; });
    };
    KeyBox const two = boxOf(ScreenKey::digit2), zero = boxOf(ScreenKey::digit0);
    WallTime const second = 1'000'000'000;
    // Never seen: the press is the picture's, which takes no typing.
    EXPECT_EQ(spelled(keys.pressed(two.x + 1, two.y + 1, fit, 640, 480, entry, 1, 10 * second)), "");
    // Long after the strip went, the press is still the key's.
    WallTime const later = 10 * second + ScreenKeys::kStripTime + 5 * second;
    EXPECT_FALSE(keys.nextChange(later));
    EXPECT_EQ(spelled(keys.pressed(two.x + 1, two.y + 1, fit, 640, 480, entry, 1, later)), "2");
    EXPECT_EQ(spelled(keys.pressed(zero.x + 1, zero.y + 1, fit, 640, 480, WaitHint::speedEntry(1), 1, later + second)), "0");
}

// With the classroom, a try's end offers "Ещё попытка" after "В меню", and a
// press on it gives the next try's keys once.
TEST(ScreenKeys, TheClassroomsNextTryKey) {
    Classroom classroom;
    ScreenKeys keys(&classroom);
    keys.start(true);
    PictureFit const fit = fitPicture(1000, 480, ScaleMode::fill);
    WaitHint const end = WaitHint::screenEnd();
    classroom.tryMade({"200", 200.0f, true});
    classroom.observe(end);
    EXPECT_TRUE(keys.needsFrame(end, 0));
    KeysLayout const layout = layoutKeys(1000, 480, fit, classroom.offer(end), 1, true);
    ASSERT_EQ(layout.boxes.size(), 3u);  // "В меню", "Ещё попытка", hide
    KeyBox const next = layout.boxes[1];
    ASSERT_EQ(next.key, ScreenKey::nextTry);
    EXPECT_EQ(spelled(keys.pressed(next.x + 1, next.y + 1, fit, 1000, 480, end, 1, 0)), "esc down enter");
    EXPECT_EQ(layoutKeys(1000, 480, fit, classroom.offer(end), 1, true).boxes.size(), 2u)
        << "the key went with the try it was for";
}

}  // namespace
}  // namespace pl::sdl
