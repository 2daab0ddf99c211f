// console_windows.cpp -- the lesson's command line and messages on Windows.
//
// The lesson is a window program: started from the desktop or the Start menu
// it has no console, and started from cmd.exe or PowerShell it is not given
// theirs. So text goes, in this order, to the standard handle it was given
// (a redirection to a file or a pipe, or a terminal's), to the console of the
// program that started it (AttachConsole), or into a message box. A console
// is written in UTF-16, so that the text shows whatever its code page.
#include "backends/shell/console.hpp"

#include "platform/windows_text.hpp"

namespace pl::shell {
namespace {

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN; }

bool writeTo(HANDLE handle, std::string const& text) {
    DWORD mode = 0;
    if (::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode)) {
        std::wstring wide;
        if (!windows::toWide(text, wide)) return false;
        DWORD written = 0;
        return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) && written == wide.size();
    }
    DWORD written = 0;
    return ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

// Writes `text` where the user sees it; `which` is STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
bool show(std::string const& text, DWORD which, UINT icon) {
    if (HANDLE const own = ::GetStdHandle(which); usable(own)) return writeTo(own, text);
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE const console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The shell has shown its prompt already: the text starts on a line of its own.
            bool const ok = writeTo(console, "\n" + text);
            ::CloseHandle(console);
            return ok;
        }
    }
    std::wstring wide;
    if (!windows::toWide(text, wide)) return false;
    return ::MessageBoxW(nullptr, wide.c_str(), L"Полёт снаряда", MB_OK | icon) != 0;
}

}  // namespace

std::vector<std::string> commandLine(int, char**) { return windows::commandLineArguments(); }

bool showText(std::string const& text) { return show(text, STD_OUTPUT_HANDLE, MB_ICONINFORMATION); }

void reportError(std::string const& line) { show(line + "\n", STD_ERROR_HANDLE, MB_ICONERROR); }

}  // namespace pl::shell
