// lesson_options.cpp -- parsing the command line and the help text.
#include "backends/shell/lesson_options.hpp"

#include <cstdio>
#include <set>
#include <string_view>

#include "classroom/lesson_choice.hpp"
#include "classroom/messages.hpp"
#include "classroom/tries_record.hpp"
#include "platform/printable.hpp"

namespace pl::shell {

namespace {

// "variant", "story" or "model" for their options, alone or joined to a value
// by "="; empty for every other argument.
std::string_view lessonOptionName(std::string_view argument) {
    // The name must be followed by nothing or by "=", so "--storybook" is not taken for "--story".
    // The returned view points into a string literal and stays valid after the call.
    for (std::string_view const name : {"variant", "story", "model"}) {
        std::string const option = "--" + std::string(name);
        if (argument == option || argument.starts_with(option + "=")) return name;
    }
    return {};
}

// A line that tells of a bad command line, and where to read more.
std::string seeHelp(std::string_view line) { return fill(tr("{} (see --help)"), {line}); }

}  // namespace

// One pass over the arguments, with no exit at the first mistake: the error is set only while it
// is still empty, so the user reads about the first one, and the loop goes on because a later
// --help must still be able to cancel it. When error is not empty the other fields may be half
// filled and should not be used.
LessonOptions parseLessonOptions(std::vector<std::string> const& arguments) {
    LessonOptions options;
    // Names of the lesson options already met. A set is needed because these values land in
    // options.lesson, where a default and the same value typed by the user look alike.
    std::set<std::string> lessonGiven;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string const& argument = arguments[i];
        // Noted before the argument is judged, so unknown options get in too. Without "=" find
        // gives npos and substr keeps the whole argument. withSettingsFiles relies on this set to
        // tell an option that was typed from one left at its default. An argument taken as another
        // option's value is skipped by ++i and never gets here.
        if (argument.starts_with("--")) options.given.insert(argument.substr(0, argument.find('=')));
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--fullscreen") {
            options.fullScreen = true;
        } else if (argument == "--mute") {
            options.muted = true;
        } else if (argument == "--log-to-documents") {
            // The flag itself serves as the memory of an earlier use, so this test has to come
            // before the line that sets it. Repeating a plain switch such as --mute is accepted,
            // since it changes nothing.
            if (options.error.empty() && options.logToDocuments) options.error = seeHelp(fill(tr("{} is given twice"), {"--log-to-documents"}));
            options.logToDocuments = true;
        } else if (argument == "--log-for-spreadsheet") {
            options.logForSpreadsheet = true;
        } else if (argument == "--ask-name" || argument.starts_with("--ask-name=")) {
            // "--ask-name" is 10 characters long, so anything longer that reached this branch is
            // the form with "=", and its value begins at character 11. "--ask-name=" alone is
            // joined with an empty value, which the comparisons below refuse.
            bool const joined = argument.size() > 10;
            // Guards the ++i below: when the option is the last argument there is no element to
            // take, and reading on would run past the end of the vector.
            if (!joined && i + 1 >= arguments.size()) {
                if (options.error.empty()) options.error = seeHelp(fill(tr("{} needs a value"), {"--ask-name"}));
                continue;
            }
            // ++i moves the loop past the value, so it is not parsed again as an argument of its
            // own. The value is taken whatever it begins with: "--ask-name --mute" complains about
            // the value '--mute' and does not mute.
            std::string const when = joined ? argument.substr(11) : arguments[++i];
            // The spellings are exact, in lower case. A refused word leaves askName as it was and
            // only sets the error.
            if (when == "always") options.askName = LessonOptions::AskName::always;
            else if (when == "never") options.askName = LessonOptions::AskName::never;
            else if (when == "class") options.askName = LessonOptions::AskName::withClass;
            else if (options.error.empty())
                options.error = seeHelp(fill(tr("{} takes always, class or never, not '{}'"), {"--ask-name", printableCut(when)}));
        } else if (argument == "--describe") {
            options.describe = true;
        } else if (argument == "--lab") {
            options.lesson.experiment = true;
        } else if (argument == "--test-mode") {
            options.lesson.testMode = true;
        } else if (argument == "--contrast") {
            options.highContrast = true;
        } else if (argument == "--log" || argument.starts_with("--log=")) {
            // "--log" is 5 characters, so "--log=a.csv" is joined and its path starts at character
            // 6. "--log-to-documents" and "--log-for-spreadsheet" do not come here, because the
            // branch asks for "--log" itself or "--log=".
            bool const joined = argument.size() > 5;
            if (!joined && i + 1 >= arguments.size()) {
                if (options.error.empty()) options.error = seeHelp(fill(tr("{} needs a file's name"), {"--log"}));
                continue;
            }
            std::string const path = joined ? argument.substr(6) : arguments[++i];
            // An empty path is refused first, which is what lets a non-empty logPath stand for
            // "already given" in the next test. The assignment has to stay after both tests, or
            // the first --log would be reported as a repeat.
            if (options.error.empty() && path.empty()) options.error = seeHelp(fill(tr("{} needs a file's name"), {"--log"}));
            else if (options.error.empty() && !options.logPath.empty()) options.error = seeHelp(fill(tr("{} is given twice"), {"--log"}));
            options.logPath = path;
        } else if (argument == "--student" || argument.starts_with("--student=") || argument == "--class" ||
                   argument.starts_with("--class=")) {
            // Both options share this branch and differ only in spelling and target. The prefix is
            // enough to tell them apart, since the condition above lets in only these two names,
            // alone or with "=".
            bool const student = argument.starts_with("--student");
            std::string const spelling = student ? "--student" : "--class";
            bool const joined = argument.size() > spelling.size();
            if (!joined && i + 1 >= arguments.size()) {
                if (options.error.empty()) options.error = seeHelp(fill(tr("{} needs a value"), {spelling}));
                continue;
            }
            // The extra 1 skips the "=": for "--class=9А" the spelling has 7 characters and the
            // value starts at 8.
            std::string const given = joined ? argument.substr(spelling.size() + 1) : arguments[++i];
            std::string why;
            // A reference, so the test for a repeat and the assignment below both work on the
            // field of the option at hand.
            std::string& value = student ? options.student : options.group;
            // An empty result counts as a refusal. The reason comes back in why; when that is
            // empty too, the message says that the name is empty.
            std::string const cleaned = cleanName(given, &why);
            // Compares with what an earlier use stored, so it must run before value is
            // overwritten. The repeat is reported ahead of a bad name.
            if (options.error.empty() && !value.empty()) options.error = seeHelp(fill(tr("{} is given twice"), {spelling}));
            else if (options.error.empty() && cleaned.empty())
                options.error = seeHelp(fill(tr("{}: the name {}"), {spelling, why.empty() ? tr("is empty") : std::string_view(why)}));
            value = cleaned;
        } else if (std::string_view const name = lessonOptionName(argument); !name.empty()) {
            // --variant 7 or --variant=7, and so on; each at most once.
            bool const joined = argument.find('=') != std::string::npos;
            // Rebuilt from the name without its value, for use in messages and, when joined, to
            // find where the value starts: "--variant" has 9 characters, so "--variant=7" has its
            // value at 10.
            std::string const spelling = "--" + std::string(name);
            if (!joined && i + 1 >= arguments.size()) {
                if (options.error.empty()) options.error = seeHelp(fill(tr("{} needs a value"), {spelling}));
                continue;
            }
            std::string const value = joined ? argument.substr(spelling.size() + 1) : arguments[++i];
            // insert reports false in second when the name was there already, in either form:
            // "--story neutral --story=lesson" is a repeat. The value has been consumed by then,
            // so it is not mistaken for a stray argument, and the first setting stays in force.
            if (!lessonGiven.insert(std::string(name)).second) {
                if (options.error.empty()) options.error = seeHelp(fill(tr("{} is given twice"), {spelling}));
                continue;
            }
            // Writes the value into options.lesson and returns the reason when it refuses, empty
            // otherwise. It is called even after an earlier error, but its reason is then dropped
            // in favour of the first one.
            std::string const refused = chooseSetting(options.lesson, name, value, spelling);
            if (options.error.empty() && !refused.empty()) options.error = seeHelp(refused);
        } else if (options.error.empty()) {
            // Only the wording depends on this: "-x" is an unknown option, "x" an unexpected
            // argument. A switch given a value, such as "--mute=1", also ends up here as unknown.
            // The empty test comes first so that an empty argument is never indexed.
            bool const option = !argument.empty() && argument[0] == '-';
            options.error = seeHelp(fill(option ? tr("unknown option '{}'") : tr("unexpected argument '{}'"), {printableCut(argument)}));
        }
    }
    // Waits until the loop is over because the two options may come in either order.
    if (options.error.empty() && options.logToDocuments && !options.logPath.empty())
        options.error = seeHelp(fill(tr("{} and {} cannot both be given"), {"--log", "--log-to-documents"}));
    // Has to be the last step, after the check above, or that check could set an error again and
    // hide the help. --version has no such power: "--bogus --version" keeps its error.
    if (options.help) options.error.clear();
    return options;
}

// Three separate messages are joined; the second and third open with a newline, which makes the
// blank line between the sections. The text is written by hand and not built from the parser, so
// an option, a default or an accepted word changed in parseLessonOptions must be changed here as
// well.
std::string lessonHelp() {
    return std::string(tr("usage: projectile-lesson [--fullscreen] [--mute] [--contrast] [--describe]\n"
           "                         [--log FILE | --log-to-documents]\n"
           "                         [--variant N] [--story NAME] [--model NAME]\n"
           "                         [--lab] [--class LABEL] [--student NAME]\n"
           "       projectile-lesson --help | --version\n"
           "\n"
           "A classroom lesson on projectile motion, in Russian, in a window.\n"
           "\n"
           "options:\n"
           "  --fullscreen  start in full screen\n"
           "  --mute        start without sound (F10 turns it on)\n"
           "  --contrast    show the lesson in high-contrast colours: every text at least\n"
           "                4.5:1, the trail, the plane and the explosion at least 3:1\n"
           "  --describe    write the page's text to standard output as the lesson prints\n"
           "                it, for a braille display or a screen reader: a new page after\n"
           "                an empty line, then each line whose text changed\n"
           "  --log FILE    add each try of the short statement to FILE as a CSV line\n"
           "                (number, typed, speed, outcome, time of day, variant, name,\n"
           "                class, date, machine), made when missing\n"
           "  --log-to-documents  the same, into the user's Documents folder: the file\n"
           "                \"Полёт снаряда/попытки YYYY-MM-DD.csv\" of the day the lesson\n"
           "                starts (the folder made when missing)\n"
           "  --variant N   the numbers of variant N (1 to 16) for a student of the class:\n"
           "                its shell's speed, angle (30, 45 or 60) and height, and what\n"
           "                follows (the answer, the hit band, the demonstration); the title\n"
           "                and a badge show the variant\n"
           "  --story NAME  lesson (the default) or neutral: the problem told without the\n"
           "                hijacker, about a plane over a firing range\n"
           "  --model NAME  lesson (the default) or corrected: the model page writes v = S/t\n"
           "                and v0 squared in the third block\n"
           "  --lab         the menu's sixth item, the experiment \"ОПЫТ\": the student's own\n"
           "                speeds, angle and height, flown to scale beside the last five\n"
           "  --class LABEL the class, such as 9А, in every line of the record and the log\n"
           "  --student NAME  the student's name in the record's lines of the tries that\n"
           "                follow (up to 40 characters, no control characters)\n"
           "  --help        print this help and end\n"
           "  --version     print the version and end\n"
           "\n"
           "the lesson's keys:\n"
           "  title picture    Space: on to the menu\n"
           "  menu             Up, Down: move the * marker (it wraps around); Enter: open the item\n"
           "  short statement  three characters of digits and . (the numeric keypad works too,\n"
           "                   under any keyboard layout), then Enter\n"
           "  every screen     Esc, once its prompt stands: back to the menu\n"
           "  experiment       Left, Right: the number to type; digits, Backspace; Enter: fire;\n"
           "                   Space: the graphs; Del: clear the paths; + -: the pace; Esc\n"
           "\n"
           "the window's own keys (they never reach the lesson):\n"
           "  F2               next try: at a try's end, straight to the next speed entry\n"
           "  F3               the flight in metres beside the picture, shown and hidden\n"
           "  F4               the record of tries shown and hidden; Shift+F4 twice (within\n"
           "                   4 s, the badge asks) clears it\n"
           "  Alt+Enter, F11   full screen on and off\n"
           "  F12              fill the screen, or scale by whole numbers only\n"
           "  Pause            freeze the lesson (drawing, flight and tune); again: go on\n"
           "  F6               while frozen: step on by 1/30 s\n"
           "  F7, F8           halve, double the pace (from 1/8 to 8 times)\n"
           "  F9               back to the normal pace\n"
           "  F10              sound off and on (the tune keeps its time)\n"
           "  Alt+F4           end the lesson (as closing the window does)\n"
           "\n"
           "exit status: 0 when the lesson ends or its window is closed; 1 when no window\n"
           "can be opened; 2 for a bad command line.\n")) +
           std::string(tr("\n"
              "the class's record:\n"
              "  --log-for-spreadsheet  a new log in the spreadsheet form a Russian spreadsheet\n"
              "                   opens by a double-click (UTF-8 with a byte-order mark, ';',\n"
              "                   decimal commas, the typed characters kept as text); without\n"
              "                   it plain CSV for tools; a log that holds tries keeps its form\n"
              "  --ask-name WHEN  when F2 (\"Ещё попытка\") asks the next student's name:\n"
              "                   class (the default: when --class or --student is given),\n"
              "                   always or never; Enter takes the name, Esc keeps the last\n"
              "  Ctrl+Z           the window's own key: bring back the tries Shift+F4 cleared\n")) +
           std::string(tr("\n"
              "a test (\"контрольная\"):\n"
              "  --test-mode      the menu offers only the two statements and \"ВЫХОД\" (no\n"
              "                   model page, no demonstration) until the teacher ends the test\n"
              "  Ctrl+F3          the window's own key: end the test; the menu offers every\n"
              "                   item from the next time it is drawn\n"));
}

}  // namespace pl::shell
