// The teacher's state as the window tells it: the title, the badge's words and
// the badge's picture; and the command line of projectile-lesson.
#include <gtest/gtest.h>

#include "backends/shell/lesson_options.hpp"
#include "backends/window/badge.hpp"
#include "classroom/teacher_state.hpp"
#include "platform/font.hpp"

namespace pl::sdl {
namespace {

using shell::LessonOptions;
using shell::lessonHelp;
using shell::parseLessonOptions;

TEST(TeacherState, TitleAndBadgeNameEveryStateAndNothingAtNormalPace) {
    struct Case {
        TeacherState state;
        char const* title;
        std::u32string badge;
    };
    Case const cases[] = {
        {{false, 0, false}, "Полёт снаряда", U""},
        {{true, 0, false}, "Полёт снаряда — пауза", U"ПАУЗА"},
        {{false, -1, false}, "Полёт снаряда — ×1/2", U"×1/2"},
        {{false, 3, false}, "Полёт снаряда — ×8", U"×8"},
        {{false, 0, true}, "Полёт снаряда — без звука", U"без звука"},
        {{true, -3, true}, "Полёт снаряда — пауза, ×1/8, без звука", U"ПАУЗА  ×1/8  без звука"},
        // A variant stands in the title and the badge for as long as the lesson runs.
        {{.variant = 7}, "Полёт снаряда — вариант 7", U"вариант 7"},
        {{.paused = true, .muted = true, .variant = 16}, "Полёт снаряда — вариант 16, пауза, без звука",
         U"вариант 16  ПАУЗА  без звука"},
        // A test is told until the teacher ends it, first of all.
        {{.variant = 3, .test = true}, "Полёт снаряда — контрольная, вариант 3", U"КОНТРОЛЬНАЯ  вариант 3"},
        // Cleared tries that can come back are the badge's alone, and a question to clear goes first.
        {{.restorable = true}, "Полёт снаряда", U"Ctrl+Z: вернуть очищенные попытки"},
        {{.clearAsked = true, .restorable = true}, "Полёт снаряда", U"Shift+F4 ещё раз: очистить попытки"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(windowTitle(c.state), c.title);
        EXPECT_EQ(badgeText(c.state), c.badge);
        EXPECT_EQ(c.state.normal(), c.badge.empty());
    }
}

TEST(TeacherState, TheBadgeIsTheFontsGlyphsOnPaperInAFrame) {
    EXPECT_EQ(drawBadge(U"").width, 0);
    BadgeImage const badge = drawBadge(U"П×");
    ASSERT_EQ(badge.width, 2 * 8 + 8);
    ASSERT_EQ(badge.height, 16 + 8);
    for (int x = 0; x < badge.width; ++x) {
        EXPECT_EQ(badge.at(x, 0), kBadgeFrame);
        EXPECT_EQ(badge.at(x, badge.height - 1), kBadgeFrame);
    }
    // "П" is CP866 0x8F, drawn from the lesson's own font at (4, 4).
    Glyph const& pe = kGlyphs[0x8F];
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(badge.at(4 + col, 4 + row), (pe[row] & (0x80 >> col)) ? kBadgeInk : kBadgePaper) << row << col;
    // The multiplication sign, which the code page lacks, still shows.
    int ink = 0;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 8; ++col) ink += badge.at(12 + col, 4 + row) == kBadgeInk;
    EXPECT_GT(ink, 8);
}

TEST(LessonOptions, TheOptionsADesktopProgramsUsersExpect) {
    struct Case {
        std::vector<std::string> arguments;
        bool help, version, fullScreen, muted;
        std::string error;
    };
    Case const cases[] = {
        {{}, false, false, false, false, ""},
        {{"--fullscreen", "--mute"}, false, false, true, true, ""},
        {{"--version"}, false, true, false, false, ""},
        {{"-h"}, true, false, false, false, ""},
        {{"--bogus", "--help"}, true, false, false, false, ""},  // --help wins anywhere
        {{"--full"}, false, false, false, false, "unknown option '--full' (see --help)"},
        {{"demo"}, false, false, false, false, "unexpected argument 'demo' (see --help)"},
        {{"--mute", "\x1b[2J\n"}, false, false, false, true, "unexpected argument '\\x1b[2J\\x0a' (see --help)"},
    };
    for (Case const& c : cases) {
        LessonOptions const o = parseLessonOptions(c.arguments);
        EXPECT_EQ(o.help, c.help);
        EXPECT_EQ(o.version, c.version);
        EXPECT_EQ(o.fullScreen, c.fullScreen);
        EXPECT_EQ(o.muted, c.muted);
        EXPECT_EQ(o.error, c.error);
    }
    std::string const help = lessonHelp();
    for (char const* word : {"--variant N", "--story NAME", "--model NAME", "neutral", "corrected"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    for (char const* word : {"--fullscreen", "--mute", "--help", "--version", "Alt+Enter, F11", "F12", "Pause", "F6",
                             "F7, F8", "F9", "F10", "Esc", "Space"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// The teacher's versions, spelled as a value after the option or joined by "=";
// a bad value or a repeated option is one line (status 2), and --help still wins.
TEST(LessonOptions, TheLessonsVersions) {
    struct Case {
        std::vector<std::string> arguments;
        LessonSettings lesson;
        std::string error;
    };
    Case const cases[] = {
        {{}, {}, ""},
        {{"--variant", "7", "--story", "neutral", "--model", "corrected"}, {7, Story::neutral, Formulas::corrected}, ""},
        {{"--variant=16", "--story=lesson", "--model=lesson"}, {.variant = 16}, ""},
        {{"--variant", "0"}, {}, "--variant takes a whole number from 1 to 16, not '0' (see --help)"},
        {{"--variant=17"}, {}, "--variant takes a whole number from 1 to 16, not '17' (see --help)"},
        {{"--variant="}, {}, "--variant takes a whole number from 1 to 16, not '' (see --help)"},
        {{"--story", "hijacked"}, {}, "--story takes lesson or neutral, not 'hijacked' (see --help)"},
        {{"--model", "\x1b"}, {}, "--model takes lesson or corrected, not '\\x1b' (see --help)"},
        {{"--model"}, {}, "--model needs a value (see --help)"},
        {{"--variant", "3", "--variant", "4"}, {.variant = 3}, "--variant is given twice (see --help)"},
        {{"--variants", "3"}, {}, "unknown option '--variants' (see --help)"},
        {{"--lab", "--variant", "2"}, {.variant = 2, .experiment = true}, ""},
        {{"--lab=1"}, {}, "unknown option '--lab=1' (see --help)"},
        {{"--test-mode", "--variant", "5"}, {.variant = 5, .testMode = true}, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.error);
        LessonOptions const o = parseLessonOptions(c.arguments);
        EXPECT_EQ(o.error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(o.lesson, c.lesson);
        }
    }
    EXPECT_EQ(parseLessonOptions({"--variant", "99", "--help"}).error, "");
}

// "Ещё попытка" asks the next student's name when the teacher names the tries
// (a class or a student given), or always, or never, as --ask-name says.
TEST(LessonOptions, WhenTheNextTryAsksTheName) {
    struct Case {
        std::vector<std::string> arguments;
        bool asks;
        std::string error;
    };
    Case const cases[] = {
        {{}, false, ""},
        {{"--class", "9А"}, true, ""},
        {{"--student", "Аня"}, true, ""},
        {{"--ask-name", "always"}, true, ""},
        {{"--ask-name=never", "--class", "9А"}, false, ""},
        {{"--ask-name", "class"}, false, ""},
        {{"--ask-name", "sometimes"}, false, "--ask-name takes always, class or never, not 'sometimes' (see --help)"},
        {{"--ask-name"}, false, "--ask-name needs a value (see --help)"},
    };
    for (Case const& c : cases) {
        LessonOptions const o = parseLessonOptions(c.arguments);
        std::string const first = c.arguments.empty() ? "" : c.arguments.front();
        EXPECT_EQ(o.error, c.error) << first;
        EXPECT_EQ(o.asksName(), c.error.empty() && c.asks) << first;
    }
    EXPECT_TRUE(parseLessonOptions({"--log", "x.csv", "--log-for-spreadsheet"}).logForSpreadsheet);
}

}  // namespace
}  // namespace pl::sdl
