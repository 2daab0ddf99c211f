// frame_report.hpp -- what the window tells a program that watches it (the
// window's tests): a line on a file descriptor for each frame shown and for
// each time the lesson comes to rest, waiting for a key with its page on
// screen, as the web page tells its settled moments.
//
// PROJECTILE_LESSON_REPORT_FD names the descriptor, open when the program
// starts. Without it nothing is written and nothing is looked at. With it the
// lesson shows and times everything as before: the descriptor is written
// without waiting, and a line that cannot go at once is dropped.
//
// The lines (program time in milliseconds):
//   shown FRAME TIME      the frame'th frame is on screen
//   settled TIME          the program waits for a key, its page shown
#pragma once

#include <cstdint>

#include "platform/program_time.hpp"

namespace pl {

class FrameReport {
public:
    // The environment's report descriptor, or none (also when it is not open).
    static FrameReport fromEnvironment();

    FrameReport() = default;

    bool on() const { return m_fd >= 0; }
    void frameShown(std::uint64_t frame, ProgramTime now) const;
    void settled(ProgramTime now) const;

private:
    explicit FrameReport(int fd) : m_fd(fd) {}
    void line(char const* text) const;

    mutable int m_fd = -1;  // none from the moment its reader has gone
};

}  // namespace pl
