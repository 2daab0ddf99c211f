// documents_folder_windows.cpp -- the user's Documents folder on Windows: the
// known folder, wherever the user or the school's policy has moved it.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <ctime>

#include "backends/shell/documents_folder.hpp"
#include "platform/windows_text.hpp"

namespace pl::shell {

std::tm localNow() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    ::localtime_s(&local, &now);
    return local;
}

std::string documentsFolder() {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path)) && path != nullptr)
        folder = windows::utf8(path);
    ::CoTaskMemFree(path);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

}  // namespace pl::shell
