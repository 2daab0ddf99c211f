// options_check.hpp -- the words that choose the lesson's version, and the
// window's command line, under any arguments.
//
// Shared by the libFuzzer target and the regression tests. The input is split
// at NUL bytes into arguments. As the replay tool and the web page do, the
// first two choose one setting by name and value (chooseSetting); the
// settings then hold a version the lesson has (a variant 1 to 16 or none,
// one of the stories and of the formulas), the value chosen when it is
// accepted and nothing changed when it is refused, which one line says. The
// whole list is then the window's command line (parseLessonOptions): it is
// taken, or refused in one line that names no more than a short piece of any
// argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backends/shell/lesson_options.hpp"
#include "classroom/lesson_choice.hpp"

namespace pl::fuzz {

inline bool oneShortLine(std::string const& text) { return !text.empty() && text.find('\n') == std::string::npos && text.size() <= 400; }

inline bool validSettings(LessonSettings const& s) {
    return (s.variant == 0 || (s.variant >= 1 && s.variant <= 16)) &&
           (s.story == Story::hijacker || s.story == Story::neutral) &&
           (s.formulas == Formulas::asWritten || s.formulas == Formulas::corrected);
}

// What is wrong, or empty.
inline std::string checkOptions(std::string_view input) {
    std::vector<std::string> args;
    for (std::size_t at = 0; at <= input.size();) {
        std::size_t const end = std::min(input.find('\0', at), input.size());
        args.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    LessonSettings settings;
    settings.variant = 5;
    settings.story = Story::neutral;
    LessonSettings const before = settings;
    std::string const& name = args[0];
    std::string const value = args.size() > 1 ? args[1] : std::string();
    std::string const said = chooseSetting(settings, name, value, "--" + name);
    if (!validSettings(settings)) return "a setting outside the lesson's versions";
    if (!said.empty()) {
        if (!oneShortLine(said)) return "a refusal that is not one short line";
        if (!(settings == before)) return "a refused value changed the settings";
    } else if (settings == before && !(name == "story" && value == "neutral") && !(name == "variant" && value == "5") &&
               !(name == "model" && value == "lesson") && !(name == "lab" && value == "0")) {
        return "an accepted value changed nothing";
    }
    if (said.empty() && name == "variant" && std::to_string(settings.variant) != value) return "variant " + value + " read as another";
    if (std::string const described = describeSettings(settings); described.find('\n') != std::string::npos)
        return "a description of more than one line";
    shell::LessonOptions const options = shell::parseLessonOptions(args);
    if (!options.error.empty() && !oneShortLine(options.error)) return "a command line refused in more than one short line";
    if (options.error.empty() && !validSettings(options.lesson)) return "a command line taken with a setting outside the lesson's versions";
    return {};
}

}  // namespace pl::fuzz
