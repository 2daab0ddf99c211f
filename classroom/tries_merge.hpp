// tries_merge.hpp -- records of tries from several machines or runs made one:
// a lab's window logs, the page's downloads and the replay's --tries files,
// read whatever columns each has, every try kept once, in the order of time.
//
// A record is read in either of its forms: plain CSV (',' between fields, for
// tools) or the spreadsheet form (a UTF-8 byte-order mark and ';', decimal
// commas, the typed text as ="..."); fields in double quotes as CSV has them. The header names the columns; records with other or
// newer columns merge by the columns' names, a column a record lacks standing
// empty in its lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pl {

struct TriesTable {
    std::vector<std::string> columns;            // the header's names
    std::vector<std::vector<std::string>> rows;  // each as long as `columns`
    char separator = ',';
    bool byteOrderMark = false;
};

// Reads one record. Throws std::invalid_argument with the reason, naming the
// line: not a record of tries (no "номер" and "итог" columns), a line with
// more or fewer fields than the header, an open quote at the end.
TriesTable readTriesTable(std::string_view text);
// The same without an exception (for the web page, which has none): empty when
// `table` holds the record, else the reason.
std::string parseTriesTable(std::string_view text, TriesTable& table);

// All the records as one, in the first one's form: its columns first, then the
// columns only later ones have; a line the same in every column as one taken
// already is the same try seen twice (two copies of a log, or a log and its
// download) and is taken once; sorted by date and time where the records say
// them ("дата": 2027-01-02 or 02.01.2027; "время": 14:05:09), lines of the
// same moment in the order read.
TriesTable mergeTriesTables(std::vector<TriesTable> const& tables);

// The record as a file: the header and one line a try, each ended by CR LF.
// In the spreadsheet form (';') a Russian spreadsheet opens by a double-click:
// a byte-order mark, decimal commas, and the typed characters as a text
// formula (="020") so that they stay what was typed; reading it back gives
// the plain form's values.
std::string writeTriesTable(TriesTable const& table);

// One line of a record in the form `separator` gives (';' the spreadsheet
// form), ended by CR LF: the lines writeTriesTable writes after the header.
std::string writeTriesRow(std::vector<std::string> const& columns, std::vector<std::string> const& row, char separator);
// Whether a record's first line (its header) is in the spreadsheet form.
bool isSpreadsheetForm(std::string_view headerLine);

// The same record in the spreadsheet form, or in the plain form (RFC 4180, for tools).
TriesTable inSpreadsheetForm(TriesTable table);
TriesTable inPlainForm(TriesTable table);

}  // namespace pl
