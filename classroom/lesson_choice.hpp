// lesson_choice.hpp -- the words that choose a version of the lesson, shared by
// the window's command line, the web page's address and the replay tool, so
// that all three accept the same values and refuse the others with the same
// line. See platform/lesson_settings.hpp for what each version is.
#pragma once

#include <string>
#include <string_view>

#include "platform/lesson_settings.hpp"

namespace pl {

// Sets one setting from its option's value: `name` is "variant" (a whole
// number from 1 to 16), "story" (lesson or neutral), "model" (lesson or
// corrected), "lab" (1: the experiment in the menu, or 0) or "test" (1: the
// test mode, or 0). Returns an empty text, or for a bad value or an unknown name the
// one line that says what is accepted; the settings are then left as they were.
// `spelling` is how the caller names the option in that line ("--variant",
// "variant").
std::string chooseSetting(LessonSettings& settings, std::string_view name, std::string_view value,
                          std::string_view spelling);

// A version's givens in words: "v0 = 240 m/s, alpha = 45 degrees, H = 800 m".
std::string givensWords(ProblemGivens const& givens);

// For the teacher's eyes beside the lesson (a window title, a badge, a note in
// a file): "variant 7 (v0 = 240 m/s, alpha = 45 degrees, H = 800 m), story
// neutral, model corrected", naming
// only what differs from the lesson as written; empty for the default.
std::string describeSettings(LessonSettings const& settings);

}  // namespace pl
