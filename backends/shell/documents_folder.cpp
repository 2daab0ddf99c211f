// documents_folder.cpp -- the user's Documents folder on a desktop that follows
// the XDG user folders.
#include <cstdlib>
#include <ctime>

#include "backends/shell/documents_folder.hpp"
#include "backends/shell/settings_file.hpp"

namespace pl::shell {

std::tm localNow() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

std::string documentsFolder() {
    char const* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    char const* config = std::getenv("XDG_CONFIG_HOME");
    std::string const dirsFile = (config != nullptr && *config == '/' ? std::string(config) : std::string(home) + "/.config") +
                                 "/user-dirs.dirs";
    return documentsFromUserDirs(home, readFileStart(dirsFile, 1u << 16).value_or(std::string()));
}

}  // namespace pl::shell
