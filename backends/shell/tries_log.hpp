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

#include "classroom/tries_record.hpp"

namespace pl::shell {

struct TriesLogError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class WindowTries : public TryListener {
public:
    // Without a path the tries are only kept. With one, the file is opened (made
    // when missing) or TriesLogError names the path and why not. With
    // `experimentColumns` its lines have the experiment's columns too.
    explicit WindowTries(std::string const& logPath = {}, bool experimentColumns = false);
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
    bool m_experimentColumns = false;
    int m_fd = -1;
    bool m_failed = false;  // told once on stderr; the lesson goes on
};

// The local time of day, "14:05:09".
std::string timeOfDay();

}  // namespace pl::shell
