// tries_log.cpp -- the log's rules, for every system: the header of a new
// file, whole lines, numbers counted under the file's lock, tries that wait
// after a failed write. The calls are each system's own (tries_log_system.hpp).
#include "backends/shell/tries_log.hpp"

#include <algorithm>
#include <cstdio>

#include "backends/shell/tries_log_system.hpp"
#include "classroom/messages.hpp"
#include "classroom/tries_merge.hpp"
#include "platform/printable.hpp"

namespace pl::shell {

namespace {

// Holds the log's lock for as long as it lives.
class LockHeld {
public:
    explicit LockHeld(LogFile& file) : m_file(file) { m_file.lock(); }
    ~LockHeld() { m_file.unlock(); }
    LockHeld(LockHeld const&) = delete;
    LockHeld& operator=(LockHeld const&) = delete;

private:
    LogFile& m_file;
};

}  // namespace

TriesLog::TriesLog(std::string const& logPath, bool experimentColumns, bool forSpreadsheet)
    : m_path(logPath),
      m_experimentColumns(experimentColumns),
      m_askedSpreadsheet(forSpreadsheet),
      m_spreadsheet(forSpreadsheet) {
    if (logPath.empty()) return;
    m_file = std::make_unique<LogFile>(logPath);
    if (!m_file->isFile()) return;
    // Under the lock, so that of two lessons started at once on a new file
    // only one writes the header.
    LockHeld const held(*m_file);
    std::uint64_t size = 0;
    std::string why;
    if (!m_file->size(size, why) || (size == 0 && !m_file->append(header(), why))) {
        if (size == 0) m_file->cutBack(0);
        throw TriesLogError(fill(tr("cannot write the log {}: {}"), {printable(logPath), why}));
    }
    // A log begun with other columns (by an earlier version, or with the
    // experiment's and without) goes on in its own, so that every line has
    // as many fields as its header.
    char first[4096];
    long long const n = size > 0 ? m_file->read(0, first, sizeof first, why) : 0;
    if (n > 0) {
        std::string_view const head(first, static_cast<std::size_t>(n));
        std::size_t const end = head.find('\n');
        std::vector<std::string> columns = headerColumns(head.substr(0, end));
        bool const record = std::find(columns.begin(), columns.end(), "номер") != columns.end();
        if (end != std::string_view::npos && record && columns != headerColumns(triesCsvHeader(m_experimentColumns)))
            m_columns = std::move(columns);
        // A file of tries keeps its own form: one file never holds both.
        if (end != std::string_view::npos && record && isSpreadsheetForm(head) != m_spreadsheet) {
            m_spreadsheet = !m_spreadsheet;
            m_formNotice = fill(m_spreadsheet ? tr("the log {} is in the spreadsheet form, and its tries go on in it")
                                              : tr("the log {} is in the plain CSV form, and its tries go on in it"),
                                {printable(logPath)});
        }
    }
}

std::string TriesLog::header() const {
    std::string_view const plain = triesCsvHeader(m_experimentColumns);
    if (!m_spreadsheet) return std::string(plain);
    TriesTable table;
    table.columns = headerColumns(plain);
    return writeTriesTable(inSpreadsheetForm(std::move(table)));
}

std::string TriesLog::lineOf(TryEntry const& entry) const {
    if (m_spreadsheet) {
        std::vector<std::string> const columns = m_columns.empty() ? headerColumns(triesCsvHeader(m_experimentColumns)) : m_columns;
        return writeTriesRow(columns, tryValues(entry, columns), ';');
    }
    return m_columns.empty() ? csvLine(entry, m_experimentColumns) : csvLineIn(entry, m_columns);
}

TriesLog::~TriesLog() = default;

void TriesLog::recorded(TryEntry const& entry) {
    if (!m_file) return;
    bool const wasFailing = logFailing();
    m_waiting.push_back(entry);
    bool const written = writeWaiting();
    if (!written && !wasFailing)
        std::fprintf(stderr, "projectile-lesson: %s\n",
                     fill(tr("cannot write the log {}: {}; its tries wait and go in with the next"), {printable(m_path), m_why})
                         .c_str());
    else if (written && wasFailing)
        std::fprintf(stderr, "projectile-lesson: %s\n",
                     fill(tr("the log {} is written again, with every try"), {printable(m_path)}).c_str());
}

bool TriesLog::writeWaiting() {
    while (!m_waiting.empty()) {
        if (!append(m_waiting.front())) return false;
        m_waiting.pop_front();
    }
    return true;
}

bool TriesLog::append(TryEntry const& entry) {
    TryEntry numbered = entry;
    if (!m_file->isFile()) {
        numbered.number = m_streamed + 1;
        if (!m_file->append(lineOf(numbered), m_why)) return false;
        ++m_streamed;
        return true;
    }
    LockHeld const held(*m_file);
    std::uint64_t size = 0;
    if (!m_file->size(size, m_why)) return false;
    // Only other lessons' lines were added since; a file that shrank (edited,
    // or emptied) is counted afresh.
    if (size < m_scanned) {
        m_scanned = m_lines = 0;
        m_lastByte = '\n';
    }
    char chunk[1 << 16];
    while (m_scanned < size) {
        long long const n = m_file->read(m_scanned, chunk, sizeof chunk, m_why);
        if (n < 0) return false;
        if (n == 0) break;
        for (long long i = 0; i < n; ++i) m_lines += chunk[i] == '\n';
        m_lastByte = chunk[n - 1];
        m_scanned += static_cast<std::uint64_t>(n);
    }
    std::string line;
    std::uint64_t lines = m_lines;
    if (size == 0) {
        m_columns.clear();  // emptied since it was opened: begun afresh in the form asked
        m_spreadsheet = m_askedSpreadsheet;
        line = header();
        lines = 1;
    } else if (m_lastByte != '\n') {
        line = "\r\n";  // a line left cut is ended, and keeps its number
        ++lines;
    }
    numbered.number = static_cast<std::size_t>(lines);
    line += lineOf(numbered);
    if (!m_file->append(line, m_why)) {
        m_file->cutBack(size);
        return false;
    }
    m_scanned = size + line.size();
    m_lines = lines + 1;
    m_lastByte = '\n';
    return true;
}

std::string TriesLog::finish() {
    if (!m_file || writeWaiting()) return {};
    std::size_t const n = m_waiting.size();
    return fill(n == 1 ? tr("{} try is not in the log {}: {}") : tr("{} tries are not in the log {}: {}"),
                {std::to_string(n), printable(m_path), m_why});
}

}  // namespace pl::shell
