// The lesson's version from the web page's address: the window's words as URL
// parameters, decoded as a browser encodes them; a bad value gives its line
// and the lesson as written; other parameters pass.
#include <gtest/gtest.h>

#include <string>

#include "backends/web/lesson_query.hpp"

namespace pl::web {
namespace {

TEST(LessonQuery, ReadsTheSettingsAndRefusesBadValuesWithTheDefaultLesson) {
    struct Case {
        char const* search;
        LessonSettings settings;
        char const* error;
    };
    Case const cases[] = {
        {"", {}, ""},
        {"?", {}, ""},
        {"?variant=7&story=neutral&model=corrected", {7, Story::neutral, Formulas::corrected}, ""},
        {"variant=16", {.variant = 16}, ""},
        {"?utm_source=mail&variant=%31%32&x", {.variant = 12}, ""},
        {"?story=lesson&model=lesson", {}, ""},
        {"?variant=99", {}, "variant takes a whole number from 1 to 16, not '99'"},
        {"?story=neutral&variant=", {}, "variant takes a whole number from 1 to 16, not ''"},
        {"?variant", {}, "variant takes a whole number from 1 to 16, not ''"},
        {"?story=neutral+story", {}, "story takes lesson or neutral, not 'neutral story'"},
        {"?model=%1b%5b2J", {}, "model takes lesson or corrected, not '\\x1b[2J'"},
        {"?model=50%", {}, "model takes lesson or corrected, not '50%'"},
        {"?variant=3&variant=4", {}, "variant is given twice"},
        {"?lab=1", {.experiment = true}, ""},
        {"?lab=0&variant=2", {.variant = 2}, ""},
        {"?lab=yes", {}, "lab takes 1 (the experiment in the menu) or 0, not 'yes'"},
    };
    // A long address is read whole; one past any a teacher hands on is refused, not cut.
    std::string const longPad = "?pad=" + std::string(5000, 'x') + "&variant=7";
    std::string const tooLong = "?pad=" + std::string(70000, 'x') + "&variant=7";
    EXPECT_EQ(lessonFromQuery(longPad).settings.variant, 7);
    EXPECT_EQ(lessonFromQuery(tooLong).error, "the address is too long: 70014 bytes after \"?\", at most 65536");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.search);
        LessonQuery const query = lessonFromQuery(c.search);
        EXPECT_EQ(query.error, c.error);
        EXPECT_EQ(query.settings, c.settings);
    }
}

}  // namespace
}  // namespace pl::web
