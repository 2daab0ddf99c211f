// settings_places.cpp -- where the settings files are on a desktop that follows
// the XDG base folders: the system's configuration folders, then the user's.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/shell/settings_file.hpp"

namespace pl::shell {

std::vector<std::string> settingsPaths() {
    std::vector<std::string> paths;
    std::string const name = "/projectile-lesson/settings.conf";
    // $XDG_CONFIG_DIRS lists the most weighty first; it is read the other way round.
    char const* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/etc/xdg";
    std::vector<std::string> system;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string const dir = list.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') system.push_back(dir + name);
        start = end + 1;
    }
    paths.assign(system.rbegin(), system.rend());
    char const* config = std::getenv("XDG_CONFIG_HOME");
    char const* home = std::getenv("HOME");
    if (config != nullptr && *config == '/') paths.push_back(config + name);
    else if (home != nullptr && *home == '/') paths.push_back(std::string(home) + "/.config" + name);
    return paths;
}

std::optional<std::string> readFileStart(std::string const& path, std::size_t limit) {
    return readAndClose(std::fopen(path.c_str(), "rb"), limit);
}

}  // namespace pl::shell
