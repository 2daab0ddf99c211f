// tries_log.hpp -- the window's record of tries, and the CSV file --log names.
//
// Each try is appended to the file the moment its outcome stands on the page:
// one write of one whole line to a file opened for appending, then a sync, so
// that a crash or a power cut loses no try already shown, and two lessons
// logging to one file never mix their lines. A new or empty file gets the
// header line first.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tries.hpp"

namespace pl::sdl {

struct TriesLogError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class WindowTries : public TryListener {
public:
    // Without a path the tries are only kept. With one, the file is opened (made
    // when missing) or TriesLogError names the path and why not.
    explicit WindowTries(std::string const& logPath = {});
    ~WindowTries() override;
    WindowTries(WindowTries const&) = delete;
    WindowTries& operator=(WindowTries const&) = delete;

    void tryMade(TryReport const& report) override;
    TriesRecord& record() { return m_record; }
    TriesRecord const& record() const { return m_record; }

private:
    void append(std::string const& line);

    TriesRecord m_record;
    std::string m_path;
    int m_fd = -1;
    bool m_failed = false;  // told once on stderr; the lesson goes on
};

// The local time of day, "14:05:09".
std::string timeOfDay();

// The record as the window's panel shows it: a heading with the counts, the
// newest `rows` tries (newest last, a line above them when older ones are
// left out), and the keys that close and clear it.
std::vector<std::u32string> triesPanel(TriesRecord const& record, std::size_t rows);

}  // namespace pl::sdl
