// page_check.hpp -- what the web page reads from outside: its address and the
// record of tries in the browser's storage, which any page opened from a file
// can write.
//
// Shared by the libFuzzer targets and the regression tests. The address: any
// text is read as a query; the lesson it chooses is a real one, and the lesson
// as written whenever there is a line to show, which is one printable line;
// the leading "?" changes nothing. The stored record: any text is read; every
// try read is one the lesson could have made (validTry), no id twice; the
// record written back reads back to the same text with nothing refused;
// merged with itself it is itself; its CSV is the header and one line of six
// quoted fields a try, none beginning with what a spreadsheet runs.
#pragma once

#include <string>
#include <string_view>

#include "backends/web/lesson_query.hpp"
#include "backends/web/stored_record.hpp"

namespace pl::fuzz {

inline std::string checkAddress(std::string_view text) {
    web::LessonQuery const query = web::lessonFromQuery(text);
    LessonSettings const& s = query.settings;
    if (s.variant < 0 || s.variant > 16) return "variant " + std::to_string(s.variant);
    if (!query.error.empty() && (s.variant != 0 || s.story != Story::hijacker || s.formulas != Formulas::asWritten))
        return "a refused address runs another lesson than the one as written";
    for (char c : query.error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "the line shown holds a control character";
    if (text.empty() || text.front() != '?') {
        web::LessonQuery const asked = web::lessonFromQuery("?" + std::string(text));
        if (asked.error != query.error || asked.settings.variant != s.variant || asked.settings.story != s.story ||
            asked.settings.formulas != s.formulas)
            return "a leading '?' changes the lesson";
    }
    return {};
}

inline std::string checkStoredRecord(std::string_view text) {
    web::StoredRecord const record = web::readStoredRecord(text);
    for (std::size_t i = 0; i < record.tries.size(); ++i) {
        if (!web::validTry(record.tries[i])) return "an invalid try was read: " + record.tries[i].report.typed;
        for (std::size_t j = 0; j < i; ++j)
            if (record.tries[j].id == record.tries[i].id) return "one id twice: " + record.tries[i].id;
    }
    std::string const stored = web::storedText(record);
    web::StoredRecord const back = web::readStoredRecord(stored);
    if (back.unreadable || back.refused != 0 || back.tries.size() != record.tries.size())
        return "the record written does not read back: " + stored;
    if (web::storedText(back) != stored) return "the record read back is written otherwise";
    if (web::storedText(web::merged(record, record)) != stored) return "merged with itself the record changes";
    std::string const csv = web::recordCsv(record);
    std::size_t lines = 0;
    for (std::size_t at = csv.find("\r\n") + 2; at < csv.size(); ++lines) {
        std::size_t const end = csv.find("\r\n", at);
        if (end == std::string::npos) return "a CSV line without its end";
        std::string_view const line(csv.data() + at, end - at);
        std::size_t quotes = 0;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (line[k] != '"') continue;
            ++quotes;
            if (quotes % 2 == 1 && k + 1 < line.size() && std::string_view("=+-@\t\r").find(line[k + 1]) != std::string_view::npos)
                return "a CSV field begins with a formula: " + std::string(line);
        }
        if (quotes != 20 || line.front() != '"' || line.back() != '"') return "a CSV line of other fields: " + std::string(line);
        at = end + 2;
    }
    if (lines != record.tries.size()) return "the CSV has " + std::to_string(lines) + " lines";
    return {};
}

}  // namespace pl::fuzz
