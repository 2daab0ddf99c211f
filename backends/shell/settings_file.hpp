// settings_file.hpp -- a school's own default for the window: a settings file
// for the whole machine and one for the user, read before the command line,
// which still has the last word. The program's own default stays the lesson
// as written; only what a file says changes.
//
// The file is UTF-8 text, a setting a line, "name = value"; blank lines and
// lines that begin with # or ; are comments:
//
//     # the school's lesson: the neutral story, the corrected model
//     story = neutral
//     model = corrected
//     lab = yes
//
// The names: story (lesson, neutral), model (lesson, corrected), ask-name
// (class, always, never), lab, fullscreen, mute, contrast, log-to-documents,
// log-for-spreadsheet (yes or no; on, off, true, false, 1, 0, да, нет).
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/shell/lesson_options.hpp"

namespace pl::shell {

// Where the files are looked for, the least weighty first: on a desktop that
// follows the XDG folders each of $XDG_CONFIG_DIRS (/etc/xdg) and then
// $XDG_CONFIG_HOME (~/.config), each with projectile-lesson/settings.conf; on
// Windows settings.conf beside the program, then ProgramData's and the user's
// AppData's projectile-lesson\settings.conf.
std::vector<std::string> settingsPaths();

// The first `limit` bytes of the file at `path` (UTF-8), or nothing where it
// cannot be opened; by the system's own calls (settings_places*.cpp), not by a
// C++ file stream, whose locale alone keeps half a megabyte of the C++
// library's pages in the lesson's memory.
std::optional<std::string> readFileStart(std::string const& path, std::size_t limit);
// The same of a file opened for reading, which is closed; nothing for none.
std::optional<std::string> readAndClose(std::FILE* file, std::size_t limit);

struct SettingsFile {
    std::vector<std::string> arguments;  // what it says, as the command line would say it
    std::vector<std::string> warnings;   // a line for each line it does not understand
};

// What the text of the file `name` says. A line it does not understand is left
// out, with a warning that names the file and the line.
SettingsFile readSettingsFile(std::string_view text, std::string const& name);

// The options of the files at `paths` (those that exist), in order, under the
// command line's: what the command line gives wins. Warnings go to `warnings`.
LessonOptions withSettingsFiles(std::vector<std::string> const& paths, std::vector<std::string> const& commandLine,
                                std::vector<std::string>& warnings);

}  // namespace pl::shell
