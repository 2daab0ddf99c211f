// mistakes.hpp -- the typical wrong answers to the problem, each with the
// speed it gives in one version of the problem and a kind word on it, so that
// a missed try can be told which number was mixed up.
//
// A mistake is kept for a version only where it can tell a miss from a hit:
// its whole match (its speed +- kMistakeMatch) lies outside the hit band, and
// three typed characters can give its speed (999 m/s at most). Elsewhere it is
// dropped, and a try near it gets the numbers alone. The words are UTF-8 and
// hold only characters of code page 866, so that the window can draw them in
// the lesson's own font.
#pragma once

#include <string>
#include <vector>

#include "simulation/flight.hpp"

namespace pl {

enum class Mistake {
    shellSpeed,         // v0 itself: the shell's speed, not its horizontal part
    twiceAnswer,        // the 2 of the time of flight lost: twice the answer
    halfAnswer,         // the 2 of the range lost: half the answer
    verticalPart,       // v0 * sin alpha, the vertical part
    otherAngle,         // the cosine of 90 - alpha taken for cos alpha (cos 30 for cos 60)
    kilometresPerHour,  // the answer worked out in km/h and typed as it stands
};

// How near a typed speed must be to a mistake's speed to be taken for it:
// 2 % either way, so that 340 (with sqrt 3 taken as 1.7) and 346 both read as
// 400 * sin 60 = 346.4.
inline constexpr double kMistakeMatch = 0.02;

struct TypicalMistake {
    Mistake kind;
    double speed;  // m/s, the speed the mistake gives
};

// The mistakes kept for this version, in the order above. Two may give the
// same speed (at 60 degrees v0 is twice the answer, and sin 60 is cos 30).
std::vector<TypicalMistake> typicalMistakes(ShotNumbers const& numbers);

// The mistakes a typed speed reads as: none for a hit, none for a speed that
// matches no kept mistake.
std::vector<TypicalMistake> mistakesOf(ShotNumbers const& numbers, float speed);

// A short name for lists and the record of tries: "скорость снаряда v0".
std::string mistakeName(Mistake kind, ShotNumbers const& numbers);

// The same in English, for the replay tool's result lines: "the shell's speed".
std::string mistakeLabel(Mistake kind, ShotNumbers const& numbers);

// The kind word a student reads after a miss with this mistake, one or two sentences.
std::string mistakeWords(Mistake kind, ShotNumbers const& numbers);

}  // namespace pl
