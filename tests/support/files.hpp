// files.hpp -- what the tests of the replay tool's outputs share: a file's
// bytes, and a shell command's exit status.
#pragma once

#if __has_include(<sys/wait.h>)
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace pl::testing {

// The whole file, byte for byte; empty when it cannot be read.
inline std::string contents(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command line; its exit status, or -1 when it did not exit.
inline int shell(std::string const& command) {
    int const status = std::system(command.c_str());
#ifdef WIFEXITED
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    return status;  // the command's own status where there are no wait statuses
#endif
}

}  // namespace pl::testing
