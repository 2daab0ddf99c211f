// console.hpp -- the lesson's words outside its window: its command line, the
// text --help and --version ask for, and the one line that tells of a
// failure. On a terminal these are argv, standard output and standard error;
// a program started from a desktop may have none of them (console_windows.cpp
// finds the console it was started from, or shows a message box).
#pragma once

#include <string>
#include <vector>

namespace pl::shell {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> commandLine(int argc, char** argv);
// Shows text the command line asked for; false when it could not be written.
bool showText(std::string const& text);
// Tells of a failure in one line (given without its line break).
void reportError(std::string const& line);

}  // namespace pl::shell
