// lesson_options.cpp -- parsing the command line and the help text.
#include "backends/sdl/lesson_options.hpp"

#include <cstdio>

#include "backends/common/printable.hpp"

namespace pl::sdl {

// Reads the command line into a LessonOptions and supplies the help text. The arguments are taken
// in one pass from left to right, and nothing is printed or thrown: a mistake is left as a message
// in the options for the caller to deal with. Only the first mistake is kept, but the pass goes on
// after it, so that a later "--help" is still seen.
LessonOptions parseLessonOptions(std::vector<std::string> const& arguments) {
    LessonOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string const& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--fullscreen") {
            options.fullScreen = true;
        } else if (argument == "--mute") {
            options.muted = true;
        } else if (argument == "--log" || argument.starts_with("--log=")) {
            // Five is the length of "--log" and six that of "--log=", so "--log=a.csv" gives
            // "a.csv". "--log=" alone counts as joined and gives an empty path, refused below.
            bool const joined = argument.size() > 5;
            if (!joined && i + 1 >= arguments.size()) {
                if (options.error.empty()) options.error = "--log needs a file's name (see --help)";
                continue;
            }
            // In the separate form the next argument is consumed as the file's name whatever it
            // looks like, even with a '-' in front; the increment keeps the loop from reading it
            // again as an option.
            std::string const path = joined ? argument.substr(6) : arguments[++i];
            if (options.error.empty() && path.empty()) options.error = "--log needs a file's name (see --help)";
            else if (options.error.empty() && !options.logPath.empty()) options.error = "--log is given twice (see --help)";
            options.logPath = path;
        } else if (options.error.empty()) {
            // An empty argument is reported as unexpected, not as an option. The text goes through
            // printable before it is put into the message.
            bool const option = !argument.empty() && argument[0] == '-';
            options.error = std::string(option ? "unknown option '" : "unexpected argument '") + printable(argument) +
                            "' (see --help)";
        }
    }
    // Asking for help wins over a mistake anywhere on the line, before or after it; "--version"
    // has no such effect.
    if (options.help) options.error.clear();
    return options;
}

// Kept by hand beside parseLessonOptions: an option added there has to be described here too. The
// parser also takes "-h" and "--log=FILE", which the text doesn't list. The pieces join into one
// string, so each line needs its own line break.
std::string lessonHelp() {
    return "usage: projectile-lesson [--fullscreen] [--mute] [--log FILE]\n"
           "       projectile-lesson --help | --version\n"
           "\n"
           "A classroom lesson on projectile motion, in Russian, in a window.\n"
           "\n"
           "options:\n"
           "  --fullscreen  start in full screen\n"
           "  --mute        start without sound (F10 turns it on)\n"
           "  --log FILE    add each try of the short statement to FILE as a CSV line\n"
           "                (number, typed, speed, outcome, time of day), made when missing\n"
           "  --help        print this help and end\n"
           "  --version     print the version and end\n"
           "\n"
           "the lesson's keys:\n"
           "  title picture    Space: on to the menu\n"
           "  menu             Up, Down: move the * marker (it wraps around); Enter: open the item\n"
           "  short statement  three characters of digits and . (the numeric keypad works too,\n"
           "                   under any keyboard layout), then Enter\n"
           "  every screen     Esc, once its prompt stands: back to the menu\n"
           "\n"
           "the window's own keys (they never reach the lesson):\n"
           "  F2               next try: at a try's end, straight to the next speed entry\n"
           "  F4               the record of tries shown and hidden; Shift+F4 clears it\n"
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
           "can be opened; 2 for a bad command line.\n";
}

}  // namespace pl::sdl
