// The projectile-lesson program on private Xvfb servers, as a person at the
// screen sees it: screenshots of the window and of full screen (with and
// without a window manager), the badge, resizes and another window dragged
// over it, a memory limit, the log of tries and the next try; and, in this
// process, the window's renderer on X and a minimised window. Each test starts
// an X server of its own.
#include <gtest/gtest.h>

#include <SDL_syswm.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/window/sdl_backend.hpp"
#include "backends/window/video.hpp"
#include "platform/utf8.hpp"
#include "platform/font.hpp"
#include "platform/cp866.hpp"
#include "platform/platform.hpp"
#include "classroom/tries_merge.hpp"
#include "support/lesson_process.hpp"
#include "support/window_picture.hpp"
#include "support/x_server.hpp"

namespace pl::sdl {
namespace {

using pl::testing::lines;
using pl::testing::readFile;
using pl::testing::startLesson;
using pl::testing::unlikeScaledPage;
using pl::testing::waitForExit;

using pl::testing::replayPage;
using pl::testing::run;
using pl::testing::screenshot;
using pl::testing::Shot;

// Without `backingStore` the server keeps nothing of a covered window: the
// window must draw what is uncovered again.
class Xvfb : public pl::testing::XServer {
public:
    explicit Xvfb(std::string const& screen = "1280x1024", bool backingStore = true)
        : XServer(screen, {backingStore ? "+bs" : "-bs"}) {}
};

std::string rgbOf(FrameBuffer const& page) {
    std::string out;
    for (std::uint8_t index : page.pixels) {
        Rgb const c = kPalette[index];
        out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    }
    return out;
}

int unlikePage(Shot const& shot, FrameBuffer const& page) {
    return unlikeScaledPage(shot.width, shot.height, [&](int x, int y) { return shot.at(x, y); }, page);
}

std::vector<std::string> withEnvironment(std::vector<std::string> env, std::vector<std::string> const& more) {
    env.insert(env.end(), more.begin(), more.end());  // later settings win
    return env;
}

// The lesson started on a private X server, and what a person at it would do.
class LessonOnScreen {
public:
    LessonOnScreen(Xvfb const& xvfb, std::vector<std::string> const& args = {},
                   std::vector<std::string> const& env = {})
        : m_display(xvfb.display()),
          m_child(startLesson(withEnvironment({"DISPLAY=" + m_display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
                                              env),
                              args)) {
        // Its first frame is on screen once the window is; the window manager
        // may take a moment more to say the window is viewable.
        if (!report().frameAfter(0, 40)) return;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_window.empty() && std::chrono::steady_clock::now() < deadline) {
            m_window = run(xdotool() + "search --onlyvisible --class projectile-lesson 2>/dev/null");
            m_window = m_window.substr(0, m_window.find('\n'));
            if (m_window.empty()) report().frameAfter(report().frames(), 0.2);
        }
        if (!m_window.empty()) run(xdotool() + "windowfocus --sync " + m_window + " 2>/dev/null");
    }
    ~LessonOnScreen() {
        if (kill(m_child->pid, SIGKILL) == 0) waitpid(m_child->pid, nullptr, 0);
    }
    std::string const& window() const { return m_window; }
    std::string said() const { return readFile(m_child->errFile); }
    std::string title() const { return run(xdotool() + "getwindowname " + m_window); }
    pl::testing::Report& report() const { return m_child->report; }
    // Keys sent at once, as fast as a teacher's fingers.
    void keys(std::string const& names) const { run(xdotool() + "key --delay 150 " + names); }
    // Keys typed as a person types: each once the lesson has come to rest
    // after the one before, waiting for a key with its page shown.
    void type(std::vector<char const*> const& names) const {
        for (char const* name : names) {
            report().settledAfter(0);  // the title at rest, before the first
            int const before = report().settled();
            run(xdotool() + "key " + name);
            EXPECT_TRUE(report().settledAfter(before)) << "the lesson did not come to rest after " << name;
        }
    }
    // Shots until `good` holds for one (as the page takes its time to show), a
    // shot again after each frame (or 0.2 s without one), for 20 s at the most.
    template <typename Good>
    Shot shotWhen(std::string const& what, Good good) const {
        Shot shot;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::uint64_t const frames = report().frames();
            shot = screenshot(m_display, what == "window" ? m_window : what);
            if (good(shot) || std::chrono::steady_clock::now() >= deadline) return shot;
            report().frameAfter(frames, 0.2);
        }
    }
    int endsWith() const { return waitForExit(*m_child, 20); }
    pid_t pid() const { return m_child->pid; }

private:
    std::string xdotool() const { return "DISPLAY=" + m_display + " timeout 20 xdotool "; }
    std::string m_display;
    std::unique_ptr<pl::testing::Child> m_child;
    std::string m_window;
};

using pl::testing::haveXTools;

#define REQUIRE_XVFB(xvfb)                                                                       \
    if (!haveXTools()) GTEST_SKIP() << "no Xvfb, xdotool or import";                             \
    if ((xvfb).display().empty()) GTEST_SKIP() << "Xvfb did not start"

TEST(LessonUnderXvfb, ShowsThePageExactlyAndAltF4EndsIt) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    std::string const expected = rgbOf(replayPage(""));
    LessonOnScreen lesson(xvfb);
    ASSERT_FALSE(lesson.window().empty()) << "no window appeared; the program said: " << lesson.said();
    EXPECT_EQ(lesson.title(), "Полёт снаряда\n");
    Shot const shot = lesson.shotWhen("window", [&](Shot const& s) { return s.rgb == expected; });
    EXPECT_EQ(shot.width, 640);
    EXPECT_TRUE(shot.rgb == expected) << "the window does not show the title picture pixel for pixel";
    lesson.keys("alt+F4");
    EXPECT_EQ(lesson.endsWith(), 0) << lesson.said();
}

// The lesson typed at as a person types, a key at a time once the screen has
// drawn, shows the replay tool's page for the same keys, pixel for pixel. With
// a variant the title names it, and the corner its badge covers is left out.
// Each run is a test of its own, on a server of its own.
struct TypedRun {
    char const* name;
    char const* script;                // for the replay
    std::vector<char const*> typed;    // xdotool's names of the same keys
    std::vector<std::string> options;  // the same for the window and the replay
    LessonSettings settings;
};

class TypedRunUnderXvfb : public ::testing::TestWithParam<TypedRun> {};

TEST_P(TypedRunUnderXvfb, ShowsTheReplaysPagePixelForPixel) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    TypedRun const& r = GetParam();
    auto const withoutBadge = [](std::string rgb) {
        for (int y = 0; y < 40; ++y) std::fill_n(rgb.begin() + (y * kScreenWidth + 520) * 3, 120 * 3, '\0');
        return rgb;
    };
    bool const variant = r.settings.variant != 0;
    std::string expected = rgbOf(replayPage(r.script, r.settings));
    if (variant) expected = withoutBadge(expected);
    LessonOnScreen lesson(xvfb, r.options);
    ASSERT_FALSE(lesson.window().empty()) << "no window appeared; the program said: " << lesson.said();
    if (variant) {
        EXPECT_EQ(lesson.title(), "Полёт снаряда — вариант 7\n");
    }
    lesson.type(r.typed);
    auto const shows = [&](Shot const& s) {
        return s.width == kScreenWidth && s.height == kScreenHeight &&
               (variant ? withoutBadge(s.rgb) : s.rgb) == expected;
    };
    Shot const shot = lesson.shotWhen("window", shows);
    EXPECT_EQ(shot.width, kScreenWidth);
    EXPECT_TRUE(shows(shot)) << "the window does not show the replay's page";
}

INSTANTIATE_TEST_SUITE_P(
    EachRun, TypedRunUnderXvfb,
    ::testing::Values(
        TypedRun{"menu", "space", {"space"}, {}, {}},
        TypedRun{"demonstration", "space down down down enter", {"space", "Down", "Down", "Down", "Return"}, {}, {}},
        TypedRun{"try_at_200", "space down enter 2 0 0 enter", {"space", "Down", "Return", "2", "0", "0", "Return"}, {}, {}},
        TypedRun{"variant_7_neutral_corrected", "space enter", {"space", "Return"},
                 {"--variant", "7", "--story", "neutral", "--model", "corrected"},
                 {.variant = 7, .story = Story::neutral, .formulas = Formulas::corrected}},
        TypedRun{"hit_of_variant_7", "space down enter 2 1 0 enter", {"space", "Down", "Return", "2", "1", "0", "Return"},
                 {"--variant", "7"}, {.variant = 7}}),
    [](::testing::TestParamInfo<TypedRun> const& info) { return std::string(info.param.name); });

TEST(LessonUnderXvfb, At1280x960ThePictureIsThePageTwiceItsSizePixelForPixel) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    FrameBuffer const page = replayPage("space");
    std::string expected;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1280; ++x) {
            Rgb const c = kPalette[page.at(x / 2, y / 2)];
            expected += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        }
    LessonOnScreen lesson(xvfb);
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    // Moved to the corner first: a screenshot holds only what is on the screen.
    run("DISPLAY=" + xvfb.display() + " xdotool windowmove --sync " + lesson.window() + " 0 0 windowsize --sync " +
        lesson.window() + " 1280 960");
    lesson.keys("space");
    Shot const shot = lesson.shotWhen("window", [&](Shot const& s) { return s.rgb == expected; });
    EXPECT_EQ(shot.width, 1280);
    EXPECT_TRUE(shot.rgb == expected) << "the 1280x960 window is not the page at twice its size";
}

using pl::testing::WindowManager;

// On a 1024x768 screen: full screen from the start, leaving it, entering it again.
void checkFullScreen(Xvfb const& xvfb) {
    FrameBuffer const menu = replayPage("space");
    LessonOnScreen lesson(xvfb, {"--fullscreen"});
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    lesson.keys("space");
    auto const fills = [&](Shot const& s) { return s.width == 1024 && s.height == 768 && unlikePage(s, menu) == 0; };
    Shot shot = lesson.shotWhen("root", fills);
    ASSERT_EQ(shot.width, 1024);
    EXPECT_EQ(unlikePage(shot, menu), 0) << "full screen does not show the whole menu over 1024x768";

    lesson.keys("F11");  // leaving: the window's whole page, exactly
    std::string const expected = rgbOf(menu);
    shot = lesson.shotWhen("window", [&](Shot const& s) { return s.rgb == expected; });
    EXPECT_EQ(shot.width, 640);
    EXPECT_TRUE(shot.rgb == expected) << "after leaving full screen the window does not show the page";

    lesson.keys("alt+Return");  // and in again
    shot = lesson.shotWhen("root", fills);
    EXPECT_EQ(unlikePage(shot, menu), 0) << "full screen a second time";
}

TEST(LessonUnderXvfb, FullScreenWithoutAWindowManagerFillsTheScreenAndLeavingItRestoresTheWindow) {
    Xvfb xvfb("1024x768");
    REQUIRE_XVFB(xvfb);
    checkFullScreen(xvfb);
}

TEST(LessonUnderXvfb, FullScreenUnderAWindowManagerFillsTheScreenAndLeavingItRestoresTheWindow) {
    Xvfb xvfb("1024x768");
    REQUIRE_XVFB(xvfb);
    WindowManager const manager(xvfb.display());
    if (!manager.running()) GTEST_SKIP() << "no window manager (openbox) to run";
    checkFullScreen(xvfb);
}

TEST(LessonUnderXvfb, TheBadgeShowsMutedAndPausedAndGoesAtNormalPace) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    std::string const expected = rgbOf(replayPage(""));
    LessonOnScreen lesson(xvfb, {"--mute"});
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    EXPECT_EQ(lesson.title(), "Полёт снаряда — без звука\n");
    // Only the top right corner differs from the page: the badge.
    auto const badgeOnly = [&](Shot const& s) {
        if (s.rgb.size() != expected.size() || s.rgb == expected) return false;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (!(x >= 440 && y < 40) && s.rgb.compare(static_cast<std::size_t>(y * 640 + x) * 3, 3, expected,
                                                           static_cast<std::size_t>(y * 640 + x) * 3, 3) != 0)
                    return false;
        return true;
    };
    EXPECT_TRUE(badgeOnly(lesson.shotWhen("window", badgeOnly))) << "no badge while muted";
    lesson.keys("F10");
    EXPECT_TRUE(lesson.shotWhen("window", [&](Shot const& s) { return s.rgb == expected; }).rgb == expected)
        << "the badge stays with the sound on";
    EXPECT_EQ(lesson.title(), "Полёт снаряда\n");
    lesson.keys("Pause");
    EXPECT_TRUE(badgeOnly(lesson.shotWhen("window", badgeOnly))) << "no badge while paused";
    EXPECT_EQ(lesson.title(), "Полёт снаряда — пауза\n");
    lesson.keys("Pause");
    EXPECT_TRUE(lesson.shotWhen("window", [&](Shot const& s) { return s.rgb == expected; }).rgb == expected);
}

// The page at a whole factor, `top` rows of black above and below it.
std::string scaledRgb(FrameBuffer const& page, int k, int width, int top = 0) {
    std::string out;
    for (int y = 0; y < kScreenHeight * k + 2 * top; ++y)
        for (int x = 0; x < width; ++x) {
            bool const inPicture = y >= top && y < top + kScreenHeight * k && x < kScreenWidth * k;
            Rgb const c = inPicture ? kPalette[page.at(x / k, (y - top) / k)] : Rgb{0, 0, 0};
            out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        }
    return out;
}

// Another program's window, moved over the lesson's in steps, as a window is
// dragged across it, and closed: the X server keeps nothing of what it covered.
void dragAnotherWindowOver(Xvfb const& xvfb) {
    auto const other = startLesson({"DISPLAY=" + xvfb.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    std::string const xdotool = "DISPLAY=" + xvfb.display() + " timeout 20 xdotool ";
    std::string window;
    bool const shown = other->report.frameAfter(0, 40);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shown && window.empty() && std::chrono::steady_clock::now() < deadline) {
        window = run(xdotool + "search --all --onlyvisible --pid " + std::to_string(other->pid) +
                     " --class projectile-lesson 2>/dev/null");
        window = window.substr(0, window.find('\n'));
        if (window.empty()) other->report.frameAfter(other->report.frames(), 0.2);
    }
    EXPECT_FALSE(window.empty()) << "the other window did not appear";
    for (int step = 0; step <= 8 && !window.empty(); ++step)
        run(xdotool + "windowmove --sync " + window + " " + std::to_string(500 - step * 60) + " " +
            std::to_string(300 - step * 35) + " 2>/dev/null");
    kill(other->pid, SIGTERM);
    waitForExit(*other, 20);
}

TEST(LessonUnderXvfb, AfterResizesFullScreenAndAnotherWindowOverItThePictureIsExact) {
    Xvfb xvfb("1280x1024", false);
    REQUIRE_XVFB(xvfb);
    FrameBuffer const menu = replayPage("space");
    LessonOnScreen lesson(xvfb);
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    std::string const xdotool = "DISPLAY=" + xvfb.display() + " timeout 20 xdotool ";
    run(xdotool + "windowmove --sync " + lesson.window() + " 0 0");
    lesson.keys("space");
    std::string const once = rgbOf(menu);
    std::string const twice = scaledRgb(menu, 2, 1280);
    auto const is = [](std::string const& expected) { return [&expected](Shot const& s) { return s.rgb == expected; }; };
    EXPECT_TRUE(lesson.shotWhen("window", is(once)).rgb == once) << "the menu at 640x480";

    struct Size {
        int width, height;
    };
    for (Size const size : {Size{1000, 700}, Size{1280, 960}, Size{700, 520}, Size{1280, 960}, Size{640, 480}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        run(xdotool + "windowsize --sync " + lesson.window() + " " + std::to_string(size.width) + " " +
            std::to_string(size.height));
        Shot shot;
        if (size.width == 1280) {
            shot = lesson.shotWhen("window", is(twice));
            EXPECT_TRUE(shot.rgb == twice) << "not the menu at twice its size";
        } else if (size.width == 640) {
            shot = lesson.shotWhen("window", is(once));
            EXPECT_TRUE(shot.rgb == once) << "not the menu";
        } else {
            auto const fills = [&](Shot const& s) {
                return s.width == size.width && s.height == size.height && unlikePage(s, menu) == 0;
            };
            shot = lesson.shotWhen("window", fills);
            EXPECT_TRUE(fills(shot)) << unlikePage(shot, menu) << " pixels unlike the filled menu";
        }
    }

    // Full screen on 1280x1024: the page twice its size between black bars; and back.
    lesson.keys("F11");
    std::string const full = scaledRgb(menu, 2, 1280, 32);
    EXPECT_TRUE(lesson.shotWhen("root", is(full)).rgb == full) << "full screen";
    // The badge comes over the top right corner and goes again.
    auto const badgeOnly = [&](Shot const& shot) {
        if (shot.rgb.size() != full.size() || shot.rgb == full) return false;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1280; ++x)
                if (!(x >= 640 && y < 100) && shot.rgb.compare(static_cast<std::size_t>(y * 1280 + x) * 3, 3, full,
                                                               static_cast<std::size_t>(y * 1280 + x) * 3, 3) != 0)
                    return false;
        return true;
    };
    lesson.keys("Pause");
    EXPECT_TRUE(badgeOnly(lesson.shotWhen("root", badgeOnly))) << "no badge in full screen while paused";
    lesson.keys("Pause");
    EXPECT_TRUE(lesson.shotWhen("root", is(full)).rgb == full) << "the badge stays in full screen";
    lesson.keys("F11");
    EXPECT_TRUE(lesson.shotWhen("window", is(once)).rgb == once) << "back from full screen";

    dragAnotherWindowOver(xvfb);
    EXPECT_TRUE(lesson.shotWhen("window", is(once)).rgb == once) << "after another window went over it";

    // The demonstration, with a window dragged over it in mid-flight.
    FrameBuffer const after = replayPage("space down down down enter");
    std::string const demonstration = rgbOf(after);
    run(xdotool + "windowfocus --sync " + lesson.window() + " 2>/dev/null");  // the other window took the keyboard
    lesson.keys("Down Down Down Return");
    dragAnotherWindowOver(xvfb);
    EXPECT_TRUE(lesson.shotWhen("window", is(demonstration)).rgb == demonstration)
        << "the demonstration's last page, after a window went over it in mid-flight";

}

TEST(LessonUnderXvfb, UnderAMemoryLimitItRunsOrSaysWhyInOneLineNeverCrashes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit here";
#endif
    std::error_code error;
    if (std::filesystem::exists("/dev/dri", error))
        GTEST_SKIP() << "a graphics driver's behaviour under a memory limit is its own";
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    for (long limit : {40'000L, 100'000L, 300'000L, 800'000L, 2'000'000L}) {
        SCOPED_TRACE(std::to_string(limit) + " KiB");
        auto const child = startLesson({"DISPLAY=" + xvfb.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
                                       {}, false, limit);
        // It shows the title and waits for a key, or it ends.
        if (!child->report.settledAfter(0, 40)) {
            EXPECT_EQ(waitForExit(*child, 20), 1) << "neither at rest on the title nor ended with status 1";
            EXPECT_EQ(lines(readFile(child->errFile)), 1) << readFile(child->errFile);
            continue;
        }
        kill(child->pid, SIGTERM);
        EXPECT_EQ(waitForExit(*child, 20), 0) << readFile(child->errFile);
    }
}

// In this process, on a private X server: the renderer the window takes.
TEST(WindowUnderXvfb, OpenGlOnTheProcessorOrNoneGivesTheSoftwareRendererAndTheEnvironmentStillChooses) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("SDL_RENDER_DRIVER");
    {
        // Tried even without a graphics device: here OpenGL is Mesa's on the processor.
        Video video("test", false, true);
        EXPECT_EQ(video.rendererName(), "software") << "OpenGL: " << video.acceleratedName();
        if (!video.acceleratedName().empty()) {
            EXPECT_TRUE(isSoftwareRasteriser(video.acceleratedName())) << video.acceleratedName();
        }
        FrameBuffer page;
        EXPECT_TRUE(video.present(page, {}));
    }
    struct Case {
        char const* asked;
        char const* expected;
    };
    for (Case const c : {Case{"opengl", "opengl"}, Case{"software", "software"}, Case{"no-such-renderer", "software"}}) {
        SCOPED_TRACE(c.asked);
        setenv("SDL_RENDER_DRIVER", c.asked, 1);
        Video video("test", false);
        EXPECT_EQ(video.rendererName(), c.expected);
        FrameBuffer page;
        EXPECT_TRUE(video.present(page, {}));
    }
    unsetenv("SDL_RENDER_DRIVER");
}

// In this process: the window on the private X server, unmapped as a desktop
// unmaps a minimised window.
// A window minimised (under a window manager; hidden without one) in the
// middle of a flight shows nothing and holds program time, as a hidden tab
// does: shown again, the lesson goes on where it stood.
TEST(WindowUnderXvfb, AMinimisedWindowHoldsProgramTimeUntilItIsShownAgain) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    WindowManager const manager(xvfb.display());
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlBackend backend;
    Platform p(backend);
    backend.attach(p.machine());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(backend.window(), &info));
    std::string const id = std::to_string(info.info.x11.window);
    std::string const xdotool = "DISPLAY=" + xvfb.display() + " timeout 20 xdotool ";

    // The page changes all the time, as in the flight (each pixel's row marked
    // written, as the drawing marks it).
    std::size_t pixel = 0;
    // A window that is never shown again holds program time for good: 30 s of
    // real time end the run all the same.
    auto runFor = [&](double seconds) {
        ProgramTime const end = p.machine().now() + microseconds(seconds * 1e6);
        auto const wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (p.machine().now() < end && std::chrono::steady_clock::now() < wallEnd) {
            std::size_t const at = pixel++ % p.machine().page().pixels.size();
            p.machine().page().pixels[at] ^= 1;
            long const row = static_cast<long>(at / kScreenWidth);
            p.machine().page().markWritten(row, row);
            p.machine().pageChanged();
            for (int i = 0; i < 100; ++i) p.delayPass();
        }
    };
    runFor(0.5);
    EXPECT_GT(backend.framesShown(), 5u);
    std::uint64_t const shownBefore = backend.framesShown();
    run(xdotool + (manager.running() ? "windowminimize --sync " : "windowunmap --sync ") + id);
    ProgramTime const hiddenAt = p.machine().now();
    auto const wallStart = std::chrono::steady_clock::now();
    // Shown again 1.5 s later, by the desktop, while the program waits in its
    // flight; asked again each second, as a loaded desktop may miss the first word.
    std::atomic<bool> restored{false};
    std::thread restore([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (int i = 0; i < 20 && !restored; ++i) {
            run(xdotool + (manager.running() ? "windowactivate --sync " : "windowmap --sync ") + id);
            for (int j = 0; j < 10 && !restored; ++j) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    runFor(0.3);
    restored = true;
    double const wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    restore.join();
    double const programSeconds = toSeconds(p.machine().now() - hiddenAt);
    EXPECT_GE(wallSeconds, 1.4) << "the flight went on while the window was hidden";
    EXPECT_LT(programSeconds, wallSeconds - 1.0)
        << "program time moved while hidden: " << programSeconds << " s in " << wallSeconds << " s";
    runFor(0.5);
    EXPECT_GT(backend.framesShown(), shownBefore) << "no frames once shown again";
    EXPECT_FALSE(backend.teacherState().paused) << "the lesson stays held after it was shown again";
}

// --- The class: the record of tries --------------------------------------------

// Three students in a row at eight times the pace; each line is in the file as
// soon as its outcome stands, with the class and the name the command line
// gave, the date and the machine, and a SIGTERM afterwards loses none of them.
TEST(LessonUnderXvfb, TheLogHoldsEveryTryALineAtATime) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    std::string const log = "/tmp/pl-tries-log-" + std::to_string(getpid()) + ".csv";
    std::remove(log.c_str());
    LessonOnScreen lesson(xvfb, {"--log", log, "--class", "9А", "--student", " Аня  Петрова"});
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    lesson.keys("F8 F8 F8 space Down Return 2 0 0 Return Escape Down Return period period 5 Return Escape "
                "Down Return 1 6 5 Return");
    // Each try's line is written before the lesson comes to rest on its outcome.
    std::string text;
    lesson.report().until([&] { return lines(text = readFile(log)) >= 4; }, 60);
    ASSERT_EQ(lines(text), 4) << text << lesson.said();
    kill(lesson.pid(), SIGTERM);
    EXPECT_EQ(lesson.endsWith(), 0);
    text = readFile(log);
    std::remove(log.c_str());
    std::vector<std::string> rows;
    for (std::istringstream in(text); std::getline(in, rows.emplace_back());) {}
    rows.pop_back();
    ASSERT_EQ(rows.size(), 4u) << text;
    EXPECT_EQ(rows[0], "номер,введено,скорость,итог,время,вариант,имя,класс,дата,машина,отставание (м),ошибка\r");
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::regex const line("\"[123]\",\"[^\"]*\",\"[^\"]*\",\"[^\"]*\",\"\\d\\d:\\d\\d:\\d\\d\",\"\","
                          "\"Аня Петрова\",\"9А\",\"20\\d\\d-\\d\\d-\\d\\d\",\"" + std::string(host) +
                          // the plane's lag at 200, 0 and 165 m/s, and no mistake
                          "\",\"(0\\.0|603\\.1|105\\.5)\",\"\"\r");
    std::string const expected[] = {"\"1\",\"200\",\"200\",\"попал\",", "\"2\",\"..5\",\"0\",\"не попал\",",
                                    "\"3\",\"165\",\"165\",\"не попал\","};
    for (int i = 0; i < 3; ++i) {
        std::string const& row = rows[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(row.rfind(expected[i], 0), 0u) << row;
        EXPECT_TRUE(std::regex_match(row, line)) << row;
    }
}

// A log whose writes fail: the badge and the title say so from the try on,
// the try stays in the record, and the lesson ends with status 1 and one line.
TEST(LessonUnderXvfb, ALogThatFailsIsInTheBadgeTheTitleAndTheExitStatus) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    LessonOnScreen lesson(xvfb, {"--log", "/dev/full"});
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    lesson.keys("F8 F8 F8 space Down Return 2 0 0 Return");
    std::string title;
    for (int i = 0; i < 300 && title.find("сохранены") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        title = lesson.title();
    }
    EXPECT_EQ(title, "Полёт снаряда — ×8, попытки не сохранены\n");
    kill(lesson.pid(), SIGTERM);
    EXPECT_EQ(lesson.endsWith(), 1);
    std::string const said = lesson.said();
    EXPECT_NE(said.find("projectile-lesson: 1 try is not in the log /dev/full: No space left on device\n"), std::string::npos)
        << said;
}

// Only the pixels inside `box` (x0, y0, x1, y1 of the 640x480 window) differ from `page`.
bool differsOnlyIn(Shot const& s, std::string const& page, int x0, int y0, int x1, int y1) {
    if (s.rgb.size() != page.size() || s.rgb == page) return false;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::size_t const i = static_cast<std::size_t>(y * 640 + x) * 3;
            if (!(x >= x0 && x < x1 && y >= y0 && y < y1) && s.rgb.compare(i, 3, page, i, 3) != 0) return false;
        }
    return true;
}

// F2 ("Ещё попытка") at a try's end gives Esc, Down and Enter: the next
// student's speed entry, exactly as those keys make it; on the title, the
// menu and the speed entry it changes nothing. F4 lays the record over the
// middle of the picture and takes it away again.
TEST(LessonUnderXvfb, NextTryBringsTheSpeedEntryOnlyAtATrysEndAndTheRecordStandsOverThePicture) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    LessonOnScreen lesson(xvfb);
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    auto const showsExactly = [&](std::string const& keys) {
        std::string const expected = rgbOf(replayPage(keys));
        return lesson.shotWhen("window", [&](Shot const& s) { return s.rgb == expected; }).rgb == expected;
    };
    lesson.keys("F2");
    EXPECT_TRUE(showsExactly("")) << "F2 on the title changed the page";
    lesson.keys("space F2");
    EXPECT_TRUE(showsExactly("space")) << "F2 in the menu changed the page";
    lesson.keys("Down Return 2 F2");
    EXPECT_TRUE(showsExactly("space down enter 2")) << "F2 in the speed entry changed the page";
    lesson.keys("0 0 Return");
    std::string const outcome = "space down enter 2 0 0 enter";
    ASSERT_TRUE(showsExactly(outcome)) << "the hit page did not come";
    lesson.keys("F4");
    std::string const hitPage = rgbOf(replayPage(outcome));
    EXPECT_TRUE(differsOnlyIn(lesson.shotWhen("window", [&](Shot const& s) { return differsOnlyIn(s, hitPage, 80, 120, 560, 360); }),
                              hitPage, 80, 120, 560, 360))
        << "the record does not stand over the middle of the picture alone";
    lesson.keys("F4 F2");
    EXPECT_TRUE(showsExactly(outcome + " esc down enter")) << "F2 at the try's end did not bring the speed entry";
    lesson.keys("F2");
    EXPECT_TRUE(showsExactly(outcome + " esc down enter")) << "a second F2 changed the speed entry";
}

// The text of the window's yellow-framed box whose top left corner is the
// first yellow pixel at or below row `fromY`, read cell by cell with the
// lesson's font (white ink on the box's blue; a Latin letter drawn like a
// Cyrillic one reads as Cyrillic): a line each, blanks at the end taken off;
// empty when there is no box.
std::vector<std::string> boxText(Shot const& s, int fromY) {
    constexpr std::uint32_t kYellow = 0xFFFF55, kInk = 0xFFFFFF;
    int fx = -1, fy = -1;
    for (int y = fromY; y < s.height && fy < 0; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.at(x, y) == kYellow) {
                fx = x, fy = y;
                break;
            }
    std::vector<std::string> lines;
    if (fy < 0) return lines;
    int right = fx;
    while (right + 1 < s.width && s.at(right + 1, fy) == kYellow) ++right;
    for (int top = fy + 4; top + 16 <= s.height && s.at(fx, top + 15) == kYellow; top += 16) {
        std::string line;
        for (int left = fx + 4; left + 8 <= right; left += 8) {
            Glyph cell{};
            for (int row = 0; row < 16; ++row)
                for (int col = 0; col < 8; ++col)
                    if (s.at(left + col, top + row) == kInk) cell[static_cast<std::size_t>(row)] |= 0x80 >> col;
            // Cyrillic first: its "о" and the Latin "o" are the same glyph, and the words are Russian.
            char32_t c = cell == Glyph{} ? U' ' : U'?';
            for (int i = 0; i < 224 && c == U'?'; ++i) {
                std::size_t const code = static_cast<std::size_t>(i < 128 ? 128 + i : i - 96);
                if (kGlyphs[code] == cell) c = kCp866ToUnicode[code];
            }
            encodeUtf8(line, c);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The readouts in metres are off until F3: after a miss at 150 m/s the window
// shows the lesson's page alone; with F3 a box at the bottom tells where the
// shell climbed to the plane's height and where the plane was, and F3 again
// takes it away.
TEST(LessonUnderXvfb, TheReadoutsInMetresComeWithF3AndTellAMissAt150) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    LessonOnScreen lesson(xvfb);
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    std::string const keys = "space down enter 1 5 0 enter";
    std::string const missPage = rgbOf(replayPage(keys));
    lesson.keys("space Down Return 1 5 0 Return");
    auto const exactly = [&](Shot const& s) { return s.rgb == missPage; };
    Shot shot = lesson.shotWhen("window", exactly);
    if (!exactly(shot)) shot = lesson.shotWhen("window", exactly);  // the flight takes about ten seconds
    ASSERT_TRUE(exactly(shot)) << "the miss page did not come, or the readouts stood on it unasked";
    lesson.keys("F3");
    auto const told = [&](Shot const& s) {
        std::string joined;
        for (std::string const& line : boxText(s, 240)) joined += line + " ";
        return joined;
    };
    auto const tellsTheMeeting = [&](Shot const& s) {
        return told(s).find("Снаряд поднялся на высоту самолёта через 3,0 с, в 603 м от пушки. Самолёт был в 452 м: "
                            "отстал на 151 м. Нужна скорость 200 м/с.") != std::string::npos;
    };
    shot = lesson.shotWhen("window", tellsTheMeeting);
    EXPECT_TRUE(tellsTheMeeting(shot)) << told(shot);
    // The "²" is the window's own glyph, which the lesson's font has not: read as "?".
    EXPECT_NE(told(shot).find("Полёт в метрах (g = 9,81 м/с?)"), std::string::npos) << told(shot);
    EXPECT_TRUE(differsOnlyIn(shot, missPage, 0, 300, 640, 480)) << "the readouts stand at the bottom edge alone";
    lesson.keys("F3");
    EXPECT_TRUE(exactly(lesson.shotWhen("window", exactly))) << "F3 again did not take the readouts away";
}

// With a class given, "Ещё попытка" (F2) asks the next student's name in an
// entry over the picture, filled with the name so far: a name typed in
// Cyrillic names the tries after it in the log (here in the spreadsheet
// form), a name too long is refused in the entry with one line, and Esc
// keeps the name before. The entry keeps the lesson's keys while it stands,
// and the speed typed after it reaches the lesson.
TEST(LessonUnderXvfb, TheNextTryAsksTheNextStudentsNameAndTheLogNamesHisTries) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    std::string const log = "/tmp/pl-names-log-" + std::to_string(getpid()) + ".csv";
    std::remove(log.c_str());
    LessonOnScreen lesson(xvfb, {"--log", log, "--log-for-spreadsheet", "--class", "9А", "--student", "Аня"});
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    std::string const display = "DISPLAY=" + xvfb.display() + " timeout 20 xdotool ";
    // The entry's lines as the window shows them ("" in `expected`: any line), or
    // what it shows instead.
    auto const entry = [&](std::vector<std::string> const& expected) {
        auto const reads = [&](Shot const& s) {
            std::vector<std::string> const got = boxText(s, 120);  // below the badge
            if (got.size() != expected.size()) return false;
            for (std::size_t i = 0; i < got.size(); ++i)
                if (!expected[i].empty() && got[i] != expected[i]) return false;
            return true;
        };
        Shot const shot = lesson.shotWhen("window", reads);
        std::string got;
        for (std::string const& line : boxText(shot, 120)) got += line + "|";
        return reads(shot) ? std::string() : got;
    };
    // The page exactly as the replay tool draws it after `keys` (at a try's end,
    // its prompt standing), under the badge of the pace in the top right corner.
    auto const shows = [&](std::string const& keys) {
        std::string const page = rgbOf(replayPage(keys));
        auto const good = [&](Shot const& s) { return differsOnlyIn(s, page, 440, 0, 640, 40); };
        return good(lesson.shotWhen("window", good));
    };
    // The keys' line ("Enter: дальше   Esc: прежнее имя") has Latin letters that read as Cyrillic.
    std::string const asks = "Ещё попытка. Имя ученика:", typing = "";
    std::string text;
    auto const tries = [&](int n) {
        lesson.report().until([&] { return lines(text = readFile(log)) >= n + 1; }, 60);
        return lines(text) == n + 1;
    };
    lesson.keys("F8 F8 F8 space Down Return 2 0 0 Return");
    ASSERT_TRUE(tries(1)) << text << lesson.said();
    std::string const first = "space down enter 2 0 0 enter";
    ASSERT_TRUE(shows(first));
    lesson.keys("F2");
    EXPECT_EQ(entry({asks, "Аня_", typing}), "") << "the entry with the name so far";
    run(display + "type --delay 50 'Борис Ли'");  // over the name so far
    // A digit and Home are the entry's while it stands, not the lesson's.
    lesson.keys("2 Home");
    EXPECT_EQ(entry({asks, "Борис Ли2_", typing}), "");
    lesson.keys("BackSpace Return");
    EXPECT_TRUE(shows(first + " esc down enter")) << "Enter did not bring the speed entry alone";
    lesson.keys("1 6 5 Return");
    ASSERT_TRUE(tries(2)) << text << lesson.said();
    ASSERT_TRUE(shows(first + " esc down enter 1 6 5 enter"));
    lesson.keys("F2");
    run(display + "type --delay 20 " + std::string(41, 'a'));
    lesson.keys("Return");
    EXPECT_EQ(entry({asks, "", "Не больше 40 знаков: сократите имя"}), "") << "a name of 41 characters";
    lesson.keys("Escape 1 period 5 Return");
    ASSERT_TRUE(tries(3)) << text << lesson.said();
    kill(lesson.pid(), SIGTERM);
    EXPECT_EQ(lesson.endsWith(), 0);
    std::remove(log.c_str());
    TriesTable const table = readTriesTable(text);
    ASSERT_EQ(table.rows.size(), 3u) << text;
    EXPECT_EQ(table.separator, ';');
    std::size_t const name = static_cast<std::size_t>(
        std::find(table.columns.begin(), table.columns.end(), "имя") - table.columns.begin());
    ASSERT_LT(name, table.columns.size());
    std::vector<std::string> names;
    for (auto const& row : table.rows) names.push_back(row[1] + " " + row[name]);
    EXPECT_EQ(names, (std::vector<std::string>{"200 Аня", "165 Борис Ли", "1.5 Борис Ли"})) << text;
}

// Without a sound device the badge says "нет звука" from the start, and so
// does the title.
TEST(LessonUnderXvfb, WithoutASoundDeviceTheBadgeSaysSoFromTheStart) {
    Xvfb xvfb;
    REQUIRE_XVFB(xvfb);
    std::string const expected = rgbOf(replayPage(""));
    LessonOnScreen lesson(xvfb, {}, {"SDL_AUDIODRIVER=no-such-driver"});
    ASSERT_FALSE(lesson.window().empty()) << lesson.said();
    EXPECT_EQ(lesson.title(), "Полёт снаряда — нет звука\n");
    auto const badge = [&](Shot const& s) { return differsOnlyIn(s, expected, 440, 0, 640, 40); };
    EXPECT_TRUE(badge(lesson.shotWhen("window", badge))) << "no badge without a sound device";
}

}  // namespace
}  // namespace pl::sdl
