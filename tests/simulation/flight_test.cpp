// flight_test.cpp -- the arithmetic of a shot without a page: the shell's
// path, the plane's position, the hit test and the typed speed's value.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <string_view>

#include "simulation/flight.hpp"
#include "simulation/metres.hpp"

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

// Whether the three typed characters of `speed` hit in the version `numbers`,
// as the flight's test sees them when the shell passes the plane.
bool typedHits(int speed, ShotNumbers const& numbers) {
    return isHit(235.0f, speedFromText(std::to_string(speed)), numbers);
}

// The variants a class sits in, one a desk: the answer a neighbour on either
// side types misses, the lesson's own 200 hits in at most two of them, and
// every answer is v0 * cos alpha to a whole m/s, which the model page's
// cosine (0.5, 0.707, 0.866) gives as well.
TEST(Variants, ANeighboursAnswerMissesAndTheLessonsOwnHitsAtMostTwice) {
    int lessonsHits = 0;
    std::set<int> angles, answers;
    for (int variant = kFirstVariant; variant <= kLastVariant; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        ShotNumbers const numbers = shotNumbers(variantGivens(variant));
        double const exact = numbers.shellSpeed * std::cos(numbers.angle * std::numbers::pi / 180.0);
        EXPECT_EQ(numbers.answer, std::lround(exact));
        EXPECT_GT(std::fabs(exact - std::floor(exact) - 0.5), 0.05) << exact << " is near a tie";
        EXPECT_EQ(std::lround(numbers.shellSpeed * std::stod(std::string(cosineOnPage(numbers.angle)))), numbers.answer);
        // Three typed characters: the answer hits, each bound of the band misses.
        EXPECT_GE(numbers.answer, 100);
        EXPECT_TRUE(typedHits(numbers.answer, numbers));
        EXPECT_FALSE(typedHits(static_cast<int>(numbers.hitAbove), numbers));
        EXPECT_FALSE(typedHits(static_cast<int>(numbers.hitBelow), numbers));
        EXPECT_LE(numbers.hitBelow, 999.0f);
        for (int const neighbour : {variant - 1, variant + 1}) {
            if (neighbour < kFirstVariant || neighbour > kLastVariant) continue;
            EXPECT_FALSE(typedHits(shotNumbers(variantGivens(neighbour)).answer, numbers)) << "neighbour " << neighbour;
        }
        if (typedHits(200, numbers)) ++lessonsHits;
        // The shell climbs past the plane's height, on its way up.
        EXPECT_TRUE(meetingOf(shotInMetres(numbers)).reached);
        angles.insert(numbers.angle);
        answers.insert(numbers.answer);
    }
    EXPECT_LE(lessonsHits, 2);
    EXPECT_EQ(angles, (std::set<int>{30, 45, 60}));
    EXPECT_EQ(answers.size(), 16u) << "no two variants share an answer";
    // Outside 1 to 16 the lesson's own numbers, with its band of 165 to 235.
    for (int other : {0, 17, -1}) EXPECT_EQ(variantGivens(other), (ProblemGivens{400, 60, 1000}));
}

// The answer for each angle, and the band around an answer that is not v0/2.
TEST(Variants, AnswerIsTheHorizontalPartToAWholeMetrePerSecond) {
    struct Case {
        int shellSpeed, angle, answer, above, below;
    };
    for (Case const& c : {Case{400, 60, 200, 165, 235}, {300, 45, 212, 175, 249}, {480, 30, 416, 343, 489},
                          {240, 45, 170, 140, 200}, {301, 60, 151, 125, 177}}) {
        ShotNumbers const n = shotNumbers(c.shellSpeed, c.angle, 1000);
        EXPECT_EQ(n.answer, c.answer) << c.shellSpeed << " at " << c.angle;
        EXPECT_EQ(n.hitAbove, static_cast<float>(c.above)) << c.shellSpeed << " at " << c.angle;
        EXPECT_EQ(n.hitBelow, static_cast<float>(c.below)) << c.shellSpeed << " at " << c.angle;
    }
}

}  // namespace
}  // namespace pl
