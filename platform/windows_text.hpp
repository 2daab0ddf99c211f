// windows_text.hpp -- the program's text (UTF-8) and Windows' (UTF-16), for
// the Windows-only files: file names, the command line, messages. Windows'
// narrow calls use the system's code page, which cannot hold every name;
// the wide ones can, so the programs use only those.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

namespace pl::windows {

inline std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    int const size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// UTF-16 of UTF-8 `text`; false (and `out` empty) when it is not UTF-8.
inline bool toWide(std::string_view text, std::wstring& out) {
    out.clear();
    if (text.empty()) return true;
    int const size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), size);
    return true;
}

// The program's arguments (without its own name) in UTF-8, read from the
// wide command line; main()'s argv holds them in the system's code page.
inline std::vector<std::string> commandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** const words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8(words[i]));
    ::LocalFree(words);
    return arguments;
}

}  // namespace pl::windows
