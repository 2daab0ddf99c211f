// tries_log_system.hpp -- what the log of tries asks of the system it runs on.
//
// tries_log.cpp holds the log's rules once (whole lines, numbers counted
// under the lock, tries that wait after a failure); each system's file
// (tries_log_posix.cpp, tries_log_windows.cpp) holds only these calls.
// Failures come back as the system's own words in `why`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pl::shell {

class LogFile {
public:
    // Opens `path` for appending, made when missing, without waiting for a
    // FIFO's reader; throws TriesLogError naming the path and why not.
    explicit LogFile(std::string const& path);
    ~LogFile();
    LogFile(LogFile const&) = delete;
    LogFile& operator=(LogFile const&) = delete;

    // A file on a disk, which is locked, read, counted and cut back; a pipe
    // or a device is only written.
    bool isFile() const { return m_isFile; }
    // Takes the file's lock against other lessons, waiting a moment for one
    // that holds it; false when it could not be had (the append goes on).
    bool lock();
    void unlock();
    bool size(std::uint64_t& bytes, std::string& why);
    // Reads up to `size` bytes from `offset`: how many (0 at the end), or -1.
    long long read(std::uint64_t offset, char* data, std::size_t size, std::string& why);
    // Writes all of `bytes` at the end and puts them on the disk.
    bool append(std::string_view bytes, std::string& why);
    // Cuts the file back to `bytes` long (what a failed write left after it).
    void cutBack(std::uint64_t bytes);

private:
    std::intptr_t m_handle = -1;  // the system's descriptor or handle
    bool m_isFile = false;
    bool m_locked = false;
};

}  // namespace pl::shell
