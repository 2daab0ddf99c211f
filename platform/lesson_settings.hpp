// lesson_settings.hpp -- the versions of the lesson a teacher may choose: the
// numbers of the problem (a variant per student), the story it is told in,
// the way the model page writes its formulas, the experiment in the menu and
// the test mode. A plain value that travels with
// the services to every screen; the default is the lesson as it has always
// been, page for page and tone for tone.
//
// The words that choose them are read by the back ends and the replay tool
// (classroom/lesson_choice.hpp).
#pragma once

#include <cstddef>
#include <iterator>

namespace pl {

// The story of the full statement.
enum class Story {
    hijacker,  // the lesson's own: a would-be suicide flies a hijacked plane
    neutral,   // the same problem about a plane over a firing range
};

// The model page's formulas.
enum class Formulas {
    asWritten,  // the lesson's own page, "S =" over v/t and v0 without its square
    corrected,  // v = S/t, and v0 squared in the third block's numerator
};

inline constexpr int kFirstVariant = 1;
inline constexpr int kLastVariant = 16;

struct LessonSettings {
    // 0: the lesson's own numbers (400 m/s, 60 degrees, 1000 m); 1 to 16: a
    // variant's, see kVariantGivens.
    int variant = 0;
    Story story = Story::hijacker;
    Formulas formulas = Formulas::asWritten;
    // The menu's sixth item, "ОПЫТ": the student's own numbers, flown to scale.
    bool experiment = false;
    // A test ("контрольная"): the lesson starts with the menu offering only the
    // two statements and "ВЫХОД", until the teacher ends the test with the back
    // end's own key (see Machine::testRunning).
    bool testMode = false;

    bool isDefault() const {
        return variant == 0 && story == Story::hijacker && formulas == Formulas::asWritten && !experiment &&
               !testMode;
    }
    friend bool operator==(LessonSettings const&, LessonSettings const&) = default;
};

// The givens of one version of the problem: the shell's speed v0 in m/s, the
// angle alpha in degrees (30, 45 or 60) and the plane's height H in m.
struct ProblemGivens {
    int shellSpeed;
    int angle;
    int height;
    friend constexpr bool operator==(ProblemGivens const&, ProblemGivens const&) = default;
};

// The lesson's own numbers: 400 m/s at 60 degrees, the plane at 1000 m.
inline constexpr ProblemGivens kLessonGivens{400, 60, 1000};

// The variants 1 to 16, so chosen that a student who copies a neighbour's
// answer misses: the answers v0 * cos alpha of variants N - 1 and N + 1 lie
// outside the hit band of variant N, every variant's answer differs from the
// others, and the lesson's own answer, 200, hits in variant 3 alone. Every
// shell climbs well above its H (at most four fifths of its highest point),
// and the three angles take turns, so that no neighbour shares an answer's
// arithmetic either.
inline constexpr ProblemGivens kVariantGivens[] = {
    {300, 60, 1500}, {480, 30, 2000}, {300, 45, 1200}, {600, 30, 3000},  //  1 to 4:  150, 416, 212, 520
    {260, 60, 1000}, {380, 30, 1200}, {240, 45, 800},  {560, 45, 2500},  //  5 to 8:  130, 329, 170, 396
    {320, 60, 1800}, {320, 30, 900},  {680, 45, 3000}, {240, 60, 1200},  //  9 to 12: 160, 277, 481, 120
    {440, 45, 2000}, {680, 30, 2500}, {280, 60, 1400}, {460, 45, 1600},  // 13 to 16: 311, 589, 140, 325
};
static_assert(std::size(kVariantGivens) == kLastVariant - kFirstVariant + 1);

// The givens of `variant`: its row of the table for 1 to 16, the lesson's own otherwise.
constexpr ProblemGivens variantGivens(int variant) {
    return variant >= kFirstVariant && variant <= kLastVariant
               ? kVariantGivens[static_cast<std::size_t>(variant - kFirstVariant)]
               : kLessonGivens;
}

}  // namespace pl
