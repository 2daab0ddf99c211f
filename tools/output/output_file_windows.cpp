// output_file_windows.cpp -- the file writer's calls on Windows (the rules
// are output_file.cpp's, as on every system).
//
// The same guarantees as on other systems, with Windows' calls: a file (new,
// or one that exists) is written to a uniquely named temporary file in the
// same folder (created with CREATE_NEW, so it never clobbers another file),
// flushed to the disk (FlushFileBuffers) and moved onto the target with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH): a reader
// sees the old file or the whole new one, and a failed write leaves the old
// file as it was. A device (NUL, CON, COM1, a name under \\.\) is written
// straight through; /dev/stdout and /dev/stderr are the program's own
// standard output and error, written in binary, from where they stand;
// /dev/null is NUL. A file marked read-only, or one the user may not write,
// is refused. Ctrl+C, Ctrl+Break and the closing of the console remove every
// temporary file before the process ends, as SIGINT and the like do
// elsewhere. Paths are UTF-8 and reach Windows as UTF-16 through the wide
// calls, so Cyrillic file and folder names work whatever the system's code
// page.
#include "tools/output/output_file.hpp"
#include "tools/output/output_system.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "classroom/messages.hpp"
#include "platform/windows_text.hpp"

namespace pl {

namespace {

using windows::utf8;
using output_system::cannotWrite;
using output_system::folderOf;
using output_system::nameOf;

// Windows' own words for an error code, on one line.
std::string reasonFor(DWORD error) {
    wchar_t* text = nullptr;
    DWORD const length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = length > 0 ? utf8(std::wstring_view(text, length)) : std::string();
    if (text != nullptr) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    if (out.empty()) out = fill(tr("error {}"), {std::to_string(error)});
    return out;
}

[[noreturn]] void refuse(std::string const& what, std::string_view why) { throw OutputError(what + ": " + std::string(why)); }

std::wstring wide(std::string const& path) {
    std::wstring out;
    if (!windows::toWide(path, out)) refuse(cannotWrite(path), tr("the name is not UTF-8 text"));
    return out;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Where the folder part of `path` ends: after the last separator, or after a
// drive's colon ("C:name").
std::size_t nameStart(std::string const& path) {
    std::size_t const slash = path.find_last_of("/\\");
    if (slash != std::string::npos) return slash + 1;
    if (path.size() >= 2 && path[1] == ':') return 2;
    return 0;
}

}  // namespace

std::string output_system::folderOf(std::string const& path) {
    std::size_t const start = nameStart(path);
    if (start == 0) return ".";
    std::string folder = path.substr(0, start);
    // "C:\" and "\" stay as they are; "a\b\" loses its separator.
    bool const root = folder.size() == 1 || (folder.size() == 3 && folder[1] == ':') || folder.back() == ':';
    if (!root) folder.pop_back();
    return folder;
}

std::string output_system::nameOf(std::string const& path) { return path.substr(nameStart(path)); }

namespace {

// The names Windows keeps for devices in every folder, with any extension.
bool isDeviceName(std::string const& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (stem == "NUL" || stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "CONOUT$") return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(m_handle);
    }
    Handle(Handle const&) = delete;
    Handle& operator=(Handle const&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// A file's identity: its volume and its index on it.
std::string identityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return {};
    return "file " + std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
}

// A name that does not exist yet, as the full path in capitals: Windows' names
// are compared without regard to case.
std::string pathIdentity(std::wstring const& path) {
    DWORD const size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    DWORD const length = size == 0 ? 0 : ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length == 0 ? 0 : length);
    if (full.empty()) full = path;
    std::wstring upper(full.size(), L'\0');
    int const n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(full.size()),
                                  upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    return "path " + utf8(n > 0 ? std::wstring_view(upper.data(), static_cast<std::size_t>(n)) : std::wstring_view(full));
}

// The standard handle of descriptor `fd` (1 or 2), or null.
HANDLE standardHandle(int fd) {
    intptr_t const handle = ::_get_osfhandle(fd);
    if (handle == -1 || handle == -2) return nullptr;
    return reinterpret_cast<HANDLE>(handle);
}

// The stop handler runs on a thread of its own: the table of temporary files
// changes, and the handler removes them, only under this lock. The handler
// keeps it, so no temporary file is made while the process ends.
SRWLOCK g_temporariesLock = SRWLOCK_INIT;
thread_local int t_holds = 0;

void removeNamed(std::string const& name) {
    std::wstring wide;
    if (windows::toWide(name, wide)) ::DeleteFileW(wide.c_str());
}

// Removes the temporary files, then lets the next handler (in the end
// Windows' own, which ends the process) see the event.
BOOL WINAPI removeTemporariesAndEnd(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    ::AcquireSRWLockExclusive(&g_temporariesLock);
    output_system::removeEveryTemporary();
    return FALSE;
}

HANDLE handleOf(int fd) { return standardHandle(fd); }

// Checks that a file may be created in `folder` by making one there that
// vanishes when it is closed (Windows keeps no access bit to ask instead).
void checkFolder(std::string const& path, std::string const& folder) {
    std::wstring const wideFolder = wide(folder);
    DWORD const attributes = ::GetFileAttributesW(wideFolder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD const error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            refuse(cannotWrite(path), fill(tr("the folder {} does not exist"), {printable(folder)}));
        refuse(cannotWrite(path), printable(folder) + ": " + reasonFor(error));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        refuse(cannotWrite(path), fill(tr("{} is not a folder"), {printable(folder)}));
    std::wstring const probe = wideFolder + L"\\.projectile-lesson-probe." + std::to_wstring(::GetCurrentProcessId()) +
                               L"." + std::to_wstring(::GetTickCount64());
    Handle const file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS)
        refuse(fill(tr("cannot create a file in {}"), {printable(folder)}), reasonFor(::GetLastError()));
}

}  // namespace

void removeTemporariesOnSignals() { ::SetConsoleCtrlHandler(removeTemporariesAndEnd, TRUE); }

OutputTarget checkOutput(std::string const& path) {
    OutputTarget target;
    target.path = path;
    std::string const shown = printable(path);
    if (path.empty()) refuse(fill(tr("cannot write {}"), {"''"}), tr("an empty file name"));

    if (path == "/dev/stdout" || path == "/dev/stderr") {
        int const fd = path == "/dev/stdout" ? 1 : 2;
        HANDLE const handle = standardHandle(fd);
        if (handle == nullptr) refuse(cannotWrite(path), tr("the program has no such output"));
        target.kind = OutputTarget::Kind::ownDescriptor;
        target.descriptor = fd;
        target.resolved = path;
        std::string const file = ::GetFileType(handle) == FILE_TYPE_DISK ? identityOf(handle) : std::string();
        target.identity = !file.empty() ? file : "standard descriptor " + std::to_string(fd);
        return target;
    }

    std::string const name = nameOf(path);
    if (path == "/dev/null" || isDeviceName(name) || path.compare(0, 4, "\\\\.\\") == 0) {
        target.kind = OutputTarget::Kind::straightThrough;
        target.resolved = path == "/dev/null" ? "NUL" : path;
        std::string upper = nameOf(target.resolved);
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        // NUL keeps nothing that one output could spoil for another.
        if (upper.compare(0, 3, "NUL") != 0) target.identity = "device " + upper;
        return target;
    }

    std::wstring const widePath = wide(path);
    if (name.empty() || name == "." || name == "..") refuse(cannotWrite(path), tr("not a file name"));
    DWORD const attributes = ::GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD const error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) refuse(cannotWrite(path), reasonFor(error));
        checkFolder(path, folderOf(path));
        target.kind = OutputTarget::Kind::newFile;
        target.resolved = path;
        target.identity = pathIdentity(widePath);
        return target;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) refuse(cannotWrite(path), tr("it is a folder"));
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) refuse(cannotWrite(path), tr("the file is read-only"));
    // Opening it for writing tells whether the user may (its access list);
    // nothing is changed by that.
    Handle const file(::CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) refuse(cannotWrite(path), reasonFor(::GetLastError()));
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        target.kind = OutputTarget::Kind::straightThrough;
        target.resolved = path;
        target.identity = identityOf(file.get());
        return target;
    }
    target.resolved = path;
    // A symbolic link is followed: the file it points to is the one replaced.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        std::wstring final(32768, L'\0');
        DWORD const length = ::GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()), 0);
        if (length > 0 && length < final.size()) {
            final.resize(length);
            target.resolved = utf8(final);
        }
    }
    checkFolder(path, folderOf(target.resolved));
    target.kind = OutputTarget::Kind::replaceFile;
    // Known by its name, as a new file is; the file the name holds now is
    // known by its index, for an output written through to it.
    std::wstring resolvedWide = widePath;
    if (target.resolved != path) resolvedWide = wide(target.resolved);
    target.identity = pathIdentity(resolvedWide);
    target.replacedInode = identityOf(file.get());
    return target;
}

bool isStandardOutput(OutputTarget const& target) {
    if (target.kind == OutputTarget::Kind::ownDescriptor && target.descriptor == 1) return true;
    HANDLE const out = standardHandle(1);
    if (out == nullptr || ::GetFileType(out) != FILE_TYPE_DISK) return false;
    std::string const standard = identityOf(out);
    if (standard.empty()) return false;
    return target.kind == OutputTarget::Kind::replaceFile ? target.replacedInode == standard : target.identity == standard;
}

std::string inputIdentity(std::string const& path) {
    if (path == "-" || path == "/dev/stdin") {
        HANDLE const in = standardHandle(0);
        return in != nullptr && ::GetFileType(in) == FILE_TYPE_DISK ? identityOf(in) : std::string();
    }
    std::wstring name;
    if (!windows::toWide(path, name)) return {};
    Handle const file(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() && ::GetFileType(file.get()) == FILE_TYPE_DISK ? identityOf(file.get()) : std::string();
}

namespace {

// A C descriptor for an open file, or -1 (the file closed) with `error`.
int descriptorOf(HANDLE file, int& error) {
    int const fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(file);
        error = ERROR_TOO_MANY_OPEN_FILES;
    }
    return fd;
}

// A new file, read and written, under the first of the names `nameFor(0)`,
// `nameFor(1)`, ... that no file has yet.
template <typename Names>
int createUnique(Names const& nameFor, DWORD share, DWORD flags, int& error) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        HANDLE const file =
            ::CreateFileW(nameFor(attempt).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_NEW, flags, nullptr);
        if (file != INVALID_HANDLE_VALUE) return descriptorOf(file, error);
        error = static_cast<int>(::GetLastError());
        if (error != ERROR_FILE_EXISTS) return -1;
    }
    return -1;
}

}  // namespace

namespace output_system {

std::string reason(int error) { return reasonFor(static_cast<DWORD>(error)); }

int createTemporary(std::string const& resolved, std::string& name, int& error) {
    std::string const folder = folderOf(resolved);
    std::string const stem = (folder == "." ? std::string() : folder + (isSeparator(folder.back()) ? "" : "\\")) + "." +
                             nameOf(resolved).substr(0, 200) + ".";
    // Others may delete it (the stop handler, while it is open) but not read or write it.
    int const fd = createUnique(
        [&](unsigned attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "%lx%llx%u.tmp", static_cast<unsigned long>(::GetCurrentProcessId()),
                          static_cast<unsigned long long>(::GetTickCount64()), attempt);
            name = stem + suffix;
            return wide(name);
        },
        FILE_SHARE_DELETE, FILE_ATTRIBUTE_NORMAL, error);
    if (fd < 0 && error == ERROR_TOO_MANY_OPEN_FILES) ::DeleteFileW(wide(name).c_str());
    return fd;
}

int openThrough(OutputTarget const& target, bool& seekable, int& error) {
    seekable = false;
    if (target.kind == OutputTarget::Kind::straightThrough) {
        HANDLE const file = ::CreateFileW(wide(target.resolved).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return descriptorOf(file, error);
        error = static_cast<int>(::GetLastError());
        return -1;
    }
    std::fflush(target.descriptor == 1 ? stdout : stderr);
    ::_setmode(target.descriptor, _O_BINARY);
    int const fd = ::_dup(target.descriptor);
    if (fd < 0) {
        error = ERROR_TOO_MANY_OPEN_FILES;
        return -1;
    }
    HANDLE const handle = handleOf(fd);
    LARGE_INTEGER at{};
    seekable = handle != nullptr && ::GetFileType(handle) == FILE_TYPE_DISK &&
               ::SetFilePointerEx(handle, LARGE_INTEGER{}, &at, FILE_CURRENT);
    return fd;
}

bool writtenAtOnce(OutputTarget const& target) {
    if (target.kind == OutputTarget::Kind::straightThrough) return true;
    HANDLE const handle = standardHandle(target.descriptor);
    return handle != nullptr && ::GetFileType(handle) == FILE_TYPE_CHAR;
}

int openHoldingFile(std::string& place, int& error) {
    std::wstring folder(MAX_PATH + 1, L'\0');
    DWORD const length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    folder.resize(length > 0 && length < folder.size() ? length : 0);
    if (folder.empty()) folder = L".\\";
    place = utf8(folder);
    // Gone when it is closed, or when the process ends however it ends.
    return createUnique(
        [&](unsigned attempt) {
            return folder + L"projectile-replay." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                   std::to_wstring(::GetTickCount64()) + L"." + std::to_wstring(attempt) + L".tmp";
        },
        0, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, error);
}

long long writeSome(int fd, void const* data, std::size_t size, int& error) {
    HANDLE const handle = handleOf(fd);
    DWORD const chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 24));
    DWORD n = 0;
    if (handle == nullptr || !::WriteFile(handle, data, chunk, &n, nullptr) || (n == 0 && chunk > 0)) {
        error = static_cast<int>(handle == nullptr ? ERROR_INVALID_HANDLE : n == 0 ? ERROR_WRITE_FAULT : ::GetLastError());
        return -1;
    }
    return n;
}

bool writeAt(int fd, std::uint64_t offset, void const* data, std::size_t size, int& error) {
    HANDLE const handle = handleOf(fd);
    LARGE_INTEGER at{}, was{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &was, FILE_CURRENT) || !::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) {
        error = static_cast<int>(::GetLastError());
        return false;
    }
    auto const* bytes = static_cast<char const*>(data);
    for (std::size_t done = 0; done < size;) {
        long long const n = writeSome(fd, bytes + done, size - done, error);
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // Later writes go on where they were.
    if (!::SetFilePointerEx(handle, was, nullptr, FILE_BEGIN)) {
        error = static_cast<int>(::GetLastError());
        return false;
    }
    return true;
}

long long readAt(int fd, std::uint64_t offset, void* data, std::size_t size, int& error) {
    HANDLE const handle = handleOf(fd);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD n = 0;
    if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) ||
        !::ReadFile(handle, data, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 24)), &n, nullptr)) {
        error = static_cast<int>(::GetLastError());
        return -1;
    }
    return n;
}

bool sync(int fd, int& error) {
    if (::FlushFileBuffers(handleOf(fd))) return true;
    error = static_cast<int>(::GetLastError());
    return false;
}

bool sizeOf(int fd, std::uint64_t& size, int& error) {
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(handleOf(fd), &length)) {
        error = static_cast<int>(::GetLastError());
        return false;
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return true;
}

// A new file gets its access from its folder, as Windows gives it.
bool setMode(int, mode_t, int&) { return true; }

bool close(int fd, int& error) {
    if (::_close(fd) == 0) return true;
    error = ERROR_WRITE_FAULT;
    return false;
}

bool renameOnto(std::string const& from, std::string const& to, int& error) {
    // Write-through: the move is on the disk when it returns.
    if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    error = static_cast<int>(::GetLastError());
    return false;
}

void removeFile(char const* name) noexcept { removeNamed(name); }

void holdTemporaries() noexcept {
    if (t_holds++ == 0) ::AcquireSRWLockExclusive(&g_temporariesLock);
}

void releaseTemporaries() noexcept {
    if (--t_holds == 0) ::ReleaseSRWLockExclusive(&g_temporariesLock);
}

}  // namespace output_system

}  // namespace pl
