// teacher_command.hpp -- what the teacher's own keys and buttons do on a live
// back end (the window, the web page). The lesson never sees these keys.
//
// The commands are numbered once, here: the page's buttons name them and
// the page reads the numbers from the program at start-up (backends/web/page_numbers.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pl {

enum class TeacherCommand {
    none,
    toggleFullScreen,  // F11, Alt+Enter
    togglePause,       // Pause
    step,              // F6: 1/30 s of program time while paused
    slower,            // F7: half the pace
    faster,            // F8: twice the pace
    normalPace,        // F9
    toggleMute,        // F10: sound off and on; the tune keeps its time
    toggleScaling,     // F12 (the window): fill the screen, or whole-number factors only
    close,             // Alt+F4 (the window)
    nextTry,           // F2 (the window): "Ещё попытка", from a try's end to the next speed entry
    toggleTries,       // F4 (the window): the record of tries shown and hidden
    clearTries,        // Shift+F4 (the window): the record of tries emptied, while shown
    endTest,           // Ctrl+F3 (the window): the test is over, the menu offers every item again
    toggleReadouts,    // F3: the flight's numbers in metres beside the picture, shown and hidden
    restoreTries,      // Ctrl+Z (the window): the tries Shift+F4 cleared brought back
};

struct TeacherCommandInfo {
    TeacherCommand command;
    std::string_view name;  // what a page's button calls it (data-command)
    bool repeats;           // a key held down gives it again
};

// Every command, in the order of their numbers. Toggles ignore a held key's
// repeats (holding F11 must not flicker); the single step repeats.
inline constexpr std::array kTeacherCommands{
    TeacherCommandInfo{TeacherCommand::none, "", false},
    TeacherCommandInfo{TeacherCommand::toggleFullScreen, "fullscreen", false},
    TeacherCommandInfo{TeacherCommand::togglePause, "pause", false},
    TeacherCommandInfo{TeacherCommand::step, "step", true},
    TeacherCommandInfo{TeacherCommand::slower, "slower", false},
    TeacherCommandInfo{TeacherCommand::faster, "faster", false},
    TeacherCommandInfo{TeacherCommand::normalPace, "normal", false},
    TeacherCommandInfo{TeacherCommand::toggleMute, "mute", false},
    TeacherCommandInfo{TeacherCommand::toggleScaling, "scaling", false},
    TeacherCommandInfo{TeacherCommand::close, "close", true},
    TeacherCommandInfo{TeacherCommand::nextTry, "next-try", false},
    TeacherCommandInfo{TeacherCommand::toggleTries, "tries", false},
    TeacherCommandInfo{TeacherCommand::clearTries, "clear-tries", false},
    TeacherCommandInfo{TeacherCommand::endTest, "end-test", false},
    TeacherCommandInfo{TeacherCommand::toggleReadouts, "readouts", false},
    TeacherCommandInfo{TeacherCommand::restoreTries, "restore-tries", false},
};

static_assert([] {
    for (std::size_t i = 0; i < kTeacherCommands.size(); ++i)
        if (static_cast<std::size_t>(kTeacherCommands[i].command) != i) return false;
    return true;
}(), "kTeacherCommands lists the commands in the order of their numbers");

constexpr TeacherCommandInfo const& infoOf(TeacherCommand command) {
    return kTeacherCommands[static_cast<std::size_t>(command)];
}

// The command a key gives, held down (`repeat`) or not.
constexpr TeacherCommand keyCommand(TeacherCommand command, bool repeat) {
    return repeat && !infoOf(command).repeats ? TeacherCommand::none : command;
}

}  // namespace pl
