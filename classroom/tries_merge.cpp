// tries_merge.cpp -- reading, merging and writing records of tries.
#include "classroom/tries_merge.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "classroom/messages.hpp"
#include "classroom/tries_record.hpp"

namespace pl {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits the text into lines of fields; a quoted field may hold separators,
// quotes (doubled) and line breaks. `lines` gets, for each record line, the
// number of the text line it starts on.
std::vector<std::vector<std::string>> splitFields(std::string_view text, char separator, std::vector<std::size_t>& lines,
                                                  std::string& reason) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false, fieldStarted = false, lineStarted = false;
    std::size_t line = 1, recordLine = 1;
    auto endField = [&] {
        fields.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        records.push_back(std::move(fields));
        fields.clear();
        lines.push_back(recordLine);
        lineStarted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (!lineStarted) {
            recordLine = line;
            lineStarted = true;
        }
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // CR LF ends the line, as LF alone does.
        } else if (c == '\n') {
            endRecord();
            ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        reason = fill(tr("line {} opens a quote that never closes"), {std::to_string(recordLine)});
        return {};
    }
    if (lineStarted) endRecord();
    return records;
}

// "2027-01-02" or "02.01.2027" as "2027-01-02"; anything else as it stands.
std::string dateKey(std::string const& date) {
    if (date.size() == 10 && date[2] == '.' && date[5] == '.')
        return date.substr(6, 4) + "-" + date.substr(3, 2) + "-" + date.substr(0, 2);
    return date;
}

// A number with a fraction, its decimal mark `mark`: "1.5", "-12.25".
bool isDecimal(std::string const& text, char mark) {
    std::size_t const at = text.find(mark);
    std::size_t const start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (at == std::string::npos || at == start || at + 1 == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (i != at && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

// What the lesson's speed entry takes: up to three digits and points.
bool isTyped(std::string const& text) {
    return !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789.") == std::string::npos;
}

// A cell of the spreadsheet form: the typed characters as a text formula, so
// that "020" stays 020 and ".5" is not a number; a decimal with a comma, as a
// Russian spreadsheet reads it; anything else quoted and made text as the
// plain form's cells are.
std::string sheetCell(std::string const& cell, bool typedColumn) {
    if (typedColumn && isTyped(cell)) return "\"=\"\"" + cell + "\"\"\"";
    if (isDecimal(cell, '.')) {
        std::string comma = cell;
        comma[comma.find('.')] = ',';
        return "\"" + comma + "\"";
    }
    return csvField(cell);
}

// A header's name as it stands, unless it holds what would split or quote it.
std::string headerName(std::string const& name, char separator) {
    if (name.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) return name;
    return csvField(name);
}

}  // namespace

std::string parseTriesTable(std::string_view text, TriesTable& table) {
    table = TriesTable();
    if (text.starts_with(kByteOrderMark)) {
        table.byteOrderMark = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    table.separator = isSpreadsheetForm(text) ? ';' : ',';
    std::vector<std::size_t> lines;
    std::string reason;
    std::vector<std::vector<std::string>> records = splitFields(text, table.separator, lines, reason);
    if (!reason.empty()) return reason;
    if (records.empty()) return std::string(tr("it is empty, not a record of tries"));
    table.columns = std::move(records.front());
    std::set<std::string> const names(table.columns.begin(), table.columns.end());
    if (!names.contains("номер") || !names.contains("итог"))
        return std::string(tr("its first line is not the header of a record of tries"));
    if (names.size() != table.columns.size()) return std::string(tr("its header names a column twice"));
    for (std::size_t r = 1; r < records.size(); ++r) {
        std::vector<std::string>& row = records[r];
        if (row.size() == 1 && row.front().empty()) continue;  // a blank line
        if (row.size() != table.columns.size())
            return fill(tr("line {} has {} fields, the header {}"),
                        {std::to_string(lines[r]), std::to_string(row.size()), std::to_string(table.columns.size())});
        table.rows.push_back(std::move(row));
    }
    // The spreadsheet form's cells as the plain form has them: a typed text
    // kept as ="020" is 020, a decimal comma a point.
    if (table.separator == ';')
        for (std::vector<std::string>& row : table.rows)
            for (std::string& cell : row) {
                if (cell.size() >= 3 && cell.starts_with("=\"") && cell.ends_with("\"")) cell = cell.substr(2, cell.size() - 3);
                else if (isDecimal(cell, ',')) cell[cell.find(',')] = '.';
            }
    return {};
}

TriesTable readTriesTable(std::string_view text) {
    TriesTable table;
    if (std::string const reason = parseTriesTable(text, table); !reason.empty()) throw std::invalid_argument(reason);
    return table;
}

TriesTable mergeTriesTables(std::vector<TriesTable> const& tables) {
    TriesTable merged;
    if (tables.empty()) return merged;
    merged.separator = tables.front().separator;
    merged.byteOrderMark = tables.front().byteOrderMark;
    std::map<std::string, std::size_t> position;
    for (TriesTable const& table : tables)
        for (std::string const& name : table.columns)
            if (position.emplace(name, merged.columns.size()).second) merged.columns.push_back(name);
    std::set<std::vector<std::string>> seen;
    for (TriesTable const& table : tables)
        for (std::vector<std::string> const& row : table.rows) {
            std::vector<std::string> line(merged.columns.size());
            for (std::size_t c = 0; c < table.columns.size(); ++c) line[position.at(table.columns[c])] = row[c];
            if (seen.insert(line).second) merged.rows.push_back(std::move(line));
        }
    auto const column = [&](char const* name) -> std::ptrdiff_t {
        auto const found = position.find(name);
        return found == position.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
    };
    std::ptrdiff_t const date = column("дата"), time = column("время");
    if (date >= 0 || time >= 0)
        std::stable_sort(merged.rows.begin(), merged.rows.end(), [&](auto const& a, auto const& b) {
            auto const key = [&](std::vector<std::string> const& row) {
                return std::pair(date >= 0 ? dateKey(row[static_cast<std::size_t>(date)]) : std::string(),
                                 time >= 0 ? row[static_cast<std::size_t>(time)] : std::string());
            };
            return key(a) < key(b);
        });
    return merged;
}

std::string writeTriesTable(TriesTable const& table) {
    std::string out = table.byteOrderMark ? std::string(kByteOrderMark) : std::string();
    // The fields as the record's own lines have them: each in quotes, a
    // spreadsheet's formula character made text, so either separator reads them.
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        out += (i > 0 ? std::string(1, table.separator) : std::string()) + headerName(table.columns[i], table.separator);
    out += "\r\n";
    for (std::vector<std::string> const& row : table.rows) out += writeTriesRow(table.columns, row, table.separator);
    return out;
}

std::string writeTriesRow(std::vector<std::string> const& columns, std::vector<std::string> const& row, char separator) {
    std::string out;
    bool const sheet = separator == ';';
    for (std::size_t i = 0; i < row.size(); ++i)
        out += (i > 0 ? std::string(1, separator) : std::string()) +
               (sheet ? sheetCell(row[i], i < columns.size() && columns[i] == "введено") : csvField(row[i]));
    return out + "\r\n";
}

bool isSpreadsheetForm(std::string_view headerLine) {
    if (headerLine.starts_with(kByteOrderMark)) headerLine.remove_prefix(kByteOrderMark.size());
    headerLine = headerLine.substr(0, headerLine.find('\n'));
    return headerLine.find(';') != std::string_view::npos && headerLine.find(',') == std::string_view::npos;
}

TriesTable inSpreadsheetForm(TriesTable table) {
    table.separator = ';';
    table.byteOrderMark = true;
    return table;
}

TriesTable inPlainForm(TriesTable table) {
    table.separator = ',';
    table.byteOrderMark = false;
    return table;
}

}  // namespace pl
