// replay_main_windows.cpp -- main() of projectile-replay on Windows: the
// arguments from the wide command line, as UTF-8, so that file names in any
// script (Cyrillic among them) reach the tool whatever the system's code page.
#include <iostream>

#include "backends/common/windows_text.hpp"
#include "tools/replay/replay.hpp"

int main() { return pl::replayMain(pl::windows::commandLineArguments(), std::cout, std::cerr); }
