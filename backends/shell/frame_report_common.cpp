// frame_report_common.cpp -- the report's lines, the same on every system.
#include <cinttypes>
#include <cstdio>

#include "backends/shell/frame_report.hpp"

namespace pl {

void FrameReport::frameShown(std::uint64_t frame, ProgramTime now) const {
    if (!on()) return;
    char text[64];
    std::snprintf(text, sizeof text, "shown %" PRIu64 " %.3f\n", frame, toSeconds(now) * 1000.0);
    line(text);
}

void FrameReport::settled(ProgramTime now) const {
    if (!on()) return;
    char text[48];
    std::snprintf(text, sizeof text, "settled %.3f\n", toSeconds(now) * 1000.0);
    line(text);
}

}  // namespace pl
