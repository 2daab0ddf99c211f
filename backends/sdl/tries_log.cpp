// tries_log.cpp -- appending tries to the --log file.
#include "backends/sdl/tries_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "backends/common/printable.hpp"

namespace pl::sdl {

// Keeps each try in memory and, when a path was given, appends it to a CSV file as it comes. The
// constructor opens the file and throws when it cannot be used. A later write failure only sets
// m_failed, which ends the logging while the record goes on growing. triesPanel lays out such a
// record as text and never touches the file.
WindowTries::WindowTries(std::string const& logPath) : m_path(logPath) {
    if (logPath.empty()) return;
    m_fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (m_fd < 0) throw TriesLogError("cannot open the log " + printable(logPath) + ": " + std::strerror(errno));
    struct stat info{};
    // The destructor does not run when a constructor throws, so each failure after the open closes
    // the descriptor itself.
    if (::fstat(m_fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(m_fd);
        throw TriesLogError("cannot use the log " + printable(logPath));
    }
    // Only an empty regular file gets the header; a pipe or a terminal gets the tries alone.
    if (S_ISREG(info.st_mode) && info.st_size == 0) append(std::string(kTriesCsvHeader));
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
    if (m_fd >= 0 && !m_failed) append(csvLine(entry));
}

// The whole line in one write (a rare short write goes on with the rest), then
// the sync that puts it on the disk.
void WindowTries::append(std::string const& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t const n = ::write(m_fd, line.data() + done, line.size() - done);
        // A signal came before any byte was written, so the same write is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // EINVAL and EROFS from fsync mean the descriptor cannot be synced, as with a pipe, and count
    // as success. After an incomplete write fsync is skipped, so errno still tells of the write.
    bool const synced = done == line.size() && (::fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS);
    if (!synced && !m_failed) {
        m_failed = true;
        std::fprintf(stderr, "projectile-lesson: cannot write the log %s: %s; the tries are no longer logged\n",
                     printable(m_path).c_str(), std::strerror(errno != 0 ? errno : EIO));
    }
}

namespace {

std::u32string wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// `text` in a field of `width` cells, blanks after it.
std::u32string field(std::u32string text, std::size_t width) {
    // Longer text is not cut; it pushes the columns after it to the right.
    if (text.size() < width) text.append(width - text.size(), U' ');
    return text;
}

}  // namespace

std::vector<std::u32string> triesPanel(TriesRecord const& record, std::size_t rows) {
    std::vector<std::u32string> lines;
    std::vector<TryEntry> const& entries = record.entries();
    lines.push_back(U"Попытки: " + wide(std::to_string(entries.size())) + U", попали " +
                    wide(std::to_string(record.hits())) + U", не попали " + wide(std::to_string(record.misses())));
    lines.push_back(U"");
    if (entries.empty()) {
        lines.push_back(U"Попыток ещё не было.");
    } else {
        lines.push_back(U"  №  введено  скорость  итог      время");
        // With 30 tries and 20 rows, first is 10: the line above counts 10 and tries 11 to 30
        // follow. The headings and the key line come on top of rows.
        std::size_t const first = entries.size() > rows ? entries.size() - rows : 0;
        if (first > 0) lines.push_back(U"  ... и ещё " + wide(std::to_string(first)) + U" выше");
        for (std::size_t i = first; i < entries.size(); ++i) {
            TryEntry const& e = entries[i];
            std::string number = std::to_string(e.number);
            if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
            std::u32string typed;
            // Each byte outside ASCII becomes one question mark, so the field is as wide as the
            // typed text has bytes.
            for (unsigned char c : e.report.typed) typed += c < 0x80 ? static_cast<char32_t>(c) : U'?';
            lines.push_back(wide(number) + U"  " + field(typed, 9) + field(wide(speedText(e.report.speed)), 10) +
                            field(e.report.hit ? U"попал" : U"не попал", 10) + wide(e.time));
        }
    }
    lines.push_back(U"");
    lines.push_back(U"F4: закрыть   Shift+F4: очистить");
    return lines;
}

std::string timeOfDay() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return {};
    return clockText(local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace pl::sdl
