// output_file_windows.cpp -- the one file writer, in Windows' terms.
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

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/windows_text.hpp"

namespace pl {

namespace {

using windows::utf8;

constexpr std::size_t kBufferSize = 1 << 16;

// Windows' own words for an error code, on one line.
std::string reason(DWORD error) {
    wchar_t* text = nullptr;
    DWORD const length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = length > 0 ? utf8(std::wstring_view(text, length)) : std::string();
    if (text != nullptr) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    if (out.empty()) out = "error " + std::to_string(error);
    return out;
}

[[noreturn]] void refuse(std::string const& what, std::string const& why) { throw OutputError(what + ": " + why); }

std::wstring wide(std::string const& path) {
    std::wstring out;
    if (!windows::toWide(path, out)) refuse("cannot write " + printable(path), "the name is not UTF-8 text");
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

std::string folderOf(std::string const& path) {
    std::size_t const start = nameStart(path);
    if (start == 0) return ".";
    std::string folder = path.substr(0, start);
    // "C:\" and "\" stay as they are; "a\b\" loses its separator.
    bool const root = folder.size() == 1 || (folder.size() == 3 && folder[1] == ':') || folder.back() == ':';
    if (!root) folder.pop_back();
    return folder;
}

std::string nameOf(std::string const& path) { return path.substr(nameStart(path)); }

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

// The temporary files that exist now, for the console's stop handler, which
// runs on a thread of its own: each slot holds the name of one (owned by its
// OutputFile) or null. Slots change, and the handler removes, only under the
// lock, so the handler never sees a name half made or one whose file was
// already renamed or removed.
std::atomic<char const*> g_temporaries[kMostTemporaryFiles];
SRWLOCK g_temporariesLock = SRWLOCK_INIT;

class TemporariesHeld {
public:
    TemporariesHeld() { ::AcquireSRWLockExclusive(&g_temporariesLock); }
    ~TemporariesHeld() { ::ReleaseSRWLockExclusive(&g_temporariesLock); }
    TemporariesHeld(TemporariesHeld const&) = delete;
    TemporariesHeld& operator=(TemporariesHeld const&) = delete;
};

void removeFile(std::string const& name) {
    std::wstring wide;
    if (windows::toWide(name, wide)) ::DeleteFileW(wide.c_str());
}

// Removes the temporary files, then lets the next handler (in the end
// Windows' own, which ends the process) see the event. The lock stays taken:
// no new temporary file is made while the process ends.
BOOL WINAPI removeTemporariesAndEnd(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    ::AcquireSRWLockExclusive(&g_temporariesLock);
    for (auto& slot : g_temporaries)
        if (char const* name = slot.load(std::memory_order_acquire)) removeFile(name);
    return FALSE;
}

// Checks that a file may be created in `folder` by making one there that
// vanishes when it is closed (Windows keeps no access bit to ask instead).
void checkFolder(std::string const& path, std::string const& folder) {
    std::wstring const wideFolder = wide(folder);
    DWORD const attributes = ::GetFileAttributesW(wideFolder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD const error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            refuse("cannot write " + printable(path), "the folder " + printable(folder) + " does not exist");
        refuse("cannot write " + printable(path), printable(folder) + ": " + reason(error));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        refuse("cannot write " + printable(path), printable(folder) + " is not a folder");
    std::wstring const probe = wideFolder + L"\\.projectile-lesson-probe." + std::to_wstring(::GetCurrentProcessId()) +
                               L"." + std::to_wstring(::GetTickCount64());
    Handle const file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS)
        refuse("cannot create a file in " + printable(folder), reason(::GetLastError()));
}

}  // namespace

void removeTemporariesOnSignals() { ::SetConsoleCtrlHandler(removeTemporariesAndEnd, TRUE); }

OutputTarget checkOutput(std::string const& path) {
    OutputTarget target;
    target.path = path;
    std::string const shown = printable(path);
    if (path.empty()) refuse("cannot write ''", "an empty file name");

    if (path == "/dev/stdout" || path == "/dev/stderr") {
        int const fd = path == "/dev/stdout" ? 1 : 2;
        HANDLE const handle = standardHandle(fd);
        if (handle == nullptr) refuse("cannot write " + shown, "the program has no such output");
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
    if (name.empty() || name == "." || name == "..") refuse("cannot write " + shown, "not a file name");
    DWORD const attributes = ::GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD const error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) refuse("cannot write " + shown, reason(error));
        checkFolder(path, folderOf(path));
        target.kind = OutputTarget::Kind::newFile;
        target.resolved = path;
        target.identity = pathIdentity(widePath);
        return target;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) refuse("cannot write " + shown, "it is a folder");
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) refuse("cannot write " + shown, "the file is read-only");
    // Opening it for writing tells whether the user may (its access list);
    // nothing is changed by that.
    Handle const file(::CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) refuse("cannot write " + shown, reason(::GetLastError()));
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

OutputFile::OutputFile(std::string const& path) : m_target(checkOutput(path)) {
    m_buffer.reserve(kBufferSize);
    switch (m_target.kind) {
    case OutputTarget::Kind::newFile:
    case OutputTarget::Kind::replaceFile: {
        std::string const folder = folderOf(m_target.resolved);
        std::string const name = nameOf(m_target.resolved);
        std::string const stem = (folder == "." ? std::string() : folder + (isSeparator(folder.back()) ? "" : "\\")) +
                                 "." + name.substr(0, 200) + ".";
        TemporariesHeld const held;
        auto* const slot = std::find_if(std::begin(g_temporaries), std::end(g_temporaries),
                                        [](auto const& s) { return s.load(std::memory_order_relaxed) == nullptr; });
        if (slot == std::end(g_temporaries))
            refuse("cannot write " + printable(path), "more than " + std::to_string(kMostTemporaryFiles) + " files at once");
        HANDLE file = INVALID_HANDLE_VALUE;
        DWORD error = ERROR_FILE_EXISTS;
        for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS && attempt < 100; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "%lx%llx%u.tmp", static_cast<unsigned long>(::GetCurrentProcessId()),
                          static_cast<unsigned long long>(::GetTickCount64()), attempt);
            m_temporary = stem + suffix;
            // Others may delete it (the stop handler, while it is open) but not read or write it.
            file = ::CreateFileW(wide(m_temporary).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        }
        if (file == INVALID_HANDLE_VALUE) {
            m_temporary.clear();
            refuse("cannot create a temporary file in " + printable(folder), reason(error));
        }
        m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
        if (m_fd < 0) {
            ::CloseHandle(file);
            ::DeleteFileW(wide(m_temporary).c_str());
            m_temporary.clear();
            refuse("cannot write " + printable(path), "out of file descriptors");
        }
        m_slot = slot;
        slot->store(m_temporary.c_str(), std::memory_order_release);
        m_seekable = true;
        return;
    }
    case OutputTarget::Kind::straightThrough: {
        HANDLE const file = ::CreateFileW(wide(m_target.resolved).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) refuse("cannot write " + printable(path), reason(::GetLastError()));
        m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
        if (m_fd < 0) {
            ::CloseHandle(file);
            refuse("cannot write " + printable(path), "out of file descriptors");
        }
        return;
    }
    case OutputTarget::Kind::ownDescriptor: {
        std::fflush(m_target.descriptor == 1 ? stdout : stderr);
        ::_setmode(m_target.descriptor, _O_BINARY);
        m_fd = ::_dup(m_target.descriptor);
        if (m_fd < 0) refuse("cannot write " + printable(path), std::strerror(errno));
        HANDLE const handle = standardHandle(m_fd);
        LARGE_INTEGER at{};
        m_seekable = handle != nullptr && ::GetFileType(handle) == FILE_TYPE_DISK &&
                     ::SetFilePointerEx(handle, LARGE_INTEGER{}, &at, FILE_CURRENT);
        if (m_seekable) m_start = static_cast<std::uint64_t>(at.QuadPart);
        return;
    }
    }
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() noexcept {
    if (m_fd >= 0) ::_close(m_fd);
    m_fd = -1;
    if (m_temporary.empty()) return;
    TemporariesHeld const held;
    removeFile(m_temporary);
    forget();
}

void OutputFile::forget() noexcept {
    if (m_slot != nullptr) m_slot->store(nullptr, std::memory_order_release);
    m_slot = nullptr;
    m_temporary.clear();
}

void OutputFile::fail(std::string const& what, int error) {
    discard();
    throw OutputError(what + ": " + reason(static_cast<DWORD>(error)));
}

void OutputFile::write(void const* data, std::size_t size) {
    if (m_fd < 0) throw OutputError("cannot write " + printable(path()) + ": already closed");
    auto const* bytes = static_cast<char const*>(data);
    while (size > 0) {
        std::size_t const room = kBufferSize - m_buffer.size();
        std::size_t const n = size < room ? size : room;
        m_buffer.insert(m_buffer.end(), bytes, bytes + n);
        bytes += n;
        size -= n;
        m_written += n;
        if (m_buffer.size() == kBufferSize) flush();
    }
}

void OutputFile::flush() {
    HANDLE const handle = standardHandle(m_fd);
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        DWORD const chunk = static_cast<DWORD>(std::min<std::size_t>(m_buffer.size() - done, 1u << 24));
        DWORD n = 0;
        if (handle == nullptr || !::WriteFile(handle, m_buffer.data() + done, chunk, &n, nullptr) || n == 0) {
            int const error = static_cast<int>(handle == nullptr ? ERROR_INVALID_HANDLE : n == 0 ? ERROR_WRITE_FAULT : ::GetLastError());
            if (m_temporary.empty()) fail("cannot write " + printable(path()), error);
            fail("cannot write " + printable(m_temporary) + " (the temporary file for " + printable(path()) + ")", error);
        }
        done += n;
    }
    m_buffer.clear();
}

void OutputFile::writeAt(std::uint64_t offset, void const* data, std::size_t size) {
    if (!m_seekable) throw OutputError("cannot write " + printable(path()) + " over again: it is not a file");
    flush();
    HANDLE const handle = standardHandle(m_fd);
    std::string const shown = printable(m_temporary.empty() ? path() : m_temporary);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(m_start + offset);
    if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) fail("cannot write " + shown, static_cast<int>(::GetLastError()));
    auto const* bytes = static_cast<char const*>(data);
    std::size_t done = 0;
    while (done < size) {
        DWORD n = 0;
        DWORD const chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 24));
        if (!::WriteFile(handle, bytes + done, chunk, &n, nullptr) || n == 0)
            fail("cannot write " + shown, static_cast<int>(n == 0 ? ERROR_WRITE_FAULT : ::GetLastError()));
        done += n;
    }
    // Later writes go on at the end, as before.
    at.QuadPart = static_cast<LONGLONG>(m_start + m_written);
    if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) fail("cannot write " + shown, static_cast<int>(::GetLastError()));
}

void OutputFile::finish() {
    if (m_fd < 0) throw OutputError("cannot write " + printable(path()) + ": already closed");
    flush();
    std::vector<char>().swap(m_buffer);  // a finished file waiting for the others holds no buffer
    if (m_temporary.empty()) {
        int const fd = m_fd;
        m_fd = -1;
        if (::_close(fd) != 0) throw OutputError("cannot write " + printable(path()) + ": " + std::strerror(errno));
        m_finished = true;
        return;
    }
    std::string const temporary = printable(m_temporary);
    HANDLE const handle = standardHandle(m_fd);
    if (!::FlushFileBuffers(handle)) fail("cannot write " + temporary, static_cast<int>(::GetLastError()));
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) fail("cannot check " + temporary, static_cast<int>(::GetLastError()));
    if (static_cast<std::uint64_t>(size.QuadPart) != m_written) {
        discard();
        throw OutputError("cannot write " + temporary + " (the temporary file for " + printable(path()) + "): it holds " +
                          std::to_string(size.QuadPart) + " bytes of " + std::to_string(m_written));
    }
    int const fd = m_fd;
    m_fd = -1;
    if (::_close(fd) != 0) fail("cannot write " + temporary, static_cast<int>(ERROR_WRITE_FAULT));
    m_finished = true;
}

void OutputFile::install() {
    if (!m_finished) throw OutputError("cannot put " + printable(path()) + " in place: it is not finished");
    if (m_temporary.empty()) return;
    std::wstring const from = wide(m_temporary), to = wide(m_target.resolved);
    DWORD error = ERROR_SUCCESS;
    {
        TemporariesHeld const held;
        // Write-through: the move is on the disk when it returns.
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) forget();
        else error = ::GetLastError();
    }
    if (error != ERROR_SUCCESS)
        fail("cannot rename " + printable(m_temporary) + " to " + printable(m_target.resolved), static_cast<int>(error));
}

void OutputFile::commit() {
    finish();
    install();
}

void writeWholeFile(std::string const& path, void const* bytes, std::size_t size) {
    OutputFile file(path);
    file.write(bytes, size);
    file.commit();
}

}  // namespace pl
