// tries_log.cpp -- appending tries to the --log file.
#include "backends/shell/tries_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/printable.hpp"

namespace pl::shell {

WindowTries::WindowTries(std::string const& logPath, bool experimentColumns)
    : m_path(logPath), m_experimentColumns(experimentColumns) {
    if (logPath.empty()) return;
    m_fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (m_fd < 0) throw TriesLogError("cannot open the log " + printable(logPath) + ": " + std::strerror(errno));
    struct stat info{};
    if (::fstat(m_fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(m_fd);
        throw TriesLogError("cannot use the log " + printable(logPath));
    }
    if (S_ISREG(info.st_mode) && info.st_size == 0) append(std::string(triesCsvHeader(m_experimentColumns)));
    if (m_failed) {
        ::close(m_fd);
        throw TriesLogError("cannot write the log " + printable(logPath));
    }
}

WindowTries::~WindowTries() {
    if (m_fd >= 0) ::close(m_fd);
}

void WindowTries::tryMade(TryReport const& report) {
    TryEntry const& entry = m_record.add(report, timeOfDay());
    if (m_fd >= 0 && !m_failed) append(csvLine(entry, m_experimentColumns));
}

// The whole line in one write (a rare short write goes on with the rest), then
// the sync that puts it on the disk.
void WindowTries::append(std::string const& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t const n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bool const synced = done == line.size() && (::fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS);
    if (!synced && !m_failed) {
        m_failed = true;
        std::fprintf(stderr, "projectile-lesson: cannot write the log %s: %s; the tries are no longer logged\n",
                     printable(m_path).c_str(), std::strerror(errno != 0 ? errno : EIO));
    }
}

std::string timeOfDay() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return {};
    return clockText(local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace pl::shell
