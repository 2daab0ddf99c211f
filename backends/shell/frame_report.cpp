// frame_report.cpp -- the report's descriptor on POSIX systems: taken from
// the environment, made non-blocking, written a line at a time.
#include "backends/shell/frame_report.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pl {

FrameReport FrameReport::fromEnvironment() {
    char const* value = std::getenv("PROJECTILE_LESSON_REPORT_FD");
    if (value == nullptr || *value == '\0') return {};
    char* end = nullptr;
    long const fd = std::strtol(value, &end, 10);
    if (*end != '\0' || fd < 0 || fd > INT_MAX) return {};
    int const flags = fcntl(static_cast<int>(fd), F_GETFL);
    if (flags < 0) return {};  // not open
    // A reader that falls behind never holds the lesson up.
    fcntl(static_cast<int>(fd), F_SETFL, flags | O_NONBLOCK);
    return FrameReport(static_cast<int>(fd));
}

// One write a line: shorter than PIPE_BUF, it reaches a pipe whole or not at
// all; a line that cannot go now is dropped. A reader that has gone ends the
// report, not the lesson: SIGPIPE is held back for the write and taken again.
void FrameReport::line(char const* text) const {
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    ssize_t const written = ::write(m_fd, text, std::strlen(text));
    if (written < 0 && errno == EPIPE) {
        timespec const now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
        m_fd = -1;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace pl
