// program.hpp -- the lesson's spine: start, title picture, menu, and the
// screens in turn.
#pragma once

#include "platform/platform.hpp"

namespace pl {

// The program: the title picture, then the menu and the chosen screens until
// "ВЫХОД". Returns the exit status (0).
int runProgram(Platform& p);

}  // namespace pl
