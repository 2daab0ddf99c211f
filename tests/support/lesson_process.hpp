// lesson_process.hpp -- the lesson's program, projectile-lesson, started as a
// desktop starts it, for the tests of the window: its environment and command
// line, its status, what it said, its signal masks and its report of frames.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pl::testing {

// In a child just forked: it ends when the test's process does, even when
// that is killed at its time limit, so that no server or lesson outlives it.
inline void endWithTheTest() {
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
}

inline std::string const kLesson = std::string(PL_BINARY_DIR) + "/projectile-lesson";

// What the lesson tells of its window (backends/shell/frame_report.hpp): the
// frames it has shown and the times it came to rest, waiting for a key with
// its page on screen, read from its pipe as the lines come.
class Report {
public:
    Report() = default;
    explicit Report(int fd) : m_fd(fd) {}
    ~Report() {
        if (m_fd >= 0) close(m_fd);
    }
    Report(Report const&) = delete;
    Report& operator=(Report const&) = delete;

    int settled() {
        take(0);
        return m_settled;
    }
    std::uint64_t frames() {
        take(0);
        return m_frames;
    }
    // Until the lesson has come to rest more than `after` times; false after
    // `seconds` (or once it has closed its end).
    bool settledAfter(int after, double seconds = 30) {
        return until([&] { return m_settled > after; }, seconds);
    }
    // Until a frame after the `after`th has been shown; false after `seconds`.
    bool frameAfter(std::uint64_t after, double seconds = 30) {
        return until([&] { return m_frames > after; }, seconds);
    }
    // Until `done` holds, looked at again each time a line comes; false after `seconds`.
    template <typename Done>
    bool until(Done done, double seconds) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (done()) return true;
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !take(static_cast<int>(left.count()))) return done();
        }
    }

private:
    // Reads what has come, waiting up to `timeoutMs` for it; false when
    // nothing came in that time or the writer has gone.
    bool take(int timeoutMs) {
        if (m_fd < 0) return false;
        pollfd wait{m_fd, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) != 1) return false;
        char buffer[4096];
        ssize_t const got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0) {
            close(m_fd);
            m_fd = -1;
            return false;
        }
        m_partial.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = m_partial.find('\n')) != std::string::npos; m_partial.erase(0, end + 1)) {
            std::string const line = m_partial.substr(0, end);
            if (line.rfind("settled ", 0) == 0) ++m_settled;
            if (line.rfind("shown ", 0) == 0) m_frames = std::stoull(line.substr(6));
        }
        return true;
    }

    int m_fd = -1;
    std::string m_partial;
    int m_settled = 0;
    std::uint64_t m_frames = 0;
};

struct Child {
    pid_t pid = -1;
    std::string errFile;
    std::string outFile;
    Report report;
    explicit Child(int reportFd) : report(reportFd) {}
    ~Child() {
        if (!errFile.empty()) std::remove(errFile.c_str());
        if (!outFile.empty()) std::remove(outFile.c_str());
    }
};

// Starts projectile-lesson with `env` ("NAME=value" sets, "-NAME" unsets) and
// `args`; with `ignoreInterrupt` it inherits SIGINT ignored, as from nohup.
// `memoryLimitKiB` limits its address space, as `ulimit -v` does. Its report
// comes on a pipe of its own (Child::report).
inline std::unique_ptr<Child> startLesson(std::vector<std::string> const& env, std::vector<std::string> const& args = {},
                                          bool ignoreInterrupt = false, long memoryLimitKiB = 0) {
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) report[0] = report[1] = -1;
    auto child = std::make_unique<Child>(report[0]);
    char errName[] = "/tmp/pl-lesson-err-XXXXXX";
    char outName[] = "/tmp/pl-lesson-out-XXXXXX";
    int const errFd = mkstemp(errName);
    int const outFd = mkstemp(outName);
    child->errFile = errName;
    child->outFile = outName;
    std::vector<char*> argv{const_cast<char*>(kLesson.c_str())};
    for (std::string const& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    child->pid = fork();
    if (child->pid == 0) {
        endWithTheTest();
        for (std::string const& e : env) {
            if (e[0] == '-') unsetenv(e.c_str() + 1);
            else putenv(const_cast<char*>(e.c_str()));
        }
        if (ignoreInterrupt) signal(SIGINT, SIG_IGN);
        if (memoryLimitKiB > 0) {
            rlimit const limit{static_cast<rlim_t>(memoryLimitKiB) * 1024, static_cast<rlim_t>(memoryLimitKiB) * 1024};
            setrlimit(RLIMIT_AS, &limit);
        }
        dup2(errFd, 2);
        dup2(outFd, 1);
        // Descriptor 3, open across exec (dup2 onto itself would keep close-on-exec).
        if (report[1] >= 0 && (report[1] == 3 ? fcntl(3, F_SETFD, 0) == 0 : dup2(report[1], 3) == 3))
            setenv("PROJECTILE_LESSON_REPORT_FD", "3", 1);
        execv(kLesson.c_str(), argv.data());
        _exit(127);
    }
    close(errFd);
    close(outFd);
    if (report[1] >= 0) close(report[1]);
    return child;
}

// The exit status, or -1 (and the process killed) if it has not ended in time.
inline int waitForExit(Child const& child, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    return -1;
}

inline std::string readFile(std::string const& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process's signal mask of one kind ("SigCgt", "SigIgn") from /proc.
inline unsigned long long signalMask(pid_t pid, std::string const& kind) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(kind + ":", 0) == 0) return std::stoull(line.substr(kind.size() + 1), nullptr, 16);
    return 0;
}
inline bool has(unsigned long long mask, int signal) { return (mask >> (signal - 1) & 1) != 0; }

// Waits until the program catches SIGTERM: the first moment a signal can mean
// anything to it (before that it is still being loaded).
inline bool waitUntilCatching(pid_t pid) {
    for (int i = 0; i < 4000; ++i) {
        if (has(signalMask(pid, "SigCgt"), SIGTERM)) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

inline int lines(std::string const& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace pl::testing
