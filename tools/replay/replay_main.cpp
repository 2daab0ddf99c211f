// replay_main.cpp -- main() of projectile-replay.
#include <iostream>

#include "tools/replay/replay.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return pl::replayMain(args, std::cout, std::cerr);
}
