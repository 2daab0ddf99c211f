// metres_replay_test.cpp -- the replay tool tells each try in metres: where
// the shell climbed to the plane's height, where the plane was then, and for
// a miss the typical mistake its speed reads as.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/replay_run.hpp"

namespace pl {
namespace {

using testing::replay;
using testing::ReplayRun;

std::vector<std::string> tryLines(std::string const& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("try ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(ReplayInMetres, EachTryHasItsLineWithTheMeetingTheLagAndTheMistake) {
    ReplayRun const run = replay({"--keys", "space down enter 1 5 0 enter esc down enter 4 0 0 enter esc "
                                            "down enter 3 4 6 enter esc down enter 2 0 0 enter esc "
                                            "down enter 3 0 0 enter"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string const meeting = "the shell at 1000 m after 3.016 s, 603.1 m from the cannon; ";
    EXPECT_EQ(tryLines(run.out),
              (std::vector<std::string>{
                  "try 1: 150 m/s, miss; " + meeting + "the plane at 452.3 m, 150.8 m behind; 200 m/s needed",
                  "try 2: 400 m/s, miss; " + meeting +
                      "the plane at 1206.2 m, 603.1 m ahead; 200 m/s needed; mistake: the shell's speed v0, twice "
                      "the answer",
                  "try 3: 346 m/s, miss; " + meeting +
                      "the plane at 1043.4 m, 440.3 m ahead; 200 m/s needed; mistake: the vertical part v0*sin 60, "
                      "cos 30 for cos 60",
                  "try 4: 200 m/s, hit; " + meeting + "the plane at 603.1 m, 0.0 m behind; 200 m/s needed",
                  "try 5: 300 m/s, miss; " + meeting + "the plane at 904.7 m, 301.6 m ahead; 200 m/s needed",
              }))
        << run.out;
    // The try lines stand between the line of how the run ended and the files written.
    EXPECT_EQ(run.out.rfind("program waits for a key after ", 0), 0u);
}

TEST(ReplayInMetres, AVariantsTriesFollowItsNumbers) {
    ReplayRun const run = replay({"--variant", "3", "--keys", "space down enter 7 6 4 enter"});
    ASSERT_EQ(run.status, 0) << run.err;
    // 300 m/s at 45 degrees, H = 1200 m: vy0 = vx = 212.132 m/s,
    // t = (212.132 - sqrt(212.132^2 - 23544)) / 9.81 = 6.692 s, x = 212.132 t = 1419.7 m;
    // 212.13 m/s is 763.7 km/h, which the typed 764 reads as.
    EXPECT_EQ(tryLines(run.out), (std::vector<std::string>{
                                     "try 1: 764 m/s, miss; the shell at 1200 m after 6.692 s, 1419.7 m from the cannon; "
                                     "the plane at 5113.1 m, 3693.4 m ahead; 212.13 m/s needed; mistake: the answer in km/h"}))
        << run.out;
}

}  // namespace
}  // namespace pl
