// documents_folder.hpp -- where --log-to-documents keeps the record of tries:
// a folder "Полёт снаряда" in the user's own Documents folder, one file a day,
// so that a shortcut can keep every try of a lab's lessons without a path of
// its own and a teacher finds them by date.
#pragma once

#include <ctime>
#include <string>

namespace pl::shell {

// The user's Documents folder, as a UTF-8 path without a trailing separator;
// empty when the system names none. On Windows the known folder "Documents";
// elsewhere XDG_DOCUMENTS_DIR of the user's user-dirs.dirs, else $HOME/Documents.
std::string documentsFolder();

// The local time now.
std::tm localNow();

// The log's path for the day `when` (local time) inside `documents`:
// documents/Полёт снаряда/попытки ГГГГ-ММ-ДД.csv, with the system's separator.
std::string dailyLogPath(std::string const& documents, std::tm const& when);

// Makes the folder of dailyLogPath when missing; empty when it stands, else the
// one line that says why it cannot be made.
std::string makeLogFolder(std::string const& logPath);

// For the POSIX side, and its tests: the Documents folder that user-dirs.dirs'
// text `dirs` names for the home folder `home` (a path of its own, or one under
// $HOME), else home/Documents; empty without a home folder.
std::string documentsFromUserDirs(std::string const& home, std::string const& dirs);

}  // namespace pl::shell
