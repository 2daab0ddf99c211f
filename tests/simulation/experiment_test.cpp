// experiment_test.cpp -- the experiment's flight against numbers worked out
// by hand from the closed form (y = vy t - g t^2/2 = H, g = 9.81), each to
// the digits shown, independently of the code.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/experiment.hpp"

namespace pl {
namespace {

constexpr double kNone = -1;  // no crossing of that kind

struct FlightCase {
    ExperimentSetting setting;
    double upTime, upX;       // the crossing going up, s and m
    double downTime, downX;   // coming down
    double topTime, topX, topHeight, flightTime, range;
    bool hit;
};

// The lesson's numbers first: 400 m/s at 60 degrees meets 1000 m after about
// 3.0 s at about 603 m, and tops out at about 6116 m after 35.3 s.
constexpr FlightCase kCases[] = {
    {{400, 60, 1000, 200}, 3.0155, 603.10, 67.6084, 13521.68, 35.3119, 7062.39, 6116.21, 70.6239, 14124.78, true},
    // 190 m/s is 30.2 m behind at the crossing going up, 676 m coming down.
    {{400, 60, 1000, 190}, 3.0155, 603.10, 67.6084, 13521.68, 35.3119, 7062.39, 6116.21, 70.6239, 14124.78, false},
    {{400, 60, 1000, 191}, 3.0155, 603.10, 67.6084, 13521.68, 35.3119, 7062.39, 6116.21, 70.6239, 14124.78, true},
    // A shell that tops out at 127 m never reaches 1000 m; one at 6116 m never 8000 m.
    {{100, 30, 1000, 50}, kNone, 0, kNone, 0, 5.0968, 441.40, 127.42, 10.1937, 882.80, false},
    {{400, 60, 8000, 200}, kNone, 0, kNone, 0, 35.3119, 7062.39, 6116.21, 70.6239, 14124.78, false},
    // Near the ends of the angle's range.
    {{999, 89, 9999, 0}, 10.5579, 184.08, 193.0808, 3366.35, 101.8194, 1775.22, 50851.02, 203.6387, 3550.43, false},
    {{50, 89, 100, 1}, 2.7333, 2.385, 7.4588, 6.509, 5.0961, 4.447, 127.382, 10.1921, 8.894, true},
    {{10, 1, 0, 0}, kNone, 0, 0.03558, 0.3558, 0.01779, 0.1779, 0.0015524, 0.03558, 0.3558, true},
    // H = 0: only the landing, 16.31 km away, counts; a plane at 283 m/s is 9.1 m behind.
    {{400, 45, 0, 283}, kNone, 0, 57.6642, 16309.89, 28.8321, 8154.94, 4077.47, 57.6642, 16309.89, true},
    {{400, 45, 0, 280}, kNone, 0, 57.6642, 16309.89, 28.8321, 8154.94, 4077.47, 57.6642, 16309.89, false},
};

// To 2 parts in 10 000, well inside what g = 9.8 instead of 9.81 would change.
void expectNear(double actual, double expected, char const* what, ExperimentSetting const& s) {
    EXPECT_NEAR(actual, expected, 2e-4 * std::fabs(expected) + 1e-6)
        << what << " for v0 " << s.shellSpeed << ", alpha " << s.angle << ", H " << s.height << ", v " << s.planeSpeed;
}

TEST(ExperimentFlight, MatchesTheClosedForm) {
    for (FlightCase const& c : kCases) {
        ExperimentFlight const f = flyExperiment(c.setting);
        expectNear(f.topTime, c.topTime, "top time", c.setting);
        expectNear(f.topX, c.topX, "top x", c.setting);
        expectNear(f.topHeight, c.topHeight, "top height", c.setting);
        expectNear(f.flightTime, c.flightTime, "flight time", c.setting);
        expectNear(f.range, c.range, "range", c.setting);
        ASSERT_EQ(f.up.has_value(), c.upTime != kNone) << c.setting.angle;
        ASSERT_EQ(f.down.has_value(), c.downTime != kNone) << c.setting.angle;
        EXPECT_EQ(f.reachesHeight(), c.downTime != kNone);
        if (f.up) {
            expectNear(f.up->time, c.upTime, "time going up", c.setting);
            expectNear(f.up->shellX, c.upX, "x going up", c.setting);
            EXPECT_DOUBLE_EQ(f.up->planeX, c.setting.planeSpeed * f.up->time);
        }
        if (f.down) {
            expectNear(f.down->time, c.downTime, "time coming down", c.setting);
            expectNear(f.down->shellX, c.downX, "x coming down", c.setting);
        }
        EXPECT_EQ(f.hit.has_value(), c.hit) << c.setting.planeSpeed;
    }
}

// At the lesson's numbers the shell is right under the plane when it passes
// 1000 m, climbing at 316.8 m/s with its 200 m/s across unchanged; the flight
// ends there, at the first crossing.
TEST(ExperimentFlight, TheLessonsAnswerMeetsThePlaneGoingUp) {
    ExperimentFlight const f = flyExperiment({});
    ASSERT_TRUE(f.hit);
    EXPECT_NEAR(f.hit->difference, 0.0, 1e-9);
    EXPECT_EQ(f.hit->time, f.up->time);
    EXPECT_EQ(f.endTime(), f.up->time);
    EXPECT_NEAR(f.vx, 200.0, 1e-9);
    EXPECT_NEAR(f.hit->shellVy, 316.828, 0.0005);
    EXPECT_NEAR(f.shellY(f.hit->time), 1000.0, 1e-9);
    // A miss flies to the ground.
    EXPECT_EQ(flyExperiment({.planeSpeed = 150}).endTime(), f.flightTime);
}

}  // namespace
}  // namespace pl
