// tries_log_windows.cpp -- appending tries to the --log file on Windows: the
// file is opened for appending only (every write lands at its end, so two
// lessons logging to one file never mix their lines), by its UTF-16 name, and
// each line is flushed to the disk once written.
#include "backends/shell/tries_log.hpp"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <ctime>

#include "platform/printable.hpp"
#include "platform/windows_text.hpp"

namespace pl::shell {
namespace {

HANDLE handleOf(int fd) {
    intptr_t const handle = ::_get_osfhandle(fd);
    return handle == -1 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

// Windows' own words for the last error, on one line.
std::string lastError() {
    DWORD const error = ::GetLastError();
    wchar_t* text = nullptr;
    DWORD const length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = length > 0 ? windows::utf8(std::wstring_view(text, length)) : "error " + std::to_string(error);
    if (text != nullptr) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
}

}  // namespace

WindowTries::WindowTries(std::string const& logPath, bool experimentColumns)
    : m_path(logPath), m_experimentColumns(experimentColumns) {
    if (logPath.empty()) return;
    std::wstring name;
    if (!windows::toWide(logPath, name)) throw TriesLogError("cannot open the log " + printable(logPath) + ": not UTF-8 text");
    HANDLE const file = ::CreateFileW(name.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw TriesLogError("cannot open the log " + printable(logPath) + ": " + lastError());
    m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND | _O_BINARY);
    if (m_fd < 0) {
        ::CloseHandle(file);
        throw TriesLogError("cannot open the log " + printable(logPath));
    }
    LARGE_INTEGER size{};
    bool const disk = ::GetFileType(file) == FILE_TYPE_DISK;
    if (disk && ::GetFileSizeEx(file, &size) && size.QuadPart == 0) append(std::string(triesCsvHeader(m_experimentColumns)));
    if (m_failed) {
        ::_close(m_fd);
        m_fd = -1;
        throw TriesLogError("cannot write the log " + printable(logPath));
    }
}

WindowTries::~WindowTries() {
    if (m_fd >= 0) ::_close(m_fd);
}

void WindowTries::tryMade(TryReport const& report) {
    TryEntry const& entry = m_record.add(report, timeOfDay());
    if (m_fd >= 0 && !m_failed) append(csvLine(entry, m_experimentColumns));
}

// The whole line in one write, then the flush that puts it on the disk.
void WindowTries::append(std::string const& line) {
    HANDLE const file = handleOf(m_fd);
    DWORD written = 0;
    bool const ok = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                    written == line.size() && (::GetFileType(file) != FILE_TYPE_DISK || ::FlushFileBuffers(file));
    if (!ok && !m_failed) {
        m_failed = true;
        std::string const why = lastError();
        std::fprintf(stderr, "projectile-lesson: cannot write the log %s: %s; the tries are no longer logged\n",
                     printable(m_path).c_str(), why.c_str());
    }
}

std::string timeOfDay() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    if (::localtime_s(&local, &now) != 0) return {};
    return clockText(local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace pl::shell
