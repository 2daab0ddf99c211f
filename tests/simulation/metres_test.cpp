// metres_test.cpp -- the shot in real units, the typical mistakes of every
// variant and the words a student reads about a try.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/cp866.hpp"
#include "simulation/explanation.hpp"
#include "simulation/metres.hpp"
#include "simulation/mistakes.hpp"

namespace pl {
namespace {

// Worked out apart from the program, as the smaller root of
// H = v0 sin a t - g t^2 / 2 (g = 9.81, a = 60 degrees, H = 1000 m):
// t = (vy0 - sqrt(vy0^2 - 2 g H)) / g, x = v0 cos a t, vy = vy0 - g t, and
// the plane's lag x - speed * t at a few speeds.
struct Lag {
    double speed, behind;
};
struct Worked {
    int shellSpeed;
    double time, distance, vy;
    Lag lags[4];
};
constexpr Worked kWorked[] = {
    {400, 3.01551, 603.102, 316.828, {{0, 603.102}, {150, 150.775}, {250, -150.775}, {400, -603.102}}},
    {300, 4.17866, 626.799, 218.815, {{0, 626.799}, {150, 0.000}, {250, -417.866}, {400, -1044.664}}},
    {460, 2.59300, 596.391, 372.934, {{0, 596.391}, {150, 207.440}, {250, -51.860}, {400, -440.811}}},
    {600, 1.96079, 588.238, 500.380, {{0, 588.238}, {150, 294.119}, {250, 98.040}, {400, -196.079}}},
};

TEST(FlightInMetres, MeetingTimeDistanceAndLagMatchTheClosedForm) {
    for (Worked const& w : kWorked) {
        SCOPED_TRACE(w.shellSpeed);
        Meeting const m = meetingOf(shotInMetres(shotNumbers(w.shellSpeed)));
        ASSERT_TRUE(m.reached);
        EXPECT_NEAR(m.shell.time, w.time, w.time * 1e-3);
        EXPECT_NEAR(m.shell.x, w.distance, w.distance * 1e-3);
        EXPECT_NEAR(m.shell.y, 1000.0, 1.0);
        EXPECT_NEAR(m.shell.vx, w.shellSpeed / 2.0, w.shellSpeed * 1e-6);
        EXPECT_NEAR(m.shell.vy, w.vy, w.vy * 1e-3);
        for (Lag const& lag : w.lags) {
            PlaneAtMeeting const plane = planeAtMeeting(m, lag.speed);
            EXPECT_NEAR(plane.behind, lag.behind, w.distance * 1e-3) << "at " << lag.speed;
            EXPECT_NEAR(plane.position + plane.behind, m.shell.x, 1e-9);
        }
    }
}

TEST(FlightInMetres, AShellThatNeverClimbsToThePlaneStopsAtTheTopOfItsPath) {
    // 100 m/s at 60 degrees tops out at 86.6^2 / 19.62 = 382.3 m after 8.83 s.
    Meeting const m = meetingOf({.shellSpeed = 100, .angle = 60, .height = 1000});
    EXPECT_FALSE(m.reached);
    EXPECT_NEAR(m.shell.y, 382.26, 0.01);
    EXPECT_NEAR(m.shell.time, 8.828, 0.001);
    EXPECT_NEAR(m.shell.vy, 0.0, 1e-9);
    EXPECT_FALSE(meetingOf({.shellSpeed = 400, .angle = -10, .height = 1000}).reached);
    EXPECT_EQ(meetingSentence(shotNumbers(100), 50.0f),
              "Снаряд не долетел до высоты самолёта 1000 м: выше всего он поднялся через 8,8 с, на 382 м.");
}

// The page's flight and the metres keep time: the first frame whose shell
// stands at or above the plane's line y = 50 is the moment of the meeting.
TEST(FlightInMetres, ThePagesShellReachesThePlanesLineAtTheMomentOfTheMeeting) {
    Meeting const m = meetingOf(shotInMetres(kLessonNumbers));
    EXPECT_EQ(flightTimeAt(m, 0.0f), 0.0);
    float x = 0.0f;
    while (shellHeight(x) > 50.0f) x = static_cast<float>(x + 0.2f);
    EXPECT_NEAR(flightTimeAt(m, x), m.shell.time, m.shell.time * 1e-3);
}

TEST(MeetingSentence, TellsWhereTheShellAndThePlaneWereAndTheSpeedNeeded) {
    struct Case {
        float speed;
        char const* text;
    };
    for (Case const& c : {
             Case{150.0f, "Снаряд поднялся на высоту самолёта через 3,0 с, в 603 м от пушки. Самолёт был в 452 м: "
                          "отстал на 151 м. Нужна скорость 200 м/с."},
             Case{200.0f, "Снаряд поднялся на высоту самолёта через 3,0 с, в 603 м от пушки. Самолёт был в 603 м, "
                          "прямо над снарядом. Нужна скорость 200 м/с."},
             Case{400.0f, "Снаряд поднялся на высоту самолёта через 3,0 с, в 603 м от пушки. Самолёт был в 1206 м: "
                          "улетел вперёд на 603 м. Нужна скорость 200 м/с."},
             Case{0.0f, "Снаряд поднялся на высоту самолёта через 3,0 с, в 603 м от пушки. Самолёт был в 0 м: "
                        "отстал на 603 м. Нужна скорость 200 м/с."},
         })
        EXPECT_EQ(meetingSentence(kLessonNumbers, c.speed), c.text) << c.speed;
    EXPECT_EQ(meetingSentence(shotNumbers(300), 100.0f),
              "Снаряд поднялся на высоту самолёта через 4,2 с, в 627 м от пушки. Самолёт был в 418 м: "
              "отстал на 209 м. Нужна скорость 150 м/с.");
}

// The speeds of the mistakes for each angle of the variants, per m/s of v0,
// worked out by hand: v0; twice v0 cos a; half of it; v0 sin a, which is also
// v0 cos (90 - a); and v0 cos a in km/h, 3.6 v0 cos a. In the order of Mistake.
struct Expected {
    int angle;
    double perShellSpeed[6];
};
constexpr Expected kExpected[] = {
    {60, {1.0, 1.0, 0.25, 0.8660254, 0.8660254, 1.8}},
    {45, {1.0, 1.4142136, 0.3535534, 0.7071068, 0.7071068, 2.5455844}},
    {30, {1.0, 1.7320508, 0.4330127, 0.5, 0.5, 3.1176915}},
};
double const* perShellSpeedAt(int angle) {
    for (Expected const& e : kExpected)
        if (e.angle == angle) return e.perShellSpeed;
    return nullptr;
}

bool inCp866(std::string const& text) {
    for (std::size_t at = 0; at < text.size();) {
        auto const c = decodeUtf8(text, at);
        if (!c || unicodeToCp866(*c) < 0) return false;
    }
    return true;
}

TEST(TypicalMistakes, EveryVariantsMistakesLieOutsideItsBandAndEachHasItsWords) {
    for (int variant = kFirstVariant; variant <= kLastVariant; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        ShotNumbers const numbers = shotNumbers(LessonSettings{.variant = variant});
        std::vector<TypicalMistake> const table = typicalMistakes(numbers);
        double const* const per = perShellSpeedAt(numbers.angle);
        ASSERT_NE(per, nullptr) << numbers.angle;
        // Kept: a speed three characters can give whose whole match (2 % either
        // way) lies outside the band; the others would be told a hit.
        std::vector<Mistake> expectedKinds;
        for (int kind = 0; kind < 6; ++kind) {
            double const speed = numbers.shellSpeed * per[kind];
            if (speed <= 999.0 && (speed * 1.02 <= numbers.hitAbove || speed * 0.98 >= numbers.hitBelow))
                expectedKinds.push_back(static_cast<Mistake>(kind));
        }
        ASSERT_EQ(table.size(), expectedKinds.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            TypicalMistake const& m = table[i];
            EXPECT_EQ(m.kind, expectedKinds[i]);
            EXPECT_NEAR(m.speed, numbers.shellSpeed * per[static_cast<int>(m.kind)], 0.01);
            // Its whole match lies outside the band, so no hit is ever told a mistake.
            EXPECT_TRUE(m.speed * 1.02 <= numbers.hitAbove || m.speed * 0.98 >= numbers.hitBelow) << m.speed;
            // A student who types it, rounded to a whole m/s, misses and is told it.
            float const typed = static_cast<float>(std::nearbyint(m.speed));
            EXPECT_FALSE(typed > numbers.hitAbove && typed < numbers.hitBelow);
            bool told = false;
            for (TypicalMistake const& found : mistakesOf(numbers, typed)) told = told || found.kind == m.kind;
            EXPECT_TRUE(told) << typed;
            std::string const words = mistakeWords(m.kind, numbers), name = mistakeName(m.kind, numbers);
            EXPECT_FALSE(words.empty());
            EXPECT_TRUE(inCp866(words)) << words;
            EXPECT_TRUE(inCp866(name)) << name;
        }
        // The answer and the band's edges inside are hits: no mistake.
        for (float hit : {static_cast<float>(numbers.answer), numbers.hitAbove + 1.0f, numbers.hitBelow - 1.0f})
            EXPECT_TRUE(mistakesOf(numbers, hit).empty()) << hit;
        // A miss that reads as nothing: just outside the band, and 0.
        for (float miss : {numbers.hitBelow + 1.0f, numbers.hitAbove, 0.0f})
            EXPECT_TRUE(mistakesOf(numbers, miss).empty()) << miss;
        for (float speed : {0.0f, 150.0f, static_cast<float>(numbers.answer), 999.0f})
            EXPECT_TRUE(inCp866(meetingSentence(numbers, speed)));
    }
}

TEST(TypicalMistakes, TheLessonsMissesAt400And346And100And720ReadAsTheirMistakes) {
    struct Case {
        float typed;
        std::set<Mistake> kinds;
    };
    for (Case const& c : {Case{400.0f, {Mistake::shellSpeed, Mistake::twiceAnswer}},
                          Case{393.0f, {Mistake::shellSpeed, Mistake::twiceAnswer}},
                          Case{346.0f, {Mistake::verticalPart, Mistake::otherAngle}},
                          Case{340.0f, {Mistake::verticalPart, Mistake::otherAngle}},
                          Case{100.0f, {Mistake::halfAnswer}}, Case{720.0f, {Mistake::kilometresPerHour}},
                          Case{150.0f, {}}, Case{300.0f, {}}, Case{390.0f, {}}, Case{999.0f, {}}}) {
        std::set<Mistake> kinds;
        for (TypicalMistake const& m : mistakesOf(kLessonNumbers, c.typed)) kinds.insert(m.kind);
        EXPECT_EQ(kinds, c.kinds) << c.typed;
    }
    EXPECT_EQ(mistakeWords(Mistake::shellSpeed, kLessonNumbers),
              "Это скорость снаряда v0 = 400 м/с. Самолёту нужна её горизонтальная часть: v0·cos 60° = 200 м/с.");
    EXPECT_EQ(mistakeWords(Mistake::verticalPart, kLessonNumbers),
              "Это вертикальная часть скорости снаряда: v0·sin 60° = 346 м/с. Самолёту нужна горизонтальная: "
              "v0·cos 60° = 200 м/с.");
    EXPECT_EQ(mistakeWords(Mistake::otherAngle, kLessonNumbers),
              "Похоже, cos 60° спутан с cos 30°: cos 60° = 0,5, а cos 30° = 0,87.");
    EXPECT_EQ(mistakeWords(Mistake::kilometresPerHour, kLessonNumbers),
              "Похоже, это ответ в км/ч: 200 м/с = 720 км/ч. Скорость вводится в м/с.");
}

// At 45 degrees the vertical part is the answer itself: those mistakes would
// lie inside the band and are dropped for such a version.
TEST(TypicalMistakes, AMistakeInsideTheBandIsDropped) {
    ShotNumbers numbers = shotNumbers(400);
    numbers.angle = 45;
    numbers.answer = 283;
    numbers.hitAbove = 233.0f;
    numbers.hitBelow = 333.0f;
    std::set<Mistake> kinds;
    for (TypicalMistake const& m : typicalMistakes(numbers)) kinds.insert(m.kind);
    EXPECT_EQ(kinds, (std::set<Mistake>{Mistake::shellSpeed, Mistake::twiceAnswer, Mistake::halfAnswer}));
    EXPECT_TRUE(mistakesOf(numbers, 283.0f).empty());
}

}  // namespace
}  // namespace pl
