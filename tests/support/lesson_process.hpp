// lesson_process.hpp -- the lesson's program, projectile-lesson, started as a
// desktop starts it, for the tests of the window: its environment and command
// line, its status, what it said, and its signal masks.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pl::testing {

inline std::string const kLesson = std::string(PL_BINARY_DIR) + "/projectile-lesson";

struct Child {
    pid_t pid = -1;
    std::string errFile;
    std::string outFile;
    ~Child() {
        if (!errFile.empty()) std::remove(errFile.c_str());
        if (!outFile.empty()) std::remove(outFile.c_str());
    }
};

// Starts projectile-lesson with `env` ("NAME=value" sets, "-NAME" unsets) and
// `args`; with `ignoreInterrupt` it inherits SIGINT ignored, as from nohup.
// `memoryLimitKiB` limits its address space, as `ulimit -v` does.
inline std::unique_ptr<Child> startLesson(std::vector<std::string> const& env, std::vector<std::string> const& args = {},
                                   bool ignoreInterrupt = false, long memoryLimitKiB = 0) {
    auto child = std::make_unique<Child>();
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
        execv(kLesson.c_str(), argv.data());
        _exit(127);
    }
    close(errFd);
    close(outFd);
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
