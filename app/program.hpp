// program.hpp -- the lesson's spine: start, title picture, menu, and the
// screens in turn.
#pragma once

#include "platform/platform.hpp"

// runProgram(Platform&), the program itself, is declared with the services in
// platform/platform.hpp, so that the back ends' main() can call it from below;
// app/run_program.cpp defines it.
