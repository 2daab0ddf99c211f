// window_taps_test.cpp -- the lesson's window on a private Xvfb server, worked
// with mouse clicks alone (xdotool): the title, the menu, the speed pad and a
// hit at 200, each page pixel for pixel the replay's, with the on-screen keys
// in the black bar beside the picture and never over it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "backends/headless/headless_backend.hpp"
#include "backends/window/picture_fit.hpp"
#include "backends/window/screen_keys.hpp"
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

// Pixels of the picture at (left, 0), one window pixel a page pixel, unlike the page.
int unlike(Shot const& shot, int left, FrameBuffer const& page) {
    if (shot.width < left + kScreenWidth || shot.height < kScreenHeight) return kScreenWidth * kScreenHeight;
    int n = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) n += shot.at(left + x, y) != rgbOf(page.at(x, y));
    return n;
}

using pl::testing::haveXTools;

// The lesson's window on the server, moved to its top left corner and sized.
class LessonWindow {
public:
    LessonWindow(Server const& server, int width, int height)
        : m_xdotool("DISPLAY=" + server.display() + " timeout 20 xdotool "),
          m_child(pl::testing::startLesson({"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11",
                                            "SDL_AUDIODRIVER=dummy"})) {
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
    void click(int x, int y) const {
        run(m_xdotool + "mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1");
    }

private:
    std::string m_xdotool;
    std::unique_ptr<pl::testing::Child> m_child;
    std::string m_window;
};

// Shots of the window until its picture at (left, 0) is the replay's page for
// `keys` (the flight takes a few seconds of real time, more under load): a shot
// after each frame shown, or 0.2 s without one, for 40 s at the most.
Shot shows(Server const& server, LessonWindow const& window, int left, std::string const& keys, char const* what) {
    FrameBuffer const page = replayPage(keys);
    Shot shot;
    int differ = 0;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    for (;;) {
        std::uint64_t const frames = window.report().frames();
        shot = screenshot(server.display(), window.id());
        differ = unlike(shot, left, page);
        if (differ == 0 || std::chrono::steady_clock::now() >= deadline) break;
        window.report().frameAfter(frames, 0.2);
    }
    EXPECT_EQ(differ, 0) << what << ": the window's picture is not the replay's page for '" << keys << "'";
    return shot;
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
        KeyOffer offer = offerFor(wait);
        if (wait.kind == WaitKind::screenEnd) offer.keys.push_back({ScreenKey::nextTry, true});
        for (KeyBox const& b : layoutKeys(kWidth, kHeight, fit, offer, 1, true).boxes)
            if (b.key == key) return click(b.x + b.width / 2, b.y + b.height / 2);
        ADD_FAILURE() << "no box for " << screenKeyName(key);
    };

    shows("", "the title");
    click(fit.x + 320, 240);  // anywhere on the title picture
    Shot const menu = shows("space", "the menu");
    // The keys came up with the click, in the bar, in the keys' blue.
    KeysLayout const menuKeys = layoutKeys(kWidth, kHeight, fit, WaitHint::menu(1), 1, true);
    ASSERT_EQ(menuKeys.boxes.size(), 4u);  // up, down, choose, hide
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

// Where the picture fills the window, a click brings the keys up in a strip
// over its bottom edge, and a few seconds later the page stands whole again.
TEST(WindowByClicks, TheStripOverAFilledWindowComesWithAClickAndGoes) {
    if (!haveXTools()) GTEST_SKIP() << "no Xvfb, xdotool or import";
    Server server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    LessonWindow const window(server, kScreenWidth, kScreenHeight);
    ASSERT_FALSE(window.id().empty()) << "no window appeared; the program said: " << window.said();
    shows(server, window, 0, "", "the title");
    window.click(320, 240);
    PictureFit const fit = fitPicture(kScreenWidth, kScreenHeight, ScaleMode::fill);
    KeysLayout const strip = layoutKeys(kScreenWidth, kScreenHeight, fit, WaitHint::menu(1), 1, true);
    ASSERT_TRUE(strip.strip);
    KeyBox const& first = strip.boxes.front();
    Shot shot;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::uint64_t const frames = window.report().frames();
        shot = screenshot(server.display(), window.id());
        if (shot.width > first.x + 3 && shot.at(first.x + 3, first.y + 3) == rgbOf(1)) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        window.report().frameAfter(frames, 0.2);
    }
    ASSERT_GT(shot.width, first.x + 3);
    EXPECT_EQ(shot.at(first.x + 3, first.y + 3), rgbOf(1)) << "no strip of keys over the menu after the click";
    shows(server, window, 0, "space", "the menu, the strip gone");
}

}  // namespace
}  // namespace pl::sdl
