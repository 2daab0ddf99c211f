// tries_record.hpp -- the record of the students' tries and its CSV lines.
//
// TriesRecord keeps the tries of one run, numbered from 1, newest last, with
// the time each was made as its back end tells it (the window and the web page:
// the time of day; the replay tool: program time). Tries are written out as
// CSV, one line per try, in UTF-8 with the header kTriesCsvHeader; the last
// field is the variant the try was made in, empty for the lesson's own numbers.
// With the experiment in the lesson five columns follow: the angle, v0, H, v
// and the difference in metres of an experiment's shot, empty for a try of
// the short statement. Four columns come last, so that a record written
// before them still reads by its columns' names: who made the try (the
// student's name and the class, as the teacher or the student gave them), the
// date (2027-01-02) and the machine (the window's host name), each empty when
// not known. Then, last, the try in metres: how far the plane was behind the
// shell when the shell climbed to its height (negative: ahead of it) and the
// typical mistake a miss reads as, each empty when not known.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tries.hpp"

namespace pl {

// Who made a try, and where and when: the record's last four columns.
struct TryStamp {
    std::string name;     // the student's, as given; may be empty
    std::string group;    // the class, "9А"; may be empty
    std::string date;     // "2027-01-02"; empty in the replay tool
    std::string machine;  // the window's host name; empty elsewhere
};

struct TryEntry {
    std::size_t number = 0;
    TryReport report;
    std::string time;
    TryStamp stamp{};
};

// The longest student's name or class label kept, in code points.
inline constexpr std::size_t kLongestName = 40;

// A name or class label given from outside (a command line, a script, the
// page's field) as the record keeps it: blanks at either end taken off, runs
// of blanks made one space; empty, with `why` set, when it is not valid UTF-8,
// holds a control character or is longer than kLongestName.
std::string cleanName(std::string_view given, std::string* why = nullptr);

class TriesRecord {
public:
    // Appends a try and returns it, numbered.
    TryEntry const& add(TryReport const& report, std::string time, TryStamp stamp = {});
    // Forgets every try; the next is number 1 again.
    void clear() { m_entries.clear(); }
    std::vector<TryEntry> const& entries() const { return m_entries; }
    std::size_t hits() const;
    std::size_t misses() const { return m_entries.size() - hits(); }

private:
    std::vector<TryEntry> m_entries;
};

// The speed as a teacher reads it: "200", "1.5", "0.05", "12".
std::string speedText(float speed);

// The plane's lag in metres to one decimal, "150.8", "-603.1"; empty when
// it is not known (NaN).
std::string behindText(double behind);

// Whether `text` is a plain decimal number, "-603.1", "12", "0.5": a minus,
// digits, at most one point among them. A spreadsheet runs no such field.
bool plainNumber(std::string_view text);

// "попал" or "не попал".
std::string_view outcomeText(bool hit);

// A CSV field, in double quotes (a quote doubled); one that begins with "=",
// "+", "-", "@", a tab or a carriage return, which a spreadsheet would take
// for a formula, begins with an apostrophe inside them.
std::string csvField(std::string_view text);

inline constexpr std::string_view kTriesCsvHeader =
    "номер,введено,скорость,итог,время,вариант,имя,класс,дата,машина,отставание (м),ошибка\r\n";
inline constexpr std::string_view kTriesCsvHeaderWithExperiment =
    "номер,введено,скорость,итог,время,вариант,угол,v0,H,v,разница м,имя,класс,дата,машина,отставание (м),ошибка\r\n";
inline std::string_view triesCsvHeader(bool experimentColumns) {
    return experimentColumns ? kTriesCsvHeaderWithExperiment : kTriesCsvHeader;
}

// One try as a CSV line, every field quoted, ended by CR LF; with
// `experimentColumns` the experiment's five fields follow.
std::string csvLine(TryEntry const& entry, bool experimentColumns = false);
// One try as a CSV line in the columns of another header (a log written by an
// earlier version, or with or without the experiment): each column by its
// name, a column the try has no field for left empty.
std::string csvLineIn(TryEntry const& entry, std::vector<std::string> const& columns);
// One try's values in the columns named, as plain text (unquoted): the
// fields csvLineIn writes.
std::vector<std::string> tryValues(TryEntry const& entry, std::vector<std::string> const& columns);
// A header line's column names (a byte-order mark, quotes and CR LF taken off).
std::vector<std::string> headerColumns(std::string_view headerLine);

// The whole record as a CSV file's text: the header, then one line a try. The
// window's log, the page's download and the replay tool's --tries are these
// lines.
std::string triesCsv(TriesRecord const& record, bool experimentColumns = false);

// The time of day a back end reads from its clock, as "14:05:09".
std::string clockText(int hours, int minutes, int seconds);
// The date as the record writes it, "2027-01-02".
std::string dateText(int year, int month, int day);

}  // namespace pl
