// x_server.hpp -- what the tests of the lesson's window on an X server share:
// a private Xvfb server, a window manager on it, a shell command's output, a
// screenshot of a window (ImageMagick's import), and the page the replay draws
// for the same keys.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "support/lesson_process.hpp"

namespace pl::testing {

// A private X server on a display number it chose itself, free at that moment;
// `options` go on its command line after the screen's.
class XServer {
public:
    explicit XServer(std::string const& screen = "1280x1024", std::vector<std::string> const& options = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string const fd = std::to_string(fds[1]);
        std::string const geometry = screen + "x24";
        std::vector<char const*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(),
                                         "-nolisten", "tcp"};
        for (std::string const& option : options) argv.push_back(option.c_str());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            endWithTheTest();
            close(fds[0]);
            int const devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execvp("Xvfb", const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its number and the line's end apart, and ends when
        // the pipe closes before the second write: read the whole line.
        std::string number;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos) {
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{fds[0], POLLIN, 0};
            char chunk[16];
            ssize_t got = 0;
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1 ||
                (got = read(fds[0], chunk, sizeof chunk)) <= 0)
                break;
            number.append(chunk, static_cast<std::size_t>(got));
        }
        if (number.find('\n') != std::string::npos) m_display = ":" + std::to_string(std::atoi(number.c_str()));
        close(fds[0]);
    }
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XServer(XServer const&) = delete;
    XServer& operator=(XServer const&) = delete;
    std::string const& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// A window manager (openbox) on a private X server, running once it has
// taken charge of the screen: it runs the command of its --startup then,
// which writes a line to a FIFO the constructor waits on (20 s at the most).
class WindowManager {
public:
    explicit WindowManager(std::string const& display) {
        if (std::system("command -v openbox >/dev/null 2>&1") != 0) return;
        char folder[] = "/tmp/pl-window-manager-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        m_folder = folder;
        std::string const fifo = m_folder + "/started";
        if (mkfifo(fifo.c_str(), 0600) != 0) return;
        int const started = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        std::string const startup = "sh -c 'echo started > " + fifo + "'";
        m_pid = fork();
        if (m_pid == 0) {
            endWithTheTest();
            setenv("DISPLAY", display.c_str(), 1);
            int const devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        pollfd wait{started, POLLIN, 0};
        char line[16];
        m_running = m_pid > 0 && poll(&wait, 1, 20000) == 1 && read(started, line, sizeof line) > 0;
        close(started);
    }
    ~WindowManager() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_folder.empty()) {
            std::remove((m_folder + "/started").c_str());
            rmdir(m_folder.c_str());
        }
    }
    WindowManager(WindowManager const&) = delete;
    WindowManager& operator=(WindowManager const&) = delete;
    bool running() const { return m_running; }

private:
    pid_t m_pid = -1;
    std::string m_folder;
    bool m_running = false;
};

// What a shell command line writes to standard output.
inline std::string run(std::string const& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

struct Shot {
    int width = 0;
    int height = 0;
    std::string rgb;  // 3 bytes a pixel
    std::uint32_t at(int x, int y) const {
        std::size_t const i = static_cast<std::size_t>(y * width + x) * 3;
        return std::uint32_t{static_cast<unsigned char>(rgb[i])} << 16 |
               std::uint32_t{static_cast<unsigned char>(rgb[i + 1])} << 8 | static_cast<unsigned char>(rgb[i + 2]);
    }
};

// A window's contents (or the whole screen's: "root"), or an empty shot; a
// screenshot that hangs on a starved server ends for certain after 20 s.
inline Shot screenshot(std::string const& display, std::string const& window) {
    std::string const ppm =
        run("DISPLAY=" + display + " timeout -s KILL 20 import -window " + window + " -depth 8 ppm:- 2>/dev/null");
    Shot shot;
    std::istringstream in(ppm);
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> shot.width >> shot.height >> maximum) || magic != "P6" || maximum != 255) return {};
    in.get();
    shot.rgb = ppm.substr(static_cast<std::size_t>(in.tellg()));
    if (shot.rgb.size() != static_cast<std::size_t>(shot.width * shot.height) * 3) return {};
    return shot;
}

// The page as the replay draws it after `keys`.
inline FrameBuffer replayPage(std::string const& keys, LessonSettings settings = {}) {
    HeadlessBackend headless(parseKeyScript(keys));
    Platform reference(headless, settings);
    EXPECT_THROW(runProgram(reference), ProgramStop);
    return reference.machine().page();
}

inline bool haveXTools() { return std::system("command -v Xvfb xdotool import >/dev/null 2>&1") == 0; }

}  // namespace pl::testing
