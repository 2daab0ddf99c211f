// tries_log_windows.cpp -- the log's calls on Windows: the file opened by its
// UTF-16 name, LockFileEx, ReadFile, WriteFile at the end (the lock held),
// FlushFileBuffers, SetEndOfFile.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <ctime>

#include "backends/shell/tries_log.hpp"
#include "backends/shell/tries_log_system.hpp"
#include "classroom/messages.hpp"
#include "platform/printable.hpp"
#include "platform/windows_text.hpp"

namespace pl::shell {
namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Windows' own words for the last error, on one line.
std::string lastError() {
    // Read before anything else here, since later system calls may replace the thread's last
    // error.
    DWORD const error = ::GetLastError();
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system makes the buffer and stores its address through the cast
    // pointer, so LocalFree must release it. A length of 0 means no text was found, and the number
    // stands in: code 5 would give "error 5".
    DWORD const length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = length > 0 ? windows::utf8(std::wstring_view(text, length)) : fill(tr("error {}"), {std::to_string(error)});
    if (text != nullptr) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
}

// How long a lesson waits for another that holds the log's lock, in steps of 10 ms.
constexpr int kLockTries = 200;

}  // namespace

LogFile::LogFile(std::string const& path) {
    std::wstring name;
    if (!windows::toWide(path, name)) throw TriesLogError(fill(tr("cannot open the log {}: not UTF-8 text"), {printable(path)}));
    // Asked before opening, because CreateFileW refuses a folder with a plain access error. A
    // missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set, the folder bit too, so
    // it is ruled out first.
    DWORD const attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw TriesLogError(fill(tr("cannot use the log {}: it is a folder"), {printable(path)}));
    // Read to count its lines; others may read and append too.
    HANDLE const file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw TriesLogError(fill(tr("cannot open the log {}: {}"), {printable(path), lastError()}));
    m_handle = reinterpret_cast<std::intptr_t>(file);
    // False for a pipe or console: TriesLog then numbers lines by its own count and neither reads
    // nor locks.
    m_isFile = ::GetFileType(file) == FILE_TYPE_DISK;
}

LogFile::~LogFile() { ::CloseHandle(handleOf(m_handle)); }

// Gives up after 200 tries of 10 ms, about 2 s. LockHeld ignores the result, so the append then
// goes on without the lock.
bool LogFile::lock() {
    if (!m_isFile) return false;
    for (int i = 0; i < kLockTries; ++i) {
        // Offset 0 with both length halves at MAXDWORD covers bytes beyond the present end too, so
        // lines appended under the lock lie inside it. unlock() must name the same range.
        OVERLAPPED whole{};
        if (::LockFileEx(handleOf(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
            return m_locked = true;
        // Only a lock held elsewhere is worth waiting for; other errors end the attempt at once.
        if (::GetLastError() != ERROR_LOCK_VIOLATION) return false;
        ::Sleep(10);
    }
    return false;
}

void LogFile::unlock() {
    OVERLAPPED whole{};
    if (m_locked) ::UnlockFileEx(handleOf(m_handle), 0, MAXDWORD, MAXDWORD, &whole);
    m_locked = false;
}

bool LogFile::size(std::uint64_t& bytes, std::string& why) {
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(handleOf(m_handle), &length)) {
        why = lastError();
        return false;
    }
    bytes = static_cast<std::uint64_t>(length.QuadPart);
    return true;
}

long long LogFile::read(std::uint64_t offset, char* data, std::size_t size, std::string& why) {
    OVERLAPPED at{};
    // The 64-bit offset goes in as two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    if (!::ReadFile(handleOf(m_handle), data, static_cast<DWORD>(size), &n, &at)) {
        // A read with an explicit offset at or past the end fails with this code; callers expect 0
        // there, not an error.
        if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
        why = lastError();
        return -1;
    }
    return n;
}

bool LogFile::append(std::string_view bytes, std::string& why) {
    // Offset 0xFFFFFFFF:0xFFFFFFFF writes at the file's end, wherever that is now.
    OVERLAPPED end{};
    end.Offset = end.OffsetHigh = MAXDWORD;
    DWORD written = 0;
    if (!::WriteFile(handleOf(m_handle), bytes.data(), static_cast<DWORD>(bytes.size()), &written, m_isFile ? &end : nullptr)) {
        why = lastError();
        return false;
    }
    // A short write is not continued: it counts as failed, and TriesLog cuts a file back to its
    // earlier size.
    if (written != bytes.size()) {
        why = tr("only part of the line was written");
        return false;
    }
    // A failed flush also returns false although the bytes were written; the caller's cutBack()
    // removes them, so the retry does not repeat the line.
    if (m_isFile && !::FlushFileBuffers(handleOf(m_handle))) {
        why = lastError();
        return false;
    }
    return true;
}

void LogFile::cutBack(std::uint64_t bytes) {
    if (!m_isFile) return;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(bytes);
    ::SetFileInformationByHandle(handleOf(m_handle), FileEndOfFileInfo, &end, sizeof end);
}

std::string timeOfDay() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    if (::localtime_s(&local, &now) != 0) return {};
    return clockText(local.tm_hour, local.tm_min, local.tm_sec);
}

std::string dateToday() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    if (::localtime_s(&local, &now) != 0) return {};
    // tm_year counts from 1900 and tm_mon from 0: 127, 0 and 2 mean 2 January 2027.
    return dateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string machineName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return {};
    // On success size holds the length without the closing null.
    return cleanName(windows::utf8(std::wstring_view(name, size)));
}

}  // namespace pl::shell
