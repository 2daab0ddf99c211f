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
    // 0: the lesson's own numbers (a shell speed of 400 m/s); 1 to 16: the
    // variant of that number, see variantShellSpeed.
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

// The shell's speed in m/s: 400 for the lesson's own numbers, and for the
// variants 1 to 16 the steps of 20 from 300 to 600 (variant 6 is 400).
constexpr int variantShellSpeed(int variant) {
    return variant >= kFirstVariant && variant <= kLastVariant ? 300 + 20 * (variant - kFirstVariant) : 400;
}

}  // namespace pl
