// The window itself on SDL's dummy driver, in this process (what it presents,
// read back from the software renderer), and the projectile-lesson program run
// as a desktop would run it, without a display or on the dummy driver: its
// command line, signals at any moment, a log it cannot write. The window on X
// servers of its own is in window_x_test.cpp.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp866.hpp"
#include "platform/platform.hpp"
#include "backends/window/sdl_backend.hpp"
#include "backends/window/video.hpp"
#include "backends/window/sdl_events.hpp"
#include "support/lesson_process.hpp"
#include "support/window_picture.hpp"

namespace pl::sdl {
namespace {

void pushEvent(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

using testing::keyDown;
using testing::textInput;
using pl::testing::has;
using pl::testing::lines;
using pl::testing::readFile;
using pl::testing::rgb;
using pl::testing::signalMask;
using pl::testing::startLesson;
using pl::testing::unlikeScaledPage;
using pl::testing::waitForExit;
using pl::testing::waitUntilCatching;

SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

class DummyWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(DummyWindow, ClosingEndsTheProgramWhereverItWaits) {
    SdlBackend backend;
    Platform p(backend);
    backend.attach(p.machine());
    pushEvent(quitEvent());
    try {
        runProgram(p);
        FAIL() << "the program went on";
    } catch (ProgramStop const& stop) {
        EXPECT_EQ(stop.reason, ProgramStop::Reason::closed);
    }
    EXPECT_GT(p.machine().now(), 0u);  // it got as far as the title's first poll
}

TEST_F(DummyWindow, KeysReachTheProgramInTypingOrderAndTeacherKeysDoNot) {
    SdlBackend backend;
    Platform p(backend);
    backend.attach(p.machine());
    pushEvent(keyDown(SDLK_2, SDL_SCANCODE_2));
    pushEvent(textInput("2"));
    pushEvent(textInput("0"));
    pushEvent(keyDown(SDLK_F8, SDL_SCANCODE_F8));
    pushEvent(keyDown(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM));
    pushEvent(textInput(","));  // the Russian layout's keypad decimal
    pushEvent(keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    pushEvent(keyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM));
    std::vector<KeyCode> keys;
    for (int polls = 0; polls < 1000 && keys.size() < 4; ++polls) {
        KeyCode const key = p.keyboard.pollKey();
        if (!key.isEmpty()) keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::character('2'), KeyCode::character('0'), KeyCode::character('.'),
                                          KeyCode::character(kEnter)}));
    EXPECT_STREQ(SDL_GetWindowTitle(backend.window()), "Полёт снаряда — ×2");
    EXPECT_EQ(backend.clock().paceShift(), 1);
}

// Shift+F4 asks first: the badge and the title say so and the record stays;
// a second press within a few seconds clears it.
TEST_F(DummyWindow, ShiftF4ClearsTheRecordOnlyWhenPressedTwice) {
    SdlBackend backend;
    Platform p(backend);
    backend.attach(p.machine());
    backend.tryMade(TryReport{"200", 200.0f, true, 0});
    backend.tryMade(TryReport{"165", 165.0f, false, 0});
    // The press taken by the window. Program time passes (delay passes) rather
    // than the keyboard being polled: polling an empty keyboard is a wait for
    // the next event, and a still window may wait for it for ever.
    auto const pressed = [&](SDL_Keymod modifiers) {
        pushEvent(keyDown(SDLK_F4, SDL_SCANCODE_F4, modifiers));
        for (int i = 0; i < 200000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0; ++i)
            p.delayPass();
    };
    pressed(KMOD_LSHIFT);
    EXPECT_FALSE(backend.teacherState().clearAsked) << "with the record hidden Shift+F4 does nothing";
    pressed(KMOD_NONE);
    ASSERT_TRUE(backend.triesShown());
    pressed(KMOD_LSHIFT);
    EXPECT_TRUE(backend.teacherState().clearAsked);
    EXPECT_NE(badgeText(backend.teacherState()).find(U"Shift+F4 ещё раз"), std::u32string::npos);
    EXPECT_EQ(backend.classroom().record().entries().size(), 2u) << "one press cleared the record";
    pressed(KMOD_LSHIFT);
    EXPECT_FALSE(backend.teacherState().clearAsked);
    EXPECT_TRUE(backend.classroom().record().entries().empty()) << "the second press did not clear";
    // Until the window closes Ctrl+Z (or the on-screen "Вернуть" beside the
    // record) brings the cleared tries back, and the badge says so.
    EXPECT_NE(badgeText(backend.teacherState()).find(U"Ctrl+Z: вернуть"), std::u32string::npos);
    auto const offersRestoring = [&] {
        for (OfferedKey const& key : backend.screenKeys().offer(WaitHint::screenEnd()).keys)
            if (key.key == ScreenKey::restoreTries) return screenKeyCommand(key.key) == TeacherCommand::restoreTries;
        return false;
    };
    EXPECT_TRUE(offersRestoring());
    backend.tryMade(TryReport{"1.5", 1.5f, false, 0});
    pushEvent(keyDown(SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL));
    for (int i = 0; i < 200000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0; ++i)
        p.delayPass();
    std::vector<std::string> typed;
    for (TryEntry const& e : backend.classroom().record().entries())
        typed.push_back(std::to_string(e.number) + ":" + e.report.typed);
    EXPECT_EQ(typed, (std::vector<std::string>{"1:200", "2:165", "3:1.5"}));
    EXPECT_FALSE(backend.teacherState().restorable) << "the badge still offers to bring them back";
    EXPECT_FALSE(offersRestoring()) << "\"Вернуть\" still stands";
}

TEST_F(DummyWindow, PauseHoldsProgramTimeAndF6StepsItBy1_30s) {
    SdlBackend backend;
    Platform p(backend);
    backend.attach(p.machine());
    pushEvent(keyDown(SDLK_PAUSE, SDL_SCANCODE_PAUSE));
    std::thread teacher([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event step = keyDown(SDLK_F6, SDL_SCANCODE_F6);
        SDL_PushEvent(&step);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event quit = quitEvent();
        SDL_PushEvent(&quit);
    });
    try {
        for (;;) p.delayPass();
    } catch (ProgramStop const&) {
    }
    teacher.join();
    ASSERT_TRUE(backend.clock().paused());
    ProgramTime const stepEnd = backend.clock().target(0);
    ProgramTime const pausedAt = stepEnd - PaceClock::kStep;
    EXPECT_LT(pausedAt, microseconds(3000));  // at the first deadline
    EXPECT_GE(p.machine().now(), stepEnd);
    EXPECT_LE(p.machine().now(), stepEnd + kServiceCosts.delayPass);
    EXPECT_STREQ(SDL_GetWindowTitle(backend.window()), "Полёт снаряда — пауза");
}

TEST_F(DummyWindow, DescribeWritesThePagesTextWithTheFramesThatShowIt) {
    std::FILE* const out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    SdlBackend backend(WindowOptions{.describe = out});
    Platform p(backend);
    backend.attach(p.machine());
    auto const nextFrame = [&] {
        std::uint64_t const frames = backend.framesShown();
        for (int i = 0; i < 200000 && backend.framesShown() == frames; ++i) p.delayPass();
    };
    p.screen.enterGraphicsMode();
    p.screen.moveCursor(10, 3);
    p.screen.printText("Введите скорость (м/с):"_cp866, LineEnd::stay);
    p.screen.moveCursor(12, 3);
    p.screen.printText("(три знака)"_cp866);
    nextFrame();
    p.screen.moveCursor(10, 27);
    p.screen.printText("2", LineEnd::stay);
    nextFrame();
    p.screen.clearScreen();
    p.screen.printText("  = 200");
    p.screen.nameMark({1, 1}, U'v');  // the hand-drawn v in its blank
    nextFrame();
    std::string written(4096, '\0');
    std::rewind(out);
    written.resize(std::fread(written.data(), 1, written.size(), out));
    std::fclose(out);
    EXPECT_EQ(written, "Введите скорость (м/с):\n(три знака)\nВведите скорость (м/с): 2\n\nv = 200\n");
}

// --- What the window presents (software renderer, read back) ------------------

// The output as 0xRRGGBB a pixel, row by row.
std::vector<std::uint32_t> readOutput(Video const& video, int& width, int& height) {
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(video.readOutput(pixels, width, height));
    return pixels;
}

// A page with something in every part: stripes of all colours, one pixel wide
// columns and a checkerboard corner, so that any misplaced or blurred row shows.
FrameBuffer testPage() {
    FrameBuffer page;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            page.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] =
                static_cast<std::uint8_t>(x < 64 && y < 64 ? ((x + y) & 1) * 15 : (x / 7 + y / 5) % 16);
    return page;
}

void resize(Video& video, int width, int height) {
    SDL_SetWindowSize(video.window(), width, height);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(DummyWindow, AtAWholeFactorThePictureIsExactlyNearestNeighbourOnBlack) {
    Video video("test", false);
    ASSERT_EQ(video.rendererName(), "software");
    resize(video, 1280, 1024);
    FrameBuffer const page = testPage();
    ASSERT_TRUE(video.present(page, {}));
    int w = 0, h = 0;
    std::vector<std::uint32_t> const out = readOutput(video, w, h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 1024);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool const inPicture = y >= 32 && y < 992;
            std::uint32_t const expected = inPicture ? rgb(page.at(x / 2, (y - 32) / 2)) : 0;
            wrong += out[static_cast<std::size_t>(y * w + x)] != expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DummyWindow, FillingBlendsOnlyBlockEdgesAndRedrawingChangedRowsGivesTheWholeRedrawsPicture) {
    FrameBuffer const before = testPage();
    FrameBuffer after = before;
    // A few changed rows here and there, as a flight changes them.
    for (int x = 100; x < 300; ++x) after.pixels[static_cast<std::size_t>(50 * kScreenWidth + x)] = 14;
    for (int y = 200; y < 230; ++y) after.pixels[static_cast<std::size_t>(y * kScreenWidth + 320)] = 12;
    after.pixels[static_cast<std::size_t>(479 * kScreenWidth + 639)] = 9;
    after.markWritten(50, 50);
    after.markWritten(200, 229);
    after.markWritten(479, 479);

    for (auto [width, height] : {std::pair{1000, 700}, {1366, 768}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        std::vector<std::uint32_t> step, whole;
        int w = 0, h = 0;
        std::uint64_t rowsForChange = 0;
        {
            Video video("test", false);
            resize(video, width, height);
            ASSERT_TRUE(video.present(before, {}));
            std::uint64_t const first = video.rowsUploaded();
            EXPECT_EQ(first, 480u);
            ASSERT_TRUE(video.present(after, {}));
            rowsForChange = video.rowsUploaded() - first;
            step = readOutput(video, w, h);
            // Unchanged page: nothing goes through the palette again.
            ASSERT_TRUE(video.present(after, {}));
            EXPECT_EQ(video.rowsUploaded(), first + rowsForChange);
        }
        EXPECT_LE(rowsForChange, 1u + 30u + 1u + 2u * 8u);  // the changed rows, and gaps of a few rows between
        {
            Video video("test", false);
            resize(video, width, height);
            ASSERT_TRUE(video.present(after, {}));
            whole = readOutput(video, w, h);
        }
        // The same picture, to the last level of every mix.
        ASSERT_EQ(step.size(), whole.size());
        int largest = 0;
        for (std::size_t i = 0; i < step.size(); ++i)
            for (int shift : {16, 8, 0})
                largest = std::max(largest, std::abs(static_cast<int>(step[i] >> shift & 0xFF) -
                                                     static_cast<int>(whole[i] >> shift & 0xFF)));
        EXPECT_EQ(largest, 0) << "redrawing the changed rows differs from drawing the whole picture";

        // Every pixel has its page pixel's colour, or lies where two blocks meet and
        // mixes the colours around it; the bars are black.
        EXPECT_EQ(unlikeScaledPage(w, h, [&](int x, int y) { return whole[static_cast<std::size_t>(y * w + x)]; }, after), 0);
    }
}

// The badge's letters grow with the picture, never smaller than the lesson's
// own text (its glyphs at the picture's scale), at whole and in-between sizes.
TEST_F(DummyWindow, TheBadgesLettersAreAtLeastAsTallAsTheLessonsAtEverySize) {
    FrameBuffer page;
    page.pixels.fill(2);
    Video video("test", false);
    int inkAtOne = 0;
    for (auto const& [width, height] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1400, 1050}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        resize(video, width, height);
        ASSERT_TRUE(video.present(page, {true, 0, false}));
        int w = 0, h = 0;
        std::vector<std::uint32_t> const out = readOutput(video, w, h);
        int top = h, bottom = -1;  // the rows holding the letters' white ink
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                if (out[static_cast<std::size_t>(y * w + x)] == rgb(15)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        int const ink = bottom - top + 1;
        ASSERT_GT(ink, 0);
        if (width == 640) inkAtOne = ink;
        double const scale = video.fit().height / 480.0;
        EXPECT_GE(ink, inkAtOne * scale - 0.01) << "at " << scale << " page pixels a page pixel";
    }
}

TEST_F(DummyWindow, TheBadgeStandsInTheTopRightCornerOnlyWhileTheStateIsNotNormal) {
    FrameBuffer page;
    page.pixels.fill(2);
    Video video("test", false);
    resize(video, 1024, 768);
    int w = 0, h = 0;
    auto badgePixels = [&] {
        std::vector<std::uint32_t> const out = readOutput(video, w, h);
        int inCorner = 0, elsewhere = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (out[static_cast<std::size_t>(y * w + x)] == rgb(2)) continue;
                (x >= w - 400 && y < 80 ? inCorner : elsewhere)++;
            }
        EXPECT_EQ(elsewhere, 0);
        return inCorner;
    };
    ASSERT_TRUE(video.present(page, {}));
    EXPECT_EQ(badgePixels(), 0);
    ASSERT_TRUE(video.present(page, {true, 0, false}));
    int const paused = badgePixels();
    EXPECT_GT(paused, 1000);
    ASSERT_TRUE(video.present(page, {true, -1, true}));
    EXPECT_GT(badgePixels(), paused);  // "ПАУЗА  ×1/2  без звука" is longer
    ASSERT_TRUE(video.present(page, {}));
    EXPECT_EQ(badgePixels(), 0);
}

TEST_F(DummyWindow, F12SwitchesToWholeNumberScalingAndBack) {
    SdlBackend backend;
    Platform p(backend);
    backend.attach(p.machine());
    SDL_SetWindowSize(backend.window(), 1024, 768);
    for (int i = 0; i < 20; ++i) p.delayPass();
    // The fit of the first frame shown once the window has taken the keys
    // pushed so far (a frame may come between the push and the take).
    auto fitAfterAFrame = [&] {
        for (int i = 0; i < 200000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0; ++i)
            p.delayPass();
        p.machine().pageChanged();
        for (int i = 0; i < 20000 && backend.video().fit().width == 0; ++i) p.delayPass();
        std::uint64_t const frames = backend.framesShown();
        for (int i = 0; i < 200000 && backend.framesShown() == frames; ++i) p.delayPass();
        return backend.video().fit();
    };
    EXPECT_EQ(fitAfterAFrame().width, 1024);
    pushEvent(keyDown(SDLK_F12, SDL_SCANCODE_F12));
    EXPECT_EQ(fitAfterAFrame().width, 640);
    pushEvent(keyDown(SDLK_F12, SDL_SCANCODE_F12));
    EXPECT_EQ(fitAfterAFrame().width, 1024);
}

// --- The program as a process -------------------------------------------------
TEST(LessonProcess, WithoutADisplayItSaysSoInOneLineAndEnds1) {
    auto const child = startLesson({"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(waitForExit(*child, 20), 1);
    std::string const err = readFile(child->errFile);
    EXPECT_EQ(err.rfind("projectile-lesson: cannot open a window: ", 0), 0u) << err;
    EXPECT_EQ(lines(err), 1) << err;
}

TEST(LessonProcess, HelpAndVersionOpenNoWindowAndBadArgumentsEnd2) {
    std::vector<std::string> const noDisplay = {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"};
    struct Case {
        std::vector<std::string> args;
        int status;
        char const* out;  // the start of standard output
        char const* err;  // all of standard error
    };
    Case const cases[] = {
        {{"--help"}, 0, "usage: projectile-lesson [--fullscreen] [--mute] [--contrast] [--describe]\n", ""},
        {{"--fullscreen", "--nonsense", "--help"}, 0, "usage: projectile-lesson", ""},
        {{"--version"}, 0, "projectile-lesson 1.0\n", ""},
        {{"--nonsense"}, 2, "", "projectile-lesson: unknown option '--nonsense' (see --help)\n"},
        {{"--mute", "lesson\x1b]0;x\x07"}, 2, "",
         "projectile-lesson: unexpected argument 'lesson\\x1b]0;x\\x07' (see --help)\n"},
        {{"--variant", "17"}, 2, "", "projectile-lesson: --variant takes a whole number from 1 to 16, not '17' (see --help)\n"},
        {{"--story=x"}, 2, "", "projectile-lesson: --story takes lesson or neutral, not 'x' (see --help)\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.args.back());
        auto const child = startLesson(noDisplay, c.args);
        EXPECT_EQ(waitForExit(*child, 20), c.status);
        std::string const out = readFile(child->outFile);
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
        EXPECT_EQ(readFile(child->errFile), c.err);
    }
    auto const help = startLesson(noDisplay, {"--help"});
    waitForExit(*help, 20);
    std::string const text = readFile(help->outFile);
    for (char const* word : {"--fullscreen", "--mute", "--log", "--version", "F10", "F11", "F12", "Pause", "Esc"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

TEST(LessonProcess, SigintOrSigtermAtAnyMomentOfItsStartEndItWithStatus0) {
    // From the moment the handlers exist (before SDL starts) to well after the
    // window opened, spread over many runs.
    std::mt19937 random(12345);
    for (int run = 0; run < 40; ++run) {
        int const signal = run % 2 == 0 ? SIGINT : SIGTERM;
        int const delayUs = run < 10 ? run * 500 : static_cast<int>(random() % 300'000);
        SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(signal) + " after " +
                     std::to_string(delayUs) + " us");
        auto const child = startLesson({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(waitUntilCatching(child->pid)) << readFile(child->errFile);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        kill(child->pid, signal);
        EXPECT_EQ(waitForExit(*child, 20), 0) << readFile(child->errFile);
        EXPECT_EQ(readFile(child->errFile), "");
    }
}

TEST(LessonProcess, WithoutASoundDeviceItSaysSoInOneLineOfItsOwn) {
    // The desktop's usual sound library, with nothing else chosen: on a machine
    // without a sound card the library's own reports are kept off stderr.
    auto const child = startLesson({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa"});
    // The sound device is tried before the first frame is shown.
    ASSERT_TRUE(child->report.frameAfter(0)) << readFile(child->errFile);
    kill(child->pid, SIGTERM);
    EXPECT_EQ(waitForExit(*child, 20), 0);
    std::string const err = readFile(child->errFile);
    if (!err.empty()) {  // a machine with sound says nothing
        EXPECT_EQ(err.rfind("no sound: ", 0), 0u) << err;
        EXPECT_EQ(lines(err), 1) << err;
    }
}

TEST(LessonProcess, AnInterruptTheParentIgnoresStaysIgnored) {
    auto const child = startLesson({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, {}, true);
    ASSERT_TRUE(waitUntilCatching(child->pid));
    EXPECT_TRUE(has(signalMask(child->pid, "SigIgn"), SIGINT));
    EXPECT_FALSE(has(signalMask(child->pid, "SigCgt"), SIGINT));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child->pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(waitpid(child->pid, nullptr, WNOHANG), 0) << "SIGINT ended it";
    kill(child->pid, SIGTERM);
    EXPECT_EQ(waitForExit(*child, 20), 0);
}

TEST(WindowRenderer, MesasRenderersOnTheProcessorAreKnownByName) {
    for (char const* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "swrast"})
        EXPECT_TRUE(isSoftwareRasteriser(name)) << name;
    for (char const* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1050/PCIe/SSE2",
                             "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", ""})
        EXPECT_FALSE(isSoftwareRasteriser(name)) << name;
}

TEST(LessonProcess, ALogThatCannotBeWrittenIsOneLineAndStatus2) {
    // A FIFO that no program reads is refused at once, not waited on.
    std::string const fifo = "/tmp/pl-log-fifo-" + std::to_string(getpid());
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (std::string const path : {"/nonexistent-folder/tries.csv", "/tmp", fifo.c_str()}) {
        auto const child = startLesson({"-DISPLAY"}, {"--log", path});
        EXPECT_EQ(waitForExit(*child, 20), 2) << path;
        std::string const said = readFile(child->errFile);
        EXPECT_EQ(lines(said), 1) << said;
        EXPECT_NE(said.find(path), std::string::npos) << said;
    }
    ::unlink(fifo.c_str());
    auto const missing = startLesson({"-DISPLAY"}, {"--log"});
    EXPECT_EQ(waitForExit(*missing, 20), 2);
}

}  // namespace
}  // namespace pl::sdl
