// lesson_options.hpp -- the command line of projectile-lesson: the options a
// desktop program's users expect, and nothing the lesson itself would read.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/lesson_settings.hpp"

namespace pl::shell {

struct LessonOptions {
    bool help = false;        // --help, -h: print the help, open no window
    bool version = false;     // --version: print the version, open no window
    bool fullScreen = false;  // --fullscreen: start in full screen
    bool muted = false;       // --mute: start without sound
    bool describe = false;    // --describe: write the page's text to standard output
    bool highContrast = false;  // --contrast: show the page in the high-contrast colours
    std::string logPath;      // --log FILE: append each try to FILE as CSV
    bool logToDocuments = false;  // --log-to-documents: the day's file in the user's Documents
    std::string student;      // --student NAME: the name in the record's lines
    std::string group;        // --class LABEL: the class in the record's lines
    bool logForSpreadsheet = false;  // --log-for-spreadsheet: a new log in the spreadsheet form
    // --ask-name WHEN: when "Ещё попытка" first asks the next student's name.
    enum class AskName { withClass, always, never };
    AskName askName = AskName::withClass;
    // Whether "Ещё попытка" asks the name: always, never, or when the class or
    // a student's name was given (the teacher is naming the tries).
    bool asksName() const {
        return askName == AskName::always || (askName == AskName::withClass && (!group.empty() || !student.empty()));
    }
    LessonSettings lesson;    // --variant N, --story NAME, --model NAME
    std::string error;        // not empty: the one line to print (status 2)
    std::set<std::string> given;  // the options the arguments name, "--story" for "--story=neutral"
};

// --help anywhere wins over everything else, an error included.
LessonOptions parseLessonOptions(std::vector<std::string> const& arguments);

// What --help prints: every option and every key.
std::string lessonHelp();

}  // namespace pl::shell
