// flight_test.cpp -- the arithmetic of a shot without a page: the shell's
// path, the plane's position, the hit test and the typed speed's value.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "simulation/flight.hpp"

namespace pl {
namespace {

// The value of the three typed keys, read from the first character.
TEST(SpeedFromText, ReadsDigitsAndOnePoint) {
    struct Case {
        std::string_view text;
        float speed;
    };
    for (Case const& c : {Case{"200", 200.0f}, Case{"1.5", 1.5f}, Case{"12.", 12.0f}, Case{"5..", 5.0f},
                          Case{".5.", 0.5f}, Case{"007", 7.0f}, Case{"..5", 0.0f}, Case{"...", 0.0f},
                          Case{"999", 999.0f}, Case{".05", 0.05f}})
        EXPECT_EQ(speedFromText(c.text), c.speed) << c.text;
}

TEST(HitTest, ShellBetween230And240AndSpeedStrictlyBetween165And235) {
    struct Case {
        float shellX;
        float speed;
        bool hit;
    };
    float const above165 = std::nextafter(165.0f, 200.0f);
    float const below235 = std::nextafter(235.0f, 200.0f);
    for (Case const& c : {Case{230.0f, 200.0f, true}, {239.99998f, 200.0f, true}, {240.0f, 200.0f, false},
                          {229.99998f, 200.0f, false}, {235.0f, 165.0f, false}, {235.0f, above165, true},
                          {235.0f, below235, true}, {235.0f, 235.0f, false}, {235.0f, 0.0f, false},
                          {235.0f, std::nanf(""), false}})
        EXPECT_EQ(isHit(c.shellX, c.speed), c.hit) << c.shellX << " at " << c.speed;
}

TEST(FlightPath, ShellTopAt327AndPlaneAtSpeedOver200OfTheShell) {
    EXPECT_EQ(shellHeight(327.0f), 10.0f);
    EXPECT_EQ(shellHeight(227.0f), shellHeight(427.0f));  // the parabola is symmetric about its top
    EXPECT_NEAR(shellHeight(227.0f), 60.0f, 1e-5f);
    EXPECT_NEAR(shellHeight(0.0f), 544.645f, 1e-3f);  // the first pass's shell lies below the page
    EXPECT_EQ(planePosition(200.0f, 235.0f), 235.0f);
    EXPECT_EQ(planePosition(400.0f, 100.0f), 200.0f);
    EXPECT_EQ(planePosition(0.0f, 300.0f), 0.0f);
}

}  // namespace
}  // namespace pl
