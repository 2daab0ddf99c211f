// flight.hpp -- the arithmetic of a shot, without a page: the problem's
// numbers, where the shell and the plane are at each frame, whether the shell
// hits, and the typed speed's value. Pure functions of their arguments.
#pragma once

#include <string_view>

#include "platform/lesson_settings.hpp"

namespace pl {

// The numbers of one version of the problem: the shell leaves the cannon at v0
// and the angle alpha, the plane flies at the height H. The answer is the
// horizontal part of the shell's speed, v0 * cos alpha, to the nearest whole
// m/s, as three typed characters give it (v0 * 0.5 for 60 degrees, v0 * 0.707
// for 45 and v0 * 0.866 for 30 round alike for every variant). The plane's
// position is speed/answer of the shell's, so that at the answer's speed the
// plane stays above the shell; a try hits strictly inside answer -+ 17.5 %,
// the band of 165 to 235 around 200, its half-width rounded to a whole m/s so
// that each bound is a speed a student can type.
struct ShotNumbers {
    int shellSpeed;     // v0, m/s
    int angle;          // alpha, degrees above the ground: 30, 45 or 60
    int height;         // H, m: the plane's height above the cannon
    int answer;         // m/s
    float planeFactor;  // 1/answer in single precision (0.005 for 200)
    float hitAbove;     // a hit is faster than this ...
    float hitBelow;     // ... and slower than this
};

// cos^2 alpha in quarters: 1 for 60 degrees, 2 for 45, 3 for 30.
constexpr int cosineSquaredQuarters(int angle) { return angle == 30 ? 3 : angle == 45 ? 2 : 1; }

// The nearest whole number to v0 * cos alpha, halves up, in whole numbers
// only: it is the largest a with 2a - 1 <= v0 * sqrt(quarters), the square
// root of v0^2 * quarters being 2 * v0 * cos alpha.
constexpr int horizontalSpeed(int shellSpeed, int angle) {
    long long const square = static_cast<long long>(shellSpeed) * shellSpeed * cosineSquaredQuarters(angle);
    int answer = 0;
    while ((2LL * answer + 1) * (2LL * answer + 1) <= square) ++answer;
    return answer;
}

// The numbers that follow from the givens (an angle of 30, 45 or 60 degrees;
// any other is taken as 60).
constexpr ShotNumbers shotNumbers(int shellSpeed, int angle = 60, int height = 1000) {
    int const answer = horizontalSpeed(shellSpeed, angle);
    // 35 of 200 on either side, to the nearest whole m/s, ties to even.
    int const scaled = answer * 35;
    int halfBand = scaled / 200;
    int const rest = scaled % 200;
    if (rest > 100 || (rest == 100 && halfBand % 2 != 0)) ++halfBand;
    return ShotNumbers{
        .shellSpeed = shellSpeed,
        .angle = angle == 30 || angle == 45 ? angle : 60,
        .height = height,
        .answer = answer,
        // The nearest float to 1/answer: 0.005f for 200, the lesson's own factor.
        .planeFactor = static_cast<float>(1.0L / static_cast<long double>(answer)),
        .hitAbove = static_cast<float>(answer - halfBand),
        .hitBelow = static_cast<float>(answer + halfBand),
    };
}
constexpr ShotNumbers shotNumbers(ProblemGivens const& givens) {
    return shotNumbers(givens.shellSpeed, givens.angle, givens.height);
}
inline ShotNumbers shotNumbers(LessonSettings const& settings) { return shotNumbers(variantGivens(settings.variant)); }

// The lesson's own numbers: 400 m/s, answer 200, hits from 165 to 235 exclusive.
inline constexpr ShotNumbers kLessonNumbers = shotNumbers(kLessonGivens);
static_assert(kLessonNumbers.answer == 200 && kLessonNumbers.planeFactor == 0.005f &&
              kLessonNumbers.hitAbove == 165.0f && kLessonNumbers.hitBelow == 235.0f);

// cos alpha as the model page writes it: "0.5" for 60 degrees, "0.707" for
// 45, "0.866" for 30.
constexpr std::string_view cosineOnPage(int angle) { return angle == 30 ? "0.866" : angle == 45 ? "0.707" : "0.5"; }

// The shell's path: y = (x - 327)^2 * 0.005 + 10, the top at (327, 10).
float shellHeight(float x);

// The plane's horizontal position when the shell is at `shellX`: speed/answer
// of the shell's, as speed * planeFactor * shellX.
float planePosition(float speed, float shellX, ShotNumbers const& numbers = kLessonNumbers);

// The hit test of the user's try: the shell between x 230 and 240 with the
// plane flying strictly inside the hit band.
bool isHit(float shellX, float speed, ShotNumbers const& numbers = kLessonNumbers);

// The decimal value of the typed text in m/s: digits with at most one point,
// read from the first character; a second point ends the reading, and a text
// without a digit before that end gives 0. Worked out in double precision and
// then stored in single.
float speedFromText(std::string_view text);

}  // namespace pl
