// console.cpp -- the lesson's command line and messages on a terminal: argv,
// standard output and standard error.
#include "backends/shell/console.hpp"

#include <cstdio>

namespace pl::shell {

std::vector<std::string> commandLine(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

bool showText(std::string const& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

void reportError(std::string const& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace pl::shell
