// lesson_choice.cpp -- reading and naming the lesson's settings.
#include "classroom/lesson_choice.hpp"

#include "classroom/messages.hpp"
#include "platform/printable.hpp"

namespace pl {

namespace {

// "1" to "16" exactly: no sign, no blank, no leading zero.
bool readVariant(std::string_view text, int& variant) {
    // Two characters at most keep the value within 99, so the sum below cannot overflow. The test
    // for a leading zero refuses "0" as well as "07".
    if (text.empty() || text.size() > 2 || text[0] == '0') return false;
    int value = 0;
    for (char const c : text) {
        if (c < '0' || c > '9') return false;
        // "16" gives 1, then 1 * 10 + 6 = 16.
        value = value * 10 + (c - '0');
    }
    if (value < kFirstVariant || value > kLastVariant) return false;
    // Written only after every check has passed, so a refused text leaves the caller's variant as
    // it was.
    variant = value;
    return true;
}

std::string refused(std::string_view spelling, std::string_view accepted, std::string_view value) {
    // The values go in by position, so a translation of this line must keep the three places in
    // the same order. The accepted words arrive already translated by the caller.
    return fill(tr("{} takes {}, not '{}'"), {spelling, accepted, printableCut(value)});
}

}  // namespace

std::string chooseSetting(LessonSettings& settings, std::string_view name, std::string_view value,
                          std::string_view spelling) {
    // Names and values must match exactly, letter case included. Each branch writes its setting
    // only for an accepted value, which is what leaves the settings untouched on a refusal.
    if (name == "variant") {
        if (!readVariant(value, settings.variant)) return refused(spelling, tr("a whole number from 1 to 16"), value);
    } else if (name == "story") {
        if (value == "lesson") settings.story = Story::hijacker;
        else if (value == "neutral") settings.story = Story::neutral;
        else return refused(spelling, tr("lesson or neutral"), value);
    } else if (name == "model") {
        if (value == "lesson") settings.formulas = Formulas::asWritten;
        else if (value == "corrected") settings.formulas = Formulas::corrected;
        else return refused(spelling, tr("lesson or corrected"), value);
    } else if (name == "lab") {
        if (value == "1") settings.experiment = true;
        else if (value == "0") settings.experiment = false;
        else return refused(spelling, tr("1 (the experiment in the menu) or 0"), value);
    } else if (name == "test") {
        if (value == "1") settings.testMode = true;
        else if (value == "0") settings.testMode = false;
        else return refused(spelling, tr("1 (a test: the menu offers only the statements) or 0"), value);
    } else {
        // The line quotes the name itself, not the caller's spelling, which serves only the
        // refusals of a bad value.
        return fill(tr("unknown setting '{}'"), {printableCut(name)});
    }
    return {};
}

std::string givensWords(ProblemGivens const& givens) {
    return "v0 = " + std::to_string(givens.shellSpeed) + " m/s, alpha = " + std::to_string(givens.angle) +
           " degrees, H = " + std::to_string(givens.height) + " m";
}

std::string describeSettings(LessonSettings const& settings) {
    std::string text;
    // The comma goes before a part only when something already stands there, so any subset joins
    // cleanly: a neutral story and the test mode alone give "story neutral, test mode".
    auto const add = [&text](std::string const& part) { text += (text.empty() ? "" : ", ") + part; };
    // Variant 0 means that none was chosen; chooseSetting cannot set it, since readVariant refuses
    // a leading zero.
    if (settings.variant != 0)
        add("variant " + std::to_string(settings.variant) + " (" + givensWords(variantGivens(settings.variant)) + ")");
    if (settings.story == Story::neutral) add("story neutral");
    if (settings.formulas == Formulas::corrected) add("model corrected");
    if (settings.experiment) add("experiment on");
    if (settings.testMode) add("test mode");
    return text;
}

}  // namespace pl
