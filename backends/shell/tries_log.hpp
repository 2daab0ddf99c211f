// tries_log.hpp -- the CSV file --log names: the window's tries as the
// classroom records them (classroom/classroom.hpp), one line each.
//
// Each try is appended to the file the moment its outcome stands on the page,
// as whole lines or not at all: the line goes in one write at the file's end
// and is synced, so a crash or a power cut loses no try already shown; a
// write that fails half way is cut back off, and a last line that some
// earlier writer left cut is ended first, so a line never runs into the next.
//
// Several lessons may log to one file, started at once or one after another,
// on one machine or from several on a shared folder: each append holds the
// file's lock, and a try's number is its line's number in the file (the
// header is line 0), so no two tries in a file share a number. The
// classroom's record keeps its own numbers, from 1 in each run and after Shift+F4.
//
// A try whose line cannot be written is not lost: it waits in memory and is
// written, in order, before the next try's line and once more when the lesson
// ends. While one waits, logFailing() says so (the window's badge and title
// tell the teacher); a lesson that ends with tries not in the log says how
// many and why, and ends with status 1.
//
// The file is opened without waiting: a FIFO that no program reads is
// refused at once, as is anything that cannot be written (a folder, a
// read-only file). A pipe or FIFO is written without blocking, so a reader
// that stops reading, or goes, fails the write instead of stopping the lesson.
//
// The log is written in one of the record's two forms: the plain CSV, for
// tools, or the spreadsheet form a Russian spreadsheet opens by a
// double-click (a byte-order mark, ';', decimal commas, the typed characters
// kept as text; tries_merge.hpp). A file that already holds tries goes on in
// its own form whichever was asked, so that one file never holds both.
//
// tries_log.cpp holds these rules once; each system's calls are its own file
// (tries_log_posix.cpp, tries_log_windows.cpp, behind tries_log_system.hpp).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "classroom/classroom.hpp"

namespace pl::shell {

struct TriesLogError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LogFile;

class TriesLog : public TryRecorder {
public:
    // Without a path nothing is written. With one, the file is opened (made
    // when missing, given the header when new or empty) or TriesLogError names
    // the path and why not. With `experimentColumns` its lines have the
    // experiment's columns too; with `forSpreadsheet` a new file is in the
    // spreadsheet form.
    explicit TriesLog(std::string const& logPath = {}, bool experimentColumns = false, bool forSpreadsheet = false);
    ~TriesLog() override;
    TriesLog(TriesLog const&) = delete;
    TriesLog& operator=(TriesLog const&) = delete;

    // The try's line goes to the file (or waits, when it cannot).
    void recorded(TryEntry const& entry) override;

    // Whether the lines are in the spreadsheet form (the file's own, when it had one).
    bool forSpreadsheet() const { return m_spreadsheet; }
    // One line for the teacher when the file was begun in the other form than
    // the one asked, which it keeps; empty when it was not.
    std::string const& formNotice() const { return m_formNotice; }

    // Whether tries wait to be written to the log (their write failed).
    bool logFailing() const { return !m_waiting.empty(); }
    // At the lesson's end: writes what waits, and says in one line how many
    // tries are not in the log and why; empty when every try is there.
    std::string finish();

private:
    bool writeWaiting();
    bool append(TryEntry const& entry);
    std::string header() const;
    std::string lineOf(TryEntry const& entry) const;

    std::string m_path;
    bool m_experimentColumns = false;
    bool m_askedSpreadsheet = false;  // the form asked for a new file
    bool m_spreadsheet = false;       // the form the lines are written in
    std::string m_formNotice;
    std::vector<std::string> m_columns;  // a log begun with other columns: its own; else empty
    std::unique_ptr<LogFile> m_file;
    std::deque<TryEntry> m_waiting;  // tries not yet in the log, oldest first
    std::string m_why;               // why the last write failed
    std::uint64_t m_scanned = 0;     // the bytes of the file counted so far,
    std::uint64_t m_lines = 0;       // the line breaks among them,
    char m_lastByte = '\n';          // and the last of them
    std::uint64_t m_streamed = 0;    // lines sent to a pipe or device
};

// The local time of day, "14:05:09".
std::string timeOfDay();
// The local date, "2027-01-02".
std::string dateToday();
// The machine's name as the record keeps it; empty when the system names none.
std::string machineName();

}  // namespace pl::shell
