// csv_check.hpp -- the record of tries' CSV lines, for any try.
//
// Shared by the libFuzzer target and the regression tests. The input decodes
// into a try as a back end might hand one over (its number, its typed text
// and time of any bytes, a name, class, date and machine of any bytes, any speed, hit or miss, any variant). Its CSV line
// reads back, as a spreadsheet program reads CSV, as exactly the header's
// number of fields, each in quotes, ending with CR LF; each field holds its
// value as written (a quote doubled), and no field begins with a character
// that makes a spreadsheet read it as a formula (= + - @, a tab, a carriage
// return) unless an apostrophe stands before it, which the field then has
// in front of the value.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/tries_record.hpp"
#include "fuzz/fuzz_input.hpp"

namespace pl::fuzz {

// The fields of one CSV line as RFC 4180 reads them; false when the line is not such a line.
inline bool readCsvLine(std::string_view line, std::vector<std::string>& fields, bool& allQuoted) {
    fields.clear();
    allQuoted = true;
    if (line.size() < 2 || line.substr(line.size() - 2) != "\r\n") return false;
    line.remove_suffix(2);
    std::size_t at = 0;
    for (;;) {
        std::string field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            for (;;) {
                if (at >= line.size()) return false;
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += line[at++];
            }
        } else {
            allQuoted = false;
            while (at < line.size() && line[at] != ',') {
                if (line[at] == '"' || line[at] == '\r' || line[at] == '\n') return false;
                field += line[at++];
            }
        }
        fields.push_back(field);
        if (at == line.size()) return true;
        if (line[at] != ',') return false;
        ++at;
    }
}

inline bool formulaStart(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// What is wrong, or empty.
inline std::string checkCsvLine(std::uint8_t const* data, std::size_t size) {
    FuzzInput in(data, size);
    TryEntry entry;
    entry.number = static_cast<std::size_t>(in.word());
    entry.report.hit = (in.byte() & 1) != 0;
    entry.report.variant = static_cast<int>(static_cast<std::int8_t>(in.byte()));
    std::uint32_t const bits = in.word();
    std::memcpy(&entry.report.speed, &bits, sizeof bits);
    std::size_t const typedSize = in.byte() % 8, timeSize = in.byte() % 24;
    for (std::size_t i = 0; i < typedSize; ++i) entry.report.typed += static_cast<char>(in.byte());
    for (std::size_t i = 0; i < timeSize; ++i) entry.time += static_cast<char>(in.byte());
    for (std::string* field : {&entry.stamp.name, &entry.stamp.group, &entry.stamp.date, &entry.stamp.machine})
        for (std::size_t i = 0, n = in.byte() % 16; i < n; ++i) *field += static_cast<char>(in.byte());

    std::vector<std::string> header, fields;
    bool quoted = false;
    if (!readCsvLine(kTriesCsvHeader, header, quoted)) return "the header is not a CSV line";
    std::string const line = csvLine(entry);
    if (!readCsvLine(line, fields, quoted)) return "not a CSV line: " + line;
    if (fields.size() != header.size()) return "fields: " + std::to_string(fields.size()) + " of " + std::to_string(header.size());
    if (!quoted) return "a field not in quotes: " + line;
    std::string const variant = entry.report.variant != 0 ? std::to_string(entry.report.variant) : std::string();
    std::string const values[] = {std::to_string(entry.number), entry.report.typed, speedText(entry.report.speed),
                                  std::string(outcomeText(entry.report.hit)), entry.time, variant,
                                  entry.stamp.name, entry.stamp.group, entry.stamp.date, entry.stamp.machine};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string const expected = (formulaStart(values[i]) ? "'" : "") + values[i];
        if (fields[i] != expected) return "field " + std::to_string(i + 1) + " is not its value: " + line;
        if (formulaStart(fields[i])) return "field " + std::to_string(i + 1) + " reads as a formula: " + line;
    }
    return {};
}

}  // namespace pl::fuzz
