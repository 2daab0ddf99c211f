// frame_report_windows.cpp -- on Windows the window reports nothing: its tests
// there watch the screen itself.
#include "backends/shell/frame_report.hpp"

namespace pl {

FrameReport FrameReport::fromEnvironment() { return {}; }

void FrameReport::line(char const*) const {}

}  // namespace pl
