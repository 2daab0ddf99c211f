// settings_places_windows.cpp -- where the settings files are on Windows:
// beside the program (for a copy on a USB stick, or a school's image of
// Program Files), then ProgramData for every user of the machine, then the
// user's own AppData.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backends/shell/settings_file.hpp"
#include "platform/windows_text.hpp"

namespace pl::shell {

namespace {

std::string knownFolder(KNOWNFOLDERID const& id) {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr) folder = windows::utf8(path);
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::vector<std::string> settingsPaths() {
    std::vector<std::string> paths;
    std::wstring program(32768, L'\0');
    DWORD const length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length > 0 && length < program.size()) {
        program.resize(length);
        std::size_t const slash = program.find_last_of(L"\\/");
        if (slash != std::wstring::npos) paths.push_back(windows::utf8(program.substr(0, slash)) + "\\settings.conf");
    }
    for (KNOWNFOLDERID const* id : {&FOLDERID_ProgramData, &FOLDERID_RoamingAppData}) {
        std::string const folder = knownFolder(*id);
        if (!folder.empty()) paths.push_back(folder + "\\projectile-lesson\\settings.conf");
    }
    return paths;
}

std::optional<std::string> readFileStart(std::string const& path, std::size_t limit) {
    std::wstring wide;
    if (!windows::toWide(path, wide)) return std::nullopt;
    return readAndClose(_wfopen(wide.c_str(), L"rb"), limit);
}

}  // namespace pl::shell
