// tries_log_posix.cpp -- the log's calls on POSIX systems: open without
// waiting (O_NONBLOCK), flock, pread, one write at the end (O_APPEND), fsync,
// ftruncate.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "backends/shell/tries_log.hpp"
#include "backends/shell/tries_log_system.hpp"
#include "classroom/messages.hpp"
#include "platform/printable.hpp"

namespace pl::shell {

namespace {

int fdOf(std::intptr_t handle) { return static_cast<int>(handle); }

// How long a lesson waits for another that holds the log's lock (which it
// holds only to write a line), in steps of 10 ms.
constexpr int kLockTries = 200;

}  // namespace

LogFile::LogFile(std::string const& path) {
    std::string const shown = printable(path);
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of
    // waiting for one before the window opens.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        int const error = errno;
        if (error == ENXIO) throw TriesLogError(fill(tr("cannot open the log {}: no program reads that FIFO"), {shown}));
        if (error == EISDIR) throw TriesLogError(fill(tr("cannot use the log {}: it is a folder"), {shown}));
        throw TriesLogError(fill(tr("cannot open the log {}: {}"), {shown, systemReason(error)}));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw TriesLogError(fill(tr("cannot use the log {}: it is a folder"), {shown}));
    }
    m_isFile = S_ISREG(info.st_mode);
    if (m_isFile) {
        // The file is read as well (to count its lines), through a descriptor
        // of its own that must be the same file.
        int const both = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY);
        struct stat again {};
        if (both >= 0 && ::fstat(both, &again) == 0 && again.st_dev == info.st_dev && again.st_ino == info.st_ino) {
            ::close(fd);
            fd = both;
        } else {
            if (both >= 0) ::close(both);
            ::close(fd);
            throw TriesLogError(fill(tr("cannot open the log {}: it cannot be read back ({})"),
                                     {shown, systemReason(both < 0 ? errno : ESTALE)}));
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    m_handle = fd;
}

LogFile::~LogFile() {
    if (m_handle >= 0) ::close(fdOf(m_handle));
}

bool LogFile::lock() {
    for (int i = 0; i < kLockTries; ++i) {
        if (::flock(fdOf(m_handle), LOCK_EX | LOCK_NB) == 0) return m_locked = true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;  // a file system without locks
        struct timespec const step {0, 10'000'000};
        ::nanosleep(&step, nullptr);
    }
    return false;
}

void LogFile::unlock() {
    if (m_locked) ::flock(fdOf(m_handle), LOCK_UN);
    m_locked = false;
}

bool LogFile::size(std::uint64_t& bytes, std::string& why) {
    struct stat info {};
    if (::fstat(fdOf(m_handle), &info) != 0) {
        why = systemReason(errno);
        return false;
    }
    bytes = static_cast<std::uint64_t>(info.st_size);
    return true;
}

long long LogFile::read(std::uint64_t offset, char* data, std::size_t size, std::string& why) {
    for (;;) {
        ssize_t const n = ::pread(fdOf(m_handle), data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = systemReason(errno);
        return n;
    }
}

bool LogFile::append(std::string_view bytes, std::string& why) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t const n = ::write(fdOf(m_handle), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int const error = n < 0 ? errno : EIO;
            why = error == EAGAIN ? std::string(tr("the program reading it does not keep up"))
                  : error == EPIPE ? std::string(tr("the program reading it has gone"))
                                   : systemReason(error);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // A pipe or a device has nothing to sync (EINVAL), nor has a read-only
    // file system's device (EROFS).
    if (::fsync(fdOf(m_handle)) != 0 && errno != EINVAL && errno != EROFS) {
        why = systemReason(errno);
        return false;
    }
    return true;
}

void LogFile::cutBack(std::uint64_t bytes) {
    // Nothing more to do when even that fails: the try waits all the same.
    if (m_isFile && ::ftruncate(fdOf(m_handle), static_cast<off_t>(bytes)) != 0) return;
}

std::string timeOfDay() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return {};
    return clockText(local.tm_hour, local.tm_min, local.tm_sec);
}

std::string dateToday() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return {};
    return dateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string machineName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return cleanName(name);
}

}  // namespace pl::shell
