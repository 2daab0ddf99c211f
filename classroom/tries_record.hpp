// tries_record.hpp -- the record of the students' tries and its CSV lines.
//
// TriesRecord keeps the tries of one run, numbered from 1, newest last, with
// the time each was made as its back end tells it (the window and the web page:
// the time of day; the replay tool: program time). Tries are written out as
// CSV, one line per try, in UTF-8 with the header kTriesCsvHeader; the last
// field is the variant the try was made in, empty for the lesson's own numbers.
// With the experiment in the lesson five columns follow: the angle, v0, H, v
// and the difference in metres of an experiment's shot, empty for a try of
// the short statement.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tries.hpp"

namespace pl {

struct TryEntry {
    std::size_t number = 0;
    TryReport report;
    std::string time;
};

class TriesRecord {
public:
    // Appends a try and returns it, numbered.
    TryEntry const& add(TryReport const& report, std::string time);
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

// "попал" or "не попал".
std::string_view outcomeText(bool hit);

// A CSV field, in double quotes (a quote doubled); one that begins with "=",
// "+", "-", "@", a tab or a carriage return, which a spreadsheet would take
// for a formula, begins with an apostrophe inside them.
std::string csvField(std::string_view text);

inline constexpr std::string_view kTriesCsvHeader = "номер,введено,скорость,итог,время,вариант\r\n";
inline constexpr std::string_view kTriesCsvHeaderWithExperiment =
    "номер,введено,скорость,итог,время,вариант,угол,v0,H,v,разница м\r\n";
inline std::string_view triesCsvHeader(bool experimentColumns) {
    return experimentColumns ? kTriesCsvHeaderWithExperiment : kTriesCsvHeader;
}

// One try as a CSV line, every field quoted, ended by CR LF; with
// `experimentColumns` the experiment's five fields follow.
std::string csvLine(TryEntry const& entry, bool experimentColumns = false);
// The experiment's five fields of a try, each after its comma.
std::string experimentColumnsText(TryReport const& report);

// The whole record as a CSV file's text: the header, then one line a try. The
// window's log, the page's download and the replay tool's --tries are these
// lines.
std::string triesCsv(TriesRecord const& record, bool experimentColumns = false);

// The time of day a back end reads from its clock, as "14:05:09".
std::string clockText(int hours, int minutes, int seconds);

}  // namespace pl
