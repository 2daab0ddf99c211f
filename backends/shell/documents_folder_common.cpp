// documents_folder_common.cpp -- the log's name for the day and its folder, the
// same on every system (the system's own part finds the Documents folder).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "backends/shell/documents_folder.hpp"
#include "classroom/messages.hpp"
#include "platform/printable.hpp"

namespace pl::shell {

namespace {

// preferred_separator is a wide character on Windows and a narrow one elsewhere; comparing it with
// L'\\' works for both and leaves a plain char that can be joined to UTF-8 text.
constexpr char kSeparator = std::filesystem::path::preferred_separator == L'\\' ? '\\' : '/';

// Goes through u8string because a path built from a plain std::string is read in the system's
// narrow encoding on Windows, which would garble the Cyrillic folder name.
std::filesystem::path pathOf(std::string const& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::string dailyLogPath(std::string const& documents, std::tm const& when) {
    char date[48];
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 are written 2000-01. The zero
    // padding makes the names sort by day.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
    return documents + kSeparator + "Полёт снаряда" + kSeparator + "попытки " + date + ".csv";
}

std::string makeLogFolder(std::string const& logPath) {
    std::filesystem::path const folder = pathOf(logPath).parent_path();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return {};
    std::filesystem::create_directories(folder, error);
    // Asked again after the attempt, so success depends on a folder really standing there and not
    // only on the call reporting no error.
    if (!error && std::filesystem::is_directory(folder, error)) return {};
    std::u8string const name = folder.u8string();
    return fill(tr("cannot make the folder '{}' for the record of tries: {}"),
                {printable(std::string(name.begin(), name.end())), error ? systemReason(error) : std::string(tr("not a folder"))});
}

std::string documentsFromUserDirs(std::string const& home, std::string const& dirs) {
    if (home.empty()) return {};
    std::string found = home + "/Documents";
    std::size_t start = 0;
    while (start < dirs.size()) {
        std::size_t end = dirs.find('\n', start);
        if (end == std::string::npos) end = dirs.size();
        std::string line = dirs.substr(start, end - start);
        start = end + 1;
        // XDG_DOCUMENTS_DIR="$HOME/Документы" or XDG_DOCUMENTS_DIR="/absolute/path"
        std::string const key = "XDG_DOCUMENTS_DIR=\"";
        // The size test wants a closing quote besides the opening one: the key alone is 19
        // characters and also ends in a quote.
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        // A value of the home folder itself means "no Documents folder of its own".
        if (!value.starts_with("/") || value == home || value == home + "/") continue;
        // No break here: a later acceptable line replaces an earlier one.
        found = value;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found;
}

}  // namespace pl::shell
