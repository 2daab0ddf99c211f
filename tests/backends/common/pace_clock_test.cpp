// Program time against the wall clock: the pace, the pause, the single step and
// the window's title, with wall time passed in.
#include <gtest/gtest.h>

#include "backends/common/pace_clock.hpp"

namespace pl {
namespace {

constexpr WallTime kSecond = 1'000'000'000;

TEST(PaceClock, ProgramTimeFollowsTheWallClockAtEachPace) {
    PaceClock clock(1000, 5 * kSecond);
    EXPECT_EQ(clock.target(5 * kSecond), 1000u);
    EXPECT_EQ(clock.target(6 * kSecond), 1000 + kTimeUnitsPerSecond);
    EXPECT_EQ(clock.wallTimeOf(1000 + kTimeUnitsPerSecond), 6 * kSecond);

    // F7 twice: a quarter of real time, counted from where the program is.
    clock.setPaceShift(-1, 2000, 6 * kSecond);
    clock.setPaceShift(clock.paceShift() - 1, 2000, 6 * kSecond);
    EXPECT_EQ(clock.paceShift(), -2);
    EXPECT_EQ(clock.target(10 * kSecond), 2000 + kTimeUnitsPerSecond);
    EXPECT_EQ(clock.wallTimeOf(2000 + kTimeUnitsPerSecond), 10 * kSecond);

    // The pace stops at 1/8 and 8.
    for (int i = 0; i < 5; ++i) clock.setPaceShift(clock.paceShift() - 1, 0, 0);
    EXPECT_EQ(clock.paceShift(), PaceClock::kSlowestShift);
    for (int i = 0; i < 10; ++i) clock.setPaceShift(clock.paceShift() + 1, 0, 0);
    EXPECT_EQ(clock.paceShift(), PaceClock::kFastestShift);
    EXPECT_EQ(clock.target(kSecond), 8 * kTimeUnitsPerSecond);
}

TEST(PaceClock, PauseFreezesProgramTimeAndStepsMoveItOnBy1_30s) {
    PaceClock clock(0, 0);
    ProgramTime const atPause = clock.target(2 * kSecond);
    clock.togglePause(atPause, 2 * kSecond);
    EXPECT_EQ(clock.target(60 * kSecond), atPause);
    EXPECT_EQ(clock.wallTimeOf(atPause + 1), PaceClock::kNever);

    clock.step(atPause);
    clock.step(atPause);  // a second F6 before the program has caught up adds to the first
    EXPECT_EQ(clock.target(61 * kSecond), atPause + 2 * PaceClock::kStep);
    EXPECT_EQ(PaceClock::kStep, 39'772'667u);  // 1/30 s

    // Going on starts from where the program stands, not from the wall clock.
    ProgramTime const resumed = atPause + PaceClock::kStep;
    clock.togglePause(resumed, 70 * kSecond);
    EXPECT_EQ(clock.target(71 * kSecond), resumed + kTimeUnitsPerSecond);

    clock.step(resumed);  // ignored while running
    EXPECT_EQ(clock.target(70 * kSecond), resumed);
}

TEST(PaceClock, TheNextDeadlineIsAnIntervalOnAndWhilePausedTheEndOfTheStep) {
    PaceClock clock(0, 0);
    EXPECT_EQ(clock.nextDeadline(500, kSecond / 100), 500 + kTimeUnitsPerSecond / 100);
    EXPECT_EQ(clock.nextDeadline(500, 0), 501u) << "a deadline always lies ahead";

    clock.togglePause(500, 0);
    EXPECT_EQ(clock.nextDeadline(500, kSecond / 100), 500u) << "paused: nothing to run";
    clock.step(500);
    EXPECT_EQ(clock.nextDeadline(500, kSecond), 500 + PaceClock::kStep) << "paused: the step, not a second";
    EXPECT_EQ(clock.nextDeadline(500, 1), 501u) << "a short interval still comes first";
}

}  // namespace
}  // namespace pl
