// window_taps_test.cpp -- the lesson's window on a private Xvfb server, worked
// with mouse clicks alone (xdotool): the title, the menu, the speed pad and a
// hit at 200, each page pixel for pixel the replay's, with the on-screen keys
// in the black bar beside the picture and never over it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "backends/window/picture_fit.hpp"
#include "backends/window/screen_keys.hpp"
#include "classroom/readouts_panel.hpp"
#include "platform/platform.hpp"
#include "support/lesson_process.hpp"
#include "support/x_server.hpp"

namespace pl::sdl {
namespace {

using pl::testing::replayPage;
using pl::testing::run;
using pl::testing::screenshot;
using pl::testing::Shot;
using Server = pl::testing::XServer;

std::uint32_t rgbOf(std::uint8_t colour) {
    Rgb const c = kPalette[colour & 15];
    return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// Pixels of the picture at (left, 0), one window pixel a page pixel, unlike
// the page, but for those in the areas `except`.
int unlike(Shot const& shot, int left, FrameBuffer const& page, std::vector<KeysRoom> const& except = {}) {
    if (shot.width < left + kScreenWidth || shot.height < kScreenHeight) return kScreenWidth * kScreenHeight;
    int n = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            bool const skipped = std::any_of(except.begin(), except.end(), [&](KeysRoom const& r) {
                return left + x >= r.x && left + x < r.x + r.width && y >= r.y && y < r.y + r.height;
            });
            n += !skipped && shot.at(left + x, y) != rgbOf(page.at(x, y));
        }
    return n;
}

using pl::testing::haveXTools;

// The lesson's window on the server, moved to its top left corner and sized.
class LessonWindow {
public:
    LessonWindow(Server const& server, int width, int height, std::vector<std::string> const& args = {})
        : m_xdotool("DISPLAY=" + server.display() + " timeout 20 xdotool "),
          m_child(pl::testing::startLesson({"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11",
                                            "SDL_AUDIODRIVER=dummy"},
                                           args)) {
        // Its first frame is on screen once the window is; the window may be
        // told viewable a moment later.
        if (!report().frameAfter(0, 40)) return;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_window.empty() && std::chrono::steady_clock::now() < deadline) {
            m_window = run(m_xdotool + "search --onlyvisible --class projectile-lesson 2>/dev/null");
            m_window = m_window.substr(0, m_window.find('\n'));
            if (m_window.empty()) report().frameAfter(report().frames(), 0.2);
        }
        if (m_window.empty()) return;
        run(m_xdotool + "windowmove --sync " + m_window + " 0 0 windowsize --sync " + m_window + " " +
            std::to_string(width) + " " + std::to_string(height));
    }
    ~LessonWindow() {
        kill(m_child->pid, SIGKILL);
        waitpid(m_child->pid, nullptr, 0);
    }
    std::string const& id() const { return m_window; }
    std::string said() const { return pl::testing::readFile(m_child->errFile); }
    pl::testing::Report& report() const { return m_child->report; }
    void keys(std::string const& names) const {
        run(m_xdotool + "windowfocus --sync " + m_window + " key --delay 150 " + names);
    }
    void click(int x, int y) const {
        run(m_xdotool + "mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1");
    }

private:
    std::string m_xdotool;
    std::unique_ptr<pl::testing::Child> m_child;
    std::string m_window;
};

// Shots of the window until `good` holds for one (the flight takes a few
// seconds of real time, more under load): a shot after each frame shown, or
// 0.2 s without one, for 40 s at the most.
template <typename Good>
Shot shotWhen(Server const& server, LessonWindow const& window, Good good) {
    Shot shot;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    for (;;) {
        std::uint64_t const frames = window.report().frames();
        shot = screenshot(server.display(), window.id());
        if (good(shot) || std::chrono::steady_clock::now() >= deadline) return shot;
        window.report().frameAfter(frames, 0.2);
    }
}

// Shots until the window's picture at (left, 0) is the replay's page for
// `keys` but in the areas `except`.
Shot shows(Server const& server, LessonWindow const& window, int left, std::string const& keys, char const* what,
           std::vector<KeysRoom> const& except = {}) {
    FrameBuffer const page = replayPage(keys);
    Shot const shot = shotWhen(server, window, [&](Shot const& s) { return unlike(s, left, page, except) == 0; });
    EXPECT_EQ(unlike(shot, left, page, except), 0)
        << what << ": the window's picture is not the replay's page for '" << keys << "'";
    return shot;
}

// The keys the window offers at `wait`: the wait's own, the next try's at a
// try's end, and the record's and the readouts' keys.
KeysLayout windowKeys(int width, int height, PictureFit const& fit, WaitHint wait, bool nextTry = false) {
    KeyOffer offer = offerFor(wait);
    if (nextTry) offer.keys.push_back({ScreenKey::nextTry, true});
    return layoutKeys(width, height, fit, withWindowKeys(offer, wait, {ScreenKey::tries, ScreenKey::readouts}), 1, true);
}

// Whether every box of the layout stands in the shot: its frame light blue,
// or dark grey for a key that does nothing now.
bool keysStand(Shot const& shot, KeysLayout const& layout) {
    return !layout.boxes.empty() && std::all_of(layout.boxes.begin(), layout.boxes.end(), [&](KeyBox const& b) {
        return shot.width > b.x + 1 && shot.height > b.y + 1 && shot.at(b.x + 1, b.y + 1) == rgbOf(b.active ? 9 : 8);
    });
}

TEST(WindowByClicks, TitleToAHitAt200WithTheMouseAlone) {
    if (!haveXTools()) GTEST_SKIP() << "no Xvfb, xdotool or import";
    Server server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    // A window wider than 4:3: the page at its own size with black bars beside it.
    constexpr int kWidth = 1000, kHeight = 480;
    LessonWindow const window(server, kWidth, kHeight);
    ASSERT_FALSE(window.id().empty()) << "no window appeared; the program said: " << window.said();
    PictureFit const fit = fitPicture(kWidth, kHeight, ScaleMode::fill);
    ASSERT_TRUE(fit.x == 180 && fit.width == kScreenWidth && fit.height == kScreenHeight);

    auto shows = [&](std::string const& keys, char const* what) {
        return pl::sdl::shows(server, window, fit.x, keys, what);
    };
    auto click = [&](int x, int y) { window.click(x, y); };
    auto clickKey = [&](WaitHint wait, ScreenKey key) {
        // At a try's end "Ещё попытка" stands with the wait's own keys.
        for (KeyBox const& b : windowKeys(kWidth, kHeight, fit, wait, wait.kind == WaitKind::screenEnd).boxes)
            if (b.key == key) return click(b.x + b.width / 2, b.y + b.height / 2);
        ADD_FAILURE() << "no box for " << screenKeyName(key);
    };

    shows("", "the title");
    click(fit.x + 320, 240);  // anywhere on the title picture
    Shot const menu = shows("space", "the menu");
    // The keys came up with the click, in the bar, in the keys' blue.
    KeysLayout const menuKeys = windowKeys(kWidth, kHeight, fit, WaitHint::menu(1));
    ASSERT_EQ(menuKeys.boxes.size(), 6u);  // up, down, choose, the record, the readouts, hide
    for (KeyBox const& b : menuKeys.boxes) {
        EXPECT_GE(b.x, fit.x + fit.width);
        EXPECT_EQ(menu.at(b.x + 3, b.y + 3), rgbOf(1)) << "no key drawn at (" << b.x << ", " << b.y << ")";
    }
    click(fit.x + 300, 120);  // the line of "КРАТКОЕ УСЛОВИЕ"
    shows("space down enter", "the speed entry");
    clickKey(WaitHint::speedEntry(0), ScreenKey::digit2);
    clickKey(WaitHint::speedEntry(1), ScreenKey::digit0);
    clickKey(WaitHint::speedEntry(2), ScreenKey::digit0);
    shows("space down enter 2 0 0", "the typed speed");
    clickKey(WaitHint::speedEntry(3), ScreenKey::enter);
    shows("space down enter 2 0 0 enter", "the hit at 200");
    clickKey(WaitHint::screenEnd(), ScreenKey::toMenu);
    shows("space down enter 2 0 0 enter esc", "the menu again");
}

// Where the picture fills the window (640x480, no bar) the keys stand in a
// strip over its bottom edge from the first click on, at every wait: after
// the flight they stand again by themselves, the seconds of the flight
// without a click; "В метрах" puts the readouts on top of them, "Попытки"
// lays the record over the middle and takes it away; "Скрыть" takes the
// strip away until the next click, which counts as the key it lands on; and
// back in the menu the readouts hold no numbers of the try before.
TEST(WindowByClicks, TheStripOverAFilledWindowStandsWhileTheLessonWaits) {
    if (!haveXTools()) GTEST_SKIP() << "no Xvfb, xdotool or import";
    Server server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    LessonWindow const window(server, kScreenWidth, kScreenHeight);
    ASSERT_FALSE(window.id().empty()) << "no window appeared; the program said: " << window.said();
    PictureFit const fit = fitPicture(kScreenWidth, kScreenHeight, ScaleMode::fill);
    auto const keysAt = [&](WaitHint wait, bool nextTry = false) {
        return windowKeys(kScreenWidth, kScreenHeight, fit, wait, nextTry);
    };
    auto const click = [&](KeysLayout const& layout, std::optional<ScreenKey> key) {
        for (KeyBox const& b : layout.boxes)
            if (b.key == key) return window.click(b.x + b.width / 2, b.y + b.height / 2);
        ADD_FAILURE() << "no box for " << (key ? screenKeyName(*key) : "hide");
    };
    // The page but in `except`, with the keys of `layout` standing.
    auto const showsWithKeys = [&](std::string const& keys, KeysLayout const& layout, std::vector<KeysRoom> except,
                                   char const* what) {
        FrameBuffer const page = replayPage(keys);
        except.push_back(layout.room);
        Shot const shot = shotWhen(server, window, [&](Shot const& s) {
            return unlike(s, 0, page, except) == 0 && keysStand(s, layout);
        });
        EXPECT_EQ(unlike(shot, 0, page, except), 0) << what << ": not the page for '" << keys << "' around the keys";
        EXPECT_TRUE(keysStand(shot, layout)) << what << ": the keys do not stand";
        return shot;
    };

    shows(server, window, 0, "", "the title");
    window.click(320, 240);
    KeysLayout const menu = keysAt(WaitHint::menu(1));
    ASSERT_TRUE(menu.strip);
    showsWithKeys("space", menu, {}, "the menu");
    window.click(300, 120);  // the line of "КРАТКОЕ УСЛОВИЕ"
    KeysLayout const pad = keysAt(WaitHint::speedEntry(0));
    showsWithKeys("space down enter", pad, {}, "the speed entry");
    click(pad, ScreenKey::digit1);
    click(pad, ScreenKey::digit5);
    click(pad, ScreenKey::digit0);
    KeysLayout const typed = keysAt(WaitHint::speedEntry(3));
    showsWithKeys("space down enter 1 5 0", typed, {}, "the typed speed");
    click(typed, ScreenKey::enter);
    std::string const miss = "space down enter 1 5 0 enter";
    KeysLayout const end = keysAt(WaitHint::screenEnd(), true);
    ASSERT_EQ(end.boxes.size(), 5u);  // "В меню", "Ещё попытка", "Попытки", "В метрах", "Скрыть"
    showsWithKeys(miss, end, {}, "the miss, the keys back after the flight without a click");

    // The readouts on top of the keys, the picture above them the page's.
    click(end, ScreenKey::readouts);
    constexpr std::uint32_t kYellow = 0xFFFF55;  // the readouts' frame
    KeysRoom const readouts{0, end.room.y - kReadoutsRows * 16 - 8, kScreenWidth, kReadoutsRows * 16 + 8};
    Shot const told = shotWhen(server, window, [&](Shot const& s) { return s.at(320, end.room.y - 1) == kYellow; });
    EXPECT_EQ(told.at(320, end.room.y - 1), kYellow) << "the readouts do not end right above the keys";
    EXPECT_TRUE(keysStand(told, end)) << "the readouts stand over the keys";
    EXPECT_EQ(unlike(told, 0, replayPage(miss), {end.room, readouts}), 0) << "the readouts reach above their strip";

    // The record over the middle, and away again.
    click(end, ScreenKey::tries);
    KeysRoom const middle{80, 120, 480, 240};
    Shot const record = shotWhen(server, window, [&](Shot const& s) { return s.rgb != told.rgb; });
    EXPECT_NE(record.rgb, told.rgb) << "\"Попытки\" showed no record";
    EXPECT_EQ(unlike(record, 0, replayPage(miss), {end.room, readouts, middle}), 0) << "the record is not in the middle";
    click(end, ScreenKey::tries);
    EXPECT_EQ(shotWhen(server, window, [&](Shot const& s) { return s.rgb == told.rgb; }).rgb, told.rgb)
        << "\"Попытки\" again did not take the record away";

    // "Скрыть": the keys go and the readouts come down to the picture's bottom edge.
    click(end, std::nullopt);
    KeysRoom const bottom{0, kScreenHeight - readouts.height, kScreenWidth, readouts.height};
    Shot const hidden = shotWhen(server, window, [&](Shot const& s) {
        return s.at(320, kScreenHeight - 1) == kYellow && unlike(s, 0, replayPage(miss), {bottom}) == 0;
    });
    EXPECT_EQ(hidden.at(320, kScreenHeight - 1), kYellow) << "the readouts did not come down with the keys gone";
    EXPECT_EQ(unlike(hidden, 0, replayPage(miss), {bottom}), 0) << "the keys did not go";
    // A click where "В меню" stood is "В меню" (Esc), and brings the keys back;
    // the readouts put the try away: the box says only what it shows.
    click(end, ScreenKey::toMenu);
    ReadoutsPanel const idle;
    int const idleHeight = static_cast<int>(idle.lines(79).size()) * 16 + 8;
    showsWithKeys(miss + " esc", menu, {{0, menu.room.y - idleHeight, kScreenWidth, idleHeight}},
                  "the menu after the hidden strip's \"В меню\", the last try's readouts put away");
}

// While a test runs the menu's keys are the lesson's alone: no "Попытки" or
// "В метрах" for a student to see the others' speeds or the one needed; once
// the teacher ends the test (Ctrl+F3) they stand after the lesson's.
TEST(WindowByClicks, DuringATestTheMenuOffersNoRecordOrReadoutsKey) {
    if (!haveXTools()) GTEST_SKIP() << "no Xvfb, xdotool or import";
    Server server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    constexpr int kWidth = 1000, kHeight = 480;
    LessonWindow const window(server, kWidth, kHeight, {"--test-mode"});
    ASSERT_FALSE(window.id().empty()) << "no window appeared; the program said: " << window.said();
    PictureFit const fit = fitPicture(kWidth, kHeight, ScaleMode::fill);
    WaitHint const menu = WaitHint::menu(1, 3);
    KeysLayout const lessons = layoutKeys(kWidth, kHeight, fit, menu, 1, true);
    KeysLayout const all = windowKeys(kWidth, kHeight, fit, menu);
    ASSERT_EQ(lessons.boxes.size(), 4u);  // up, down, choose, hide
    ASSERT_EQ(all.boxes.size(), 6u);
    // Whether the shot has the boxes of `layout` and nothing else in the keys' bar.
    auto const barHolds = [&](Shot const& s, KeysLayout const& layout) {
        if (!keysStand(s, layout)) return false;
        for (int y = 0; y < kHeight; ++y)
            for (int x = fit.x + fit.width; x < kWidth; ++x) {
                bool const inBox = std::any_of(layout.boxes.begin(), layout.boxes.end(),
                                               [&](KeyBox const& b) { return b.contains(x, y); });
                if (!inBox && s.at(x, y) != 0) return false;
            }
        return true;
    };
    shows(server, window, fit.x, "", "the title");
    window.click(fit.x + 320, 240);
    Shot shot = shotWhen(server, window, [&](Shot const& s) { return barHolds(s, lessons); });
    EXPECT_TRUE(barHolds(shot, lessons)) << "during the test the menu's keys are not the lesson's alone";
    window.keys("ctrl+F3");
    shot = shotWhen(server, window, [&](Shot const& s) { return barHolds(s, all); });
    EXPECT_TRUE(barHolds(shot, all)) << "after the test the record's and the readouts' keys do not stand";
}

}  // namespace
}  // namespace pl::sdl
