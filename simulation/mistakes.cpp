// mistakes.cpp -- the speeds the typical wrong answers give, which of them a
// version keeps, and their words.
#include "simulation/mistakes.hpp"

#include <cmath>

#include "simulation/metres.hpp"
#include "simulation/number_text.hpp"

namespace pl {

namespace {

// Works out the speed that each kind of wrong answer leads to, matches a typed speed against them
// and words the result. mistakeSpeed is the common source: typicalMistakes filters its speeds for
// one version of the problem, mistakesOf compares the typed speed with those kept, and
// mistakeWords quotes the same speeds in its sentences. The order of this table is the order in
// which matches are returned.
constexpr Mistake kEveryMistake[] = {Mistake::shellSpeed,   Mistake::twiceAnswer, Mistake::halfAnswer,
                                     Mistake::verticalPart, Mistake::otherAngle,  Mistake::kilometresPerHour};

// The fastest speed three typed characters give.
constexpr double kFastestTyped = 999.0;

// What the mistake's student worked out, in m/s.
double mistakeSpeed(Mistake kind, ShotNumbers const& numbers) {
    double const v0 = numbers.shellSpeed;
    // The unrounded speed, not numbers.answer: 400 m/s at 45 degrees gives 282.84 here, while the
    // answer is 283.
    double const needed = v0 * std::cos(radians(numbers.angle));  // v0 * cos alpha
    switch (kind) {
    case Mistake::shellSpeed: return v0;
    case Mistake::twiceAnswer: return 2.0 * needed;
    case Mistake::halfAnswer: return needed / 2.0;
    case Mistake::verticalPart: return v0 * std::sin(radians(numbers.angle));
    // Equal to v0 * sin alpha, so this kind and verticalPart share a speed (346.4 for 400 m/s at
    // 60 degrees) and a typed 346 brings up both.
    case Mistake::otherAngle: return v0 * std::cos(radians(90.0 - numbers.angle));
    case Mistake::kilometresPerHour: return needed * 3.6;
    }
    // A kind outside the cases gets 0, which typicalMistakes drops.
    return 0.0;
}

// Whether a speed in [low, high] could be a hit: the band is open at both ends.
bool reachesBand(double low, double high, ShotNumbers const& numbers) {
    // Strict on both sides to agree with isHit: with low = high = 165 and a band of 165 to 235 the
    // result is false, a miss.
    return high > numbers.hitAbove && low < numbers.hitBelow;
}

std::string degrees(int angle) { return std::to_string(angle) + "°"; }
// A cosine to two places without a trailing zero: "0,5", "0,87".
std::string cosineText(double degrees) {
    std::string text = decimalText(std::cos(radians(degrees)), 2);
    while (text.back() == '0' && text.find(',') != std::string::npos) text.pop_back();
    // The loop stops at the comma, so a whole value such as "1,00" is down to "1," here and
    // becomes "1".
    if (text.back() == ',') text.pop_back();
    return text;
}
std::string metresPerSecond(double speed) { return decimalText(speed) + " м/с"; }

}  // namespace

std::vector<TypicalMistake> typicalMistakes(ShotNumbers const& numbers) {
    std::vector<TypicalMistake> kept;
    for (Mistake const kind : kEveryMistake) {
        double const speed = mistakeSpeed(kind, numbers);
        double const low = speed * (1.0 - kMistakeMatch), high = speed * (1.0 + kMistakeMatch);
        // The whole match window must clear the hit band, not just its centre, so that no hit can
        // read as a mistake. At 45 degrees the vertical part equals the needed speed and is
        // dropped; for 400 m/s at 30 degrees the km/h value, 1247, is beyond what can be typed.
        if (!(speed > 0.0) || speed > kFastestTyped || reachesBand(low, high, numbers)) continue;
        kept.push_back({kind, speed});
    }
    return kept;
}

std::vector<TypicalMistake> mistakesOf(ShotNumbers const& numbers, float speed) {
    std::vector<TypicalMistake> found;
    double const typed = speed;
    if (reachesBand(typed, typed, numbers)) return found;  // a hit
    // Matches are not exclusive: with the lesson's numbers 400 is both the shell's speed and twice
    // the answer, and both are returned.
    for (TypicalMistake const& m : typicalMistakes(numbers))
        if (std::fabs(typed - m.speed) <= m.speed * kMistakeMatch) found.push_back(m);
    return found;
}

namespace {

// A mistake's short names, in Russian and in English.
struct Names {
    std::string russian, english;
};
// One switch builds both languages, which keeps them in step when a kind is added. The angles
// carry no degree sign here because the English names leave it out.
Names namesOf(Mistake kind, ShotNumbers const& numbers) {
    std::string const alpha = std::to_string(numbers.angle), other = std::to_string(90 - numbers.angle);
    switch (kind) {
    case Mistake::shellSpeed: return {"скорость снаряда v0", "the shell's speed v0"};
    case Mistake::twiceAnswer: return {"вдвое больше ответа", "twice the answer"};
    case Mistake::halfAnswer: return {"вдвое меньше ответа", "half the answer"};
    case Mistake::verticalPart: return {"вертикальная часть v0·sin " + alpha + "°", "the vertical part v0*sin " + alpha};
    case Mistake::otherAngle:
        return {"cos " + other + "° вместо cos " + alpha + "°", "cos " + other + " for cos " + alpha};
    case Mistake::kilometresPerHour: return {"ответ в км/ч", "the answer in km/h"};
    }
    return {};
}

}  // namespace

std::string mistakeName(Mistake kind, ShotNumbers const& numbers) { return namesOf(kind, numbers).russian; }

std::string mistakeLabel(Mistake kind, ShotNumbers const& numbers) { return namesOf(kind, numbers).english; }

std::string mistakeWords(Mistake kind, ShotNumbers const& numbers) {
    std::string const alpha = degrees(numbers.angle), other = degrees(90 - numbers.angle);
    std::string const v0 = std::to_string(numbers.shellSpeed);
    // mistakeSpeed has no case for the right answer, so it is recovered by halving the doubled
    // one, which loses nothing in binary.
    std::string const needed = metresPerSecond(mistakeSpeed(Mistake::twiceAnswer, numbers) / 2.0);
    std::string const horizontal = "v0·cos " + alpha + " = " + needed;
    switch (kind) {
    case Mistake::shellSpeed:
        return "Это скорость снаряда v0 = " + v0 + " м/с. Самолёту нужна её горизонтальная часть: " + horizontal + ".";
    case Mistake::twiceAnswer:
        return "Это вдвое больше нужных " + needed + ": проверьте множитель 2 во времени полёта t.";
    case Mistake::halfAnswer:
        return "Это вдвое меньше нужных " + needed + ": проверьте множитель 2 в дальности полёта S.";
    case Mistake::verticalPart:
        return "Это вертикальная часть скорости снаряда: v0·sin " + alpha + " = " +
               metresPerSecond(mistakeSpeed(kind, numbers)) + ". Самолёту нужна горизонтальная: " + horizontal + ".";
    case Mistake::otherAngle:
        return "Похоже, cos " + alpha + " спутан с cos " + other + ": cos " + alpha + " = " +
               cosineText(numbers.angle) + ", а cos " + other + " = " + cosineText(90.0 - numbers.angle) + ".";
    case Mistake::kilometresPerHour:
        // Converted from the unrounded speed: 200 m/s at 45 degrees reads 141 м/с = 509 км/ч,
        // though 141 * 3.6 would round to 508.
        return "Похоже, это ответ в км/ч: " + needed + " = " +
               decimalText(mistakeSpeed(kind, numbers)) + " км/ч. Скорость вводится в м/с.";
    }
    return {};
}

}  // namespace pl
