// tries_log.hpp -- the CSV file --log names: the window's tries as the
// classroom records them (classroom/classroom.hpp), one line each.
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

#include "classroom/classroom.hpp"

namespace pl::shell {

struct TriesLogError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TriesLog : public TryRecorder {
public:
    // Without a path nothing is written. With one, the file is opened (made
    // when missing) or TriesLogError names the path and why not. With
    // `experimentColumns` its lines have the experiment's columns too.
    explicit TriesLog(std::string const& logPath = {}, bool experimentColumns = false);
    ~TriesLog() override;
    TriesLog(TriesLog const&) = delete;
    TriesLog& operator=(TriesLog const&) = delete;

    // The try's line goes to the file.
    void recorded(TryEntry const& entry) override;

private:
    void append(std::string const& line);

    std::string m_path;
    bool m_experimentColumns = false;
    int m_fd = -1;
    bool m_failed = false;  // told once on stderr; the lesson goes on
};

// The local time of day, "14:05:09".
std::string timeOfDay();

}  // namespace pl::shell
