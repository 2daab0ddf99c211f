// The window itself: opened on SDL's dummy driver in this process, and the
// projectile-lesson program run as a desktop would run it (no display, signals,
// and under Xvfb a screenshot and Alt+F4).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "sdl/sdl_events.hpp"

namespace pl::sdl {
namespace {

std::string const kLesson = std::string(PL_BINARY_DIR) + "/projectile-lesson";

// SDL copies the event into its queue, so the local may go out of scope. A result of 1 means
// queued; 0 means an event filter dropped it, and a negative value is an error.
void pushEvent(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

using testing::keyDown;
using testing::textInput;

SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

class DummyWindow : public ::testing::Test {
protected:
    // SDL reads these variables when its subsystems start, so they must be set before a test
    // constructs its SdlBackend. The final 1 overrides values inherited from the caller's
    // environment.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(DummyWindow, ClosingEndsTheProgramWhereverItWaits) {
    // The backend is declared first so that it outlives the Platform built on it. Attaching comes
    // last because it needs the Platform's machine.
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
    // Eight events should yield four keys. The key-down for 2 and its text together count once,
    // the keypad point comes through as '.' although the layout types a comma, and F8 and
    // Alt+Enter are kept from the program.
    pushEvent(keyDown(SDLK_2, SDL_SCANCODE_2));
    pushEvent(textInput("2"));
    pushEvent(textInput("0"));
    pushEvent(keyDown(SDLK_F8, SDL_SCANCODE_F8));
    pushEvent(keyDown(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM));
    pushEvent(textInput(","));  // the Russian layout's keypad decimal
    pushEvent(keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    pushEvent(keyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM));
    std::vector<KeyCode> keys;
    // The poll limit turns a lost key into a failed comparison below instead of an endless loop.
    for (int polls = 0; polls < 1000 && keys.size() < 4; ++polls) {
        KeyCode const key = p.keyboard.pollKey();
        if (!key.isEmpty()) keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::character('2'), KeyCode::character('0'), KeyCode::character('.'),
                                          KeyCode::character(kEnter)}));
    // F8 did act on the window although the program got no key: a pace shift of 1 is a doubling,
    // shown as ×2.
    EXPECT_STREQ(SDL_GetWindowTitle(backend.window()), "projectile-lesson — ×2");
    EXPECT_EQ(backend.clock().paceShift(), 1);
}

TEST_F(DummyWindow, PauseHoldsProgramTimeAndF6StepsItBy1_30s) {
    SdlBackend backend;
    Platform p(backend);
    backend.attach(p.machine());
    pushEvent(keyDown(SDLK_PAUSE, SDL_SCANCODE_PAUSE));
    // The test thread is busy in the delay loop below, so the step and the quit have to come from
    // another thread. The pauses between them give the window time to handle Pause, then the step,
    // before it is closed.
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
    // Joining comes before the checks because destroying a thread that is still joinable would
    // terminate the test process.
    teacher.join();
    ASSERT_TRUE(backend.clock().paused());
    // On the paused clock the target is where the single F6 step ends. Taking one step off gives
    // the program time at which Pause took hold.
    ProgramTime const stepEnd = backend.clock().target(0);
    ProgramTime const pausedAt = stepEnd - PaceClock::kStep;
    EXPECT_LT(pausedAt, microseconds(3000));  // at the first deadline
    EXPECT_GE(p.machine().now(), stepEnd);
    // Program time moves on in whole delay passes, so the last one may run past the step's end,
    // but by no more than its own cost.
    EXPECT_LE(p.machine().now(), stepEnd + kServiceCosts.delayPass);
    EXPECT_STREQ(SDL_GetWindowTitle(backend.window()), "projectile-lesson — paused");
}

// --- The program as a process -------------------------------------------------

struct Child {
    pid_t pid = -1;
    std::string errFile;
};

// Starts projectile-lesson with `env` ("NAME=value" sets, "-NAME" unsets).
Child startLesson(std::vector<std::string> const& env) {
    Child child;
    // mkstemp writes the final name over the X's, so this must be a writable array. The file is
    // left for the caller to read and remove.
    char name[] = "/tmp/pl-lesson-err-XXXXXX";
    int const fd = mkstemp(name);
    child.errFile = name;
    child.pid = fork();
    if (child.pid == 0) {
        // putenv keeps the pointer it is given instead of copying, which is fine here because the
        // strings live until execl replaces the process.
        for (std::string const& e : env) {
            if (e[0] == '-') unsetenv(e.c_str() + 1);
            else putenv(const_cast<char*>(e.c_str()));
        }
        // Standard error goes to the file so a test can read what the program said; its standard
        // output is discarded.
        dup2(fd, 2);
        int const devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        execl(kLesson.c_str(), kLesson.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit leaves without running the exit handlers or flushing
        // the buffers that the fork copied from the test process.
        _exit(127);
    }
    close(fd);
    return child;
}

// The exit status, or -1 (and the process killed) if it has not ended in time.
int waitForExit(Child const& child, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child still runs. A death by signal is reported
        // as the shell does it: SIGTERM, number 15, gives 143, which cannot be mistaken for a
        // clean 0.
        if (waitpid(child.pid, &status, WNOHANG) == child.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child.pid, SIGKILL);
    // The killed child is still waited for, so that no zombie is left behind.
    waitpid(child.pid, nullptr, 0);
    return -1;
}

std::string readFile(std::string const& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// True once the process catches SIGINT and SIGTERM: its window is open.
bool catchesStopSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        // SigCgt is a hexadecimal mask in which signal n has bit n-1: SIGINT (2) is bit 1 and
        // SIGTERM (15) is bit 14, so a process catching just these two shows 4002.
        unsigned long long const mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGINT - 1) & 1) && (mask >> (SIGTERM - 1) & 1);
    }
    return false;
}

TEST(LessonProcess, WithoutADisplayItSaysSoInOneLineAndEnds1) {
    // Both display variables are removed and x11 is forced, so SDL can neither find a display nor
    // fall back to another driver.
    Child const child = startLesson({"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(waitForExit(child, 20), 1);
    std::string const err = readFile(child.errFile);
    std::remove(child.errFile.c_str());
    EXPECT_EQ(err.rfind("cannot open a window: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(LessonProcess, SigintAndSigtermEndItWithStatus0) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Child const child = startLesson({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        // A signal sent before the handlers are installed would kill the program by default and
        // give 128 plus its number instead of 0. The wait lasts at most about 10 s.
        for (int i = 0; i < 2000 && !catchesStopSignals(child.pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(child.pid, signal);
        EXPECT_EQ(waitForExit(child, 20), 0) << readFile(child.errFile);
        std::remove(child.errFile.c_str());
    }
}

// --- Under Xvfb ---------------------------------------------------------------

class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            int const devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            // With -displayfd the server picks a free display number itself and writes it to this
            // descriptor once it is ready, so parallel runs do not clash.
            std::string const fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // With the parent's write end closed, a server that dies early ends the pipe: poll wakes
        // at once, read returns 0 and the display name stays empty.
        close(fds[1]);
        pollfd wait{fds[0], POLLIN, 0};
        // Zero-filled and read one byte short, the buffer stays a terminated string; atoi then
        // stops at the newline, so "99\n" becomes ":99".
        char number[16] = {};
        if (poll(&wait, 1, 10000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
            m_display = ":" + std::to_string(std::atoi(number));
        close(fds[0]);
    }
    ~Xvfb() {
        // The pid is -1 if the pipe or the fork failed, and passing that to kill would signal
        // every process the user may reach.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    std::string const& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

std::string run(std::string const& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The window's contents as 640x480 RGB, or empty.
std::string screenshot(std::string const& display, std::string const& window) {
    std::string const ppm = run("DISPLAY=" + display + " import -window " + window + " -depth 8 ppm:- 2>/dev/null");
    std::string const header = "P6\n640 480\n255\n";
    // The header is 15 bytes and the pixels 921600, so only an image of exactly 921615 bytes
    // passes. A window of another size or a failed import gives an empty string.
    if (ppm.size() != header.size() + 640 * 480 * 3 || ppm.compare(0, header.size(), header) != 0) return {};
    return ppm.substr(header.size());
}

TEST(LessonUnderXvfb, ShowsThePageExactlyAndAltF4EndsIt) {
    if (std::system("command -v Xvfb xdotool import >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb, xdotool or import";
    Xvfb xvfb;
    if (xvfb.display().empty()) GTEST_SKIP() << "Xvfb did not start";

    // The title picture, as the replay draws it.
    HeadlessBackend headless;
    Platform reference(headless);
    // With no keys in its script, the program stops at its first wait for one, which leaves the
    // title picture on the page.
    EXPECT_THROW(runProgram(reference), ProgramStop);
    std::string expected;
    for (std::uint8_t index : reference.machine().page().pixels) {
        Rgb const c = kPalette[index];
        expected += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    }

    Child const child = startLesson({"DISPLAY=" + xvfb.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    // Declared after xvfb, it is destroyed first, so the program is gone before its X server. Once
    // waitForExit has collected the child, kill fails and there is nothing left to wait for.
    struct Reaper {  // ends the program if the test stops early
        pid_t pid;
        ~Reaper() {
            if (kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
        }
    } const reaper{child.pid};
    std::string const prefix = "DISPLAY=" + xvfb.display() + " timeout 20 xdotool ";
    // A busy X server may refuse a connection for a moment, so ask again.
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        window = run(prefix + "search --class projectile-lesson 2>/dev/null");
        // The search may list several windows, one per line; the first is taken.
        window = window.substr(0, window.find('\n'));
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_FALSE(window.empty()) << "no window appeared; the program said: " << run("cat " + child.errFile);
    EXPECT_EQ(run(prefix + "getwindowname " + window), "projectile-lesson\n");

    std::string shot;
    for (int i = 0; i < 50 && shot != expected; ++i) {  // until the page has been shown
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shot = screenshot(xvfb.display(), window);
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both images, nearly a megabyte
    // each, into the log.
    EXPECT_TRUE(shot == expected) << "the window does not show the title picture pixel for pixel";

    // --sync holds the key back until the window has the focus. This Xvfb runs without a window
    // manager, so the program itself has to act on Alt+F4.
    run(prefix + "windowfocus --sync " + window + " key alt+F4");
    EXPECT_EQ(waitForExit(child, 20), 0) << readFile(child.errFile);
    std::remove(child.errFile.c_str());
}

}  // namespace
}  // namespace pl::sdl
