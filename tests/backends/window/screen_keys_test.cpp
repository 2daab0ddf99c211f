// screen_keys_test.cpp -- where the window puts its on-screen keys for every
// wait at several window sizes, and what a press on them or on the picture gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "backends/headless/key_script.hpp"
#include "backends/window/badge.hpp"
#include "backends/window/screen_keys.hpp"
#include "platform/utf8.hpp"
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
        {1280, 1024, 1, true},  // bars of 32 above and below, too low for a finger
    };
    std::vector<ScreenKey> const own = {ScreenKey::tries, ScreenKey::readouts};
    for (Size const& s : sizes) {
        PictureFit const fit = fitPicture(s.width, s.height, ScaleMode::fill);
        for (WaitHint const wait : kWaits) {
            std::string const what = std::to_string(s.width) + "x" + std::to_string(s.height) + " wait " +
                                     std::to_string(static_cast<int>(wait.kind));
            // The wait's keys and the window's own where it offers them.
            KeyOffer const offer = withWindowKeys(offerFor(wait), wait, own);
            KeysLayout const layout = layoutKeys(s.width, s.height, fit, offer, s.unit, true);
            EXPECT_EQ(layout.strip, s.strip) << what;
            // Every key offered, then the box that hides them.
            ASSERT_EQ(layout.boxes.size(), offer.keys.size() + 1) << what;
            EXPECT_FALSE(layout.boxes.back().key) << what;
            for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
                KeyBox const& b = layout.boxes[i];
                EXPECT_GE(b.width, 48 * s.unit) << what;
                EXPECT_GE(b.height, 48 * s.unit) << what;
                EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.width <= s.width && b.y + b.height <= s.height) << what;
                EXPECT_TRUE(b.x >= layout.room.x && b.y >= layout.room.y && b.x + b.width <= layout.room.x + layout.room.width &&
                            b.y + b.height <= layout.room.y + layout.room.height)
                    << what << ": outside the keys' room";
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
            // A strip's rows as even as they go: a row holds at most one key more than another.
            if (s.strip) {
                std::map<int, int> rows;
                for (KeyBox const& b : layout.boxes) ++rows[b.y];
                auto const [fewest, most] = std::minmax_element(rows.begin(), rows.end(), [](auto const& a, auto const& b) {
                    return a.second < b.second;
                });
                EXPECT_LE(most->second - fewest->second, 1) << what;
            }
        }
        EXPECT_TRUE(layoutKeys(s.width, s.height, fit, WaitHint::busy(), s.unit, true).boxes.empty());
    }
}

// Every key's label drawn for the window has ink in each of its characters'
// cells (a character the font leaves blank would leave a key without a name).
TEST(ScreenKeys, EveryLabelIsDrawnInkInEveryCell) {
    for (int k = 0; k < kScreenKeyCount; ++k) {
        std::string_view const label = screenKeyLabel(static_cast<ScreenKey>(k));
        std::u32string text;
        for (std::size_t at = 0; at < label.size();) text += decodeUtf8(label, at).value_or(U'?');
        BadgeImage const image = drawBadge(text, 15, 1, 1);
        ASSERT_EQ(image.width, static_cast<int>(text.size()) * 8 + 8) << label;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == U' ') continue;
            int ink = 0;
            for (int y = 0; y < image.height; ++y)
                for (int x = 4 + static_cast<int>(i) * 8; x < 12 + static_cast<int>(i) * 8; ++x)
                    ink += image.pixels[static_cast<std::size_t>(y * image.width + x)] == 15;
            EXPECT_GT(ink, 0) << "the " << i << "th character of \"" << label << "\" is blank";
        }
    }
}

// The window's own keys stand in the menu and at a screen's end, after the
// lesson's (and the next try's), and never in the speed entry, on the title or
// in the experiment.
TEST(ScreenKeys, TheWindowsOwnKeysStandInTheMenuAndAtAScreensEnd) {
    std::vector<ScreenKey> const own = {ScreenKey::tries, ScreenKey::readouts};
    auto const keysOf = [&](WaitHint wait) {
        std::string names;
        for (OfferedKey const& k : withWindowKeys(offerFor(wait), wait, own).keys)
            names += std::string(names.empty() ? "" : " ") + std::string(screenKeyName(k.key));
        return names;
    };
    EXPECT_EQ(keysOf(WaitHint::menu(2)), "up down choose tries readouts");
    EXPECT_EQ(keysOf(WaitHint::screenEnd()), "menu tries readouts");
    EXPECT_EQ(keysOf(WaitHint::title()), "next");
    EXPECT_EQ(keysOf(WaitHint::speedEntry(1)), "1 2 3 4 5 6 7 8 9 0 . enter");
    EXPECT_EQ(keysOf(WaitHint::experiment(-1)), "back");
    EXPECT_EQ(keysOf(WaitHint::busy()), "");
    EXPECT_EQ(screenKeyLabel(ScreenKey::tries), "Попытки");
    EXPECT_EQ(screenKeyLabel(ScreenKey::readouts), "В метрах");
    EXPECT_EQ(screenKeyCommand(ScreenKey::tries), TeacherCommand::toggleTries);
    EXPECT_EQ(screenKeyCommand(ScreenKey::readouts), TeacherCommand::toggleReadouts);
    for (ScreenKey const key : {ScreenKey::toMenu, ScreenKey::digit0, ScreenKey::nextTry})
        EXPECT_EQ(screenKeyCommand(key), TeacherCommand::none) << screenKeyName(key);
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

// Once a pointer has been used the strip stands at every wait, however long
// it waits; it goes only while the lesson works and when "Скрыть" is pressed,
// and the next press brings it back. A press on the picture away from the
// keys is a tap on the picture.
TEST(ScreenKeys, TheStripStandsWhileTheLessonWaitsAndGoesWithTheHideBox) {
    PictureFit const fit = fitPicture(640, 480, ScaleMode::fill);
    WaitHint const end = WaitHint::screenEnd();
    ScreenKeys keys;
    keys.start(false);
    KeysLayout const layout = layoutKeys(640, 480, fit, end, 1, true);
    ASSERT_TRUE(layout.strip);
    ASSERT_EQ(layout.boxes.size(), 2u);  // "В меню", "Скрыть"
    KeyBox const menu = layout.boxes[0], hide = layout.boxes[1];
    auto const shown = [&](WaitHint wait) { return !keys.shownLayout(fit, 640, 480, wait, 1).boxes.empty(); };
    EXPECT_FALSE(keys.needsFrame(WaitHint::busy()));
    EXPECT_FALSE(shown(end));
    // Not shown yet: the press lands on the picture (Esc) and brings the strip up.
    EXPECT_EQ(spelled(keys.pressed(menu.x + 1, menu.y + 1, fit, 640, 480, end, 1).keys), "esc");
    EXPECT_TRUE(keys.needsFrame(end));
    EXPECT_TRUE(shown(end));
    EXPECT_FALSE(shown(WaitHint::busy())) << "no keys while the lesson works";
    EXPECT_TRUE(shown(WaitHint::menu(1))) << "the next wait has its keys without a press";
    // Shown: the press is the key's own (also Esc, here); elsewhere on the
    // picture it is the picture's, unless page taps are not taken now.
    EXPECT_EQ(spelled(keys.pressed(10, 10, fit, 640, 480, end, 1, false).keys), "");
    EXPECT_EQ(spelled(keys.pressed(menu.x + 1, menu.y + 1, fit, 640, 480, end, 1, false).keys), "esc");
    // "Скрыть" takes the strip away until the next press; where it stood, that press only brings it back.
    EXPECT_EQ(spelled(keys.pressed(hide.x + 1, hide.y + 1, fit, 640, 480, end, 1).keys), "");
    EXPECT_FALSE(shown(end));
    EXPECT_FALSE(shown(WaitHint::menu(1))) << "hidden keys stay hidden at the next wait";
    EXPECT_EQ(spelled(keys.pressed(hide.x + 1, hide.y + 1, fit, 640, 480, end, 1).keys), "");
    EXPECT_TRUE(shown(end));
    keys.pressed(hide.x + 1, hide.y + 1, fit, 640, 480, end, 1);
    EXPECT_EQ(spelled(keys.pressed(10, 10, fit, 640, 480, end, 1).keys), "esc") << "a tap on the picture, as ever";
    EXPECT_TRUE(shown(end));
}

// A press that brings a hidden strip back counts as the key it lands on: the
// first digit of a speed typed after "Скрыть" is not lost.
TEST(ScreenKeys, ATapThatBringsTheStripBackIsTheKeysToo) {
    PictureFit const fit = fitPicture(640, 480, ScaleMode::fill);
    WaitHint const entry = WaitHint::speedEntry(0);
    ScreenKeys keys;
    keys.start(false);
    KeysLayout const layout = layoutKeys(640, 480, fit, entry, 1, true);
    ASSERT_TRUE(layout.strip);
    auto const boxOf = [&](std::optional<ScreenKey> key) {
        return *std::find_if(layout.boxes.begin(), layout.boxes.end(), [&](KeyBox const& b) { return b.key == key; });
    };
    KeyBox const two = boxOf(ScreenKey::digit2), zero = boxOf(ScreenKey::digit0), hide = boxOf(std::nullopt);
    // Never seen: the press is the picture's, which takes no typing.
    EXPECT_EQ(spelled(keys.pressed(two.x + 1, two.y + 1, fit, 640, 480, entry, 1).keys), "");
    EXPECT_EQ(spelled(keys.pressed(hide.x + 1, hide.y + 1, fit, 640, 480, entry, 1).keys), "");
    EXPECT_TRUE(keys.shownLayout(fit, 640, 480, entry, 1).boxes.empty());
    // Hidden, the press is still the key's.
    EXPECT_EQ(spelled(keys.pressed(two.x + 1, two.y + 1, fit, 640, 480, entry, 1).keys), "2");
    EXPECT_FALSE(keys.shownLayout(fit, 640, 480, entry, 1).boxes.empty());
    EXPECT_EQ(spelled(keys.pressed(zero.x + 1, zero.y + 1, fit, 640, 480, WaitHint::speedEntry(1), 1).keys), "0");
}

// With the classroom, a try's end offers "Ещё попытка" after "В меню", and a
// press on it gives the next try's keys once; the window's own keys after it
// give the teacher's commands and no key.
TEST(ScreenKeys, TheClassroomsNextTryKeyAndTheWindowsOwn) {
    Classroom classroom;
    ScreenKeys keys(&classroom);
    keys.start(true);
    keys.setOwnKeys({ScreenKey::tries, ScreenKey::readouts});
    WaitHint const end = WaitHint::screenEnd();
    classroom.tryMade({"200", 200.0f, true});
    classroom.observe(end);
    EXPECT_TRUE(keys.needsFrame(end));
    for (auto const& [width, height] : {std::pair{1000, 480}, std::pair{640, 480}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        PictureFit const fit = fitPicture(width, height, ScaleMode::fill);
        KeysLayout const layout = keys.shownLayout(fit, width, height, end, 1);
        ASSERT_EQ(layout.boxes.size(), 5u);  // "В меню", "Ещё попытка", "Попытки", "В метрах", "Скрыть"
        EXPECT_EQ(layout.boxes[1].key, ScreenKey::nextTry);
        for (auto const& [box, command] : {std::pair{layout.boxes[2], TeacherCommand::toggleTries},
                                          std::pair{layout.boxes[3], TeacherCommand::toggleReadouts}}) {
            KeysPress const press = keys.pressed(box.x + 1, box.y + 1, fit, width, height, end, 1);
            EXPECT_EQ(press.command, command);
            EXPECT_TRUE(press.keys.empty());
        }
    }
    PictureFit const fit = fitPicture(1000, 480, ScaleMode::fill);
    KeyBox const next = keys.shownLayout(fit, 1000, 480, end, 1).boxes[1];
    KeysPress const press = keys.pressed(next.x + 1, next.y + 1, fit, 1000, 480, end, 1);
    EXPECT_EQ(spelled(press.keys), "esc down enter");
    EXPECT_EQ(press.command, TeacherCommand::none);
    EXPECT_EQ(keys.shownLayout(fit, 1000, 480, end, 1).boxes.size(), 4u) << "the key went with the try it was for";
}

}  // namespace
}  // namespace pl::sdl
