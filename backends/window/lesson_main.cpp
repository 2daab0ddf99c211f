// lesson_main.cpp -- projectile-lesson: the lesson in a window.
//
// Reads the command line, builds the window back end, wraps it in the services
// and runs the program. Exit status 0 when the program ends, the window is
// closed or SIGINT/SIGTERM asks it to stop; 1 with one line on stderr when no
// window can be opened, or when tries are left out of the --log file; 2 for a
// bad command line or a log that cannot be opened. --help and --version open no
// window.
#include <memory>
#include <string>
#include <vector>

#include "backends/shell/console.hpp"
#include "backends/shell/documents_folder.hpp"
#include "backends/shell/lesson_options.hpp"
#include "backends/shell/settings_file.hpp"
#include "backends/shell/signals.hpp"
#include "backends/shell/tries_log.hpp"
#include "backends/window/sdl_backend.hpp"
#include "classroom/messages.hpp"
#include "platform/platform.hpp"

#ifndef PL_VERSION
#define PL_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    // First of all, so that a signal at any later moment ends the lesson cleanly.
    pl::shell::installSignalHandlers();
    pl::useLanguage(pl::userLanguage());
    // The school's own default (the settings files) under the command line.
    std::vector<std::string> warnings;
    pl::shell::LessonOptions const options =
        pl::shell::withSettingsFiles(pl::shell::settingsPaths(), pl::shell::commandLine(argc, argv), warnings);
    if (options.help) return pl::shell::showText(pl::shell::lessonHelp()) ? 0 : 1;
    if (!options.error.empty()) {
        pl::shell::reportError("projectile-lesson: " + options.error);
        return 2;
    }
    if (options.version) return pl::shell::showText("projectile-lesson " PL_VERSION "\n") ? 0 : 1;
    for (std::string const& warning : warnings) pl::shell::reportError("projectile-lesson: " + warning);
    // The log is opened before the window, so that a log that cannot be written
    // is told at once, not after the first student's try.
    std::string logPath = options.logPath;
    if (options.logToDocuments) {
        std::string const documents = pl::shell::documentsFolder();
        if (documents.empty()) {
            pl::shell::reportError(std::string("projectile-lesson: --log-to-documents: ") + std::string(pl::tr("the system names no Documents folder")));
            return 2;
        }
        logPath = pl::shell::dailyLogPath(documents, pl::shell::localNow());
        if (std::string const refused = pl::shell::makeLogFolder(logPath); !refused.empty()) {
            pl::shell::reportError("projectile-lesson: " + refused);
            return 2;
        }
    }
    std::unique_ptr<pl::shell::TriesLog> log;
    try {
        log = std::make_unique<pl::shell::TriesLog>(logPath, options.lesson.experiment, options.logForSpreadsheet);
        if (!log->formNotice().empty()) pl::shell::reportError("projectile-lesson: " + log->formNotice());
    } catch (pl::shell::TriesLogError const& error) {
        pl::shell::reportError(std::string("projectile-lesson: ") + error.what());
        return 2;
    }
    try {
        pl::sdl::SdlBackend backend(pl::sdl::WindowOptions{options.fullScreen, options.muted, options.lesson.variant,
                                                          options.describe ? stdout : nullptr, options.highContrast,
                                                          options.asksName()});
        if (pl::shell::stopRequested()) return 0;
        pl::Platform p(backend, options.lesson);
        backend.attach(p.machine());
        backend.setTriesLog(log.get());
        backend.setStamp(pl::TryStamp{options.student, options.group, {}, pl::shell::machineName()});
        int status = 0;
        try {
            status = pl::runProgram(p);
        } catch (pl::ProgramStop const& stop) {
            status = stop.reason == pl::ProgramStop::Reason::closed ? 0 : 1;
        }
        // A try that is not in the log is a failure the teacher must hear of.
        if (std::string const unlogged = log->finish(); !unlogged.empty()) {
            pl::shell::reportError("projectile-lesson: " + unlogged);
            return 1;
        }
        return status;
    } catch (pl::sdl::WindowError const& error) {
        // Asked to stop while the window was opening: that is what happened.
        if (pl::shell::stopRequested()) return 0;
        pl::shell::reportError(std::string("projectile-lesson: ") + error.what());
        return 1;
    }
}
