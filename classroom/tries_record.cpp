// tries_record.cpp -- the record of tries and its CSV lines.
#include "classroom/tries_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "classroom/messages.hpp"
#include "platform/printable.hpp"

namespace pl {

TryEntry const& TriesRecord::add(TryReport const& report, std::string time, TryStamp stamp) {
    // The number is the size before the push plus one, so numbering starts again at 1 once clear
    // has emptied the list. The reference returned lasts only until the next add or clear, since
    // the vector may move its entries.
    m_entries.push_back(TryEntry{m_entries.size() + 1, report, std::move(time), std::move(stamp)});
    return m_entries.back();
}

std::size_t TriesRecord::hits() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](TryEntry const& e) { return e.report.hit; }));
}

// Three typed characters give at most two decimals (".05"), so two decimals
// with the trailing zeros taken off give every typed speed exactly.
std::string speedText(float speed) {
    // NaN is the one value unequal to itself. These cases get fixed words here because printf's
    // spelling of them varies between platforms.
    if (!std::isfinite(speed)) return speed != speed ? "NaN" : speed < 0 ? "-Inf" : "Inf";
    char buffer[64];
    // The point is always printed, so taking off zeros stops there: 200.00 becomes "200." and then
    // "200", keeping its own zeros, while 1.50 becomes "1.5".
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(speed));
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    // A tiny negative speed such as -0.001 prints as "-0.00" and is trimmed to "-0", so the sign
    // is dropped here.
    return text == "-0" ? "0" : text;
}

std::string_view outcomeText(bool hit) { return hit ? "попал" : "не попал"; }

// Used by csvField to let negative numbers through without an apostrophe: "-603.1" passes, "-2+3"
// and "1.2.3" do not. A leading plus is not accepted.
bool plainNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    // At least one digit is required, so "", "-" and "." are not numbers, though ".5" and "5."
    // are.
    return digit;
}

std::string behindText(double behind) {
    if (!std::isfinite(behind)) return "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", behind);
    // A lag such as -0.04 rounds to "-0.0"; it is written without the sign.
    return std::string(buffer) == "-0.0" ? "0.0" : buffer;
}

std::string csvField(std::string_view text) {
    std::string field = "\"";
    // A spreadsheet reads a cell that begins so as a formula; the apostrophe
    // makes it text, and the spreadsheet shows the rest as it stands. A plain
    // number, as a plane's lag ahead of the shell (-603.1), is none.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
        !plainNumber(text))
        field += '\'';
    // Only quotes need doubling: commas and line breaks may stand as they are inside a quoted
    // field. So a"b is written as "a""b".
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

namespace {

// Every field of a try's line by its column's name, in the order of the
// header with the experiment's columns.
std::vector<std::pair<std::string_view, std::string>> tryFields(TryEntry const& entry) {
    // These stay empty for a try without an experiment, so its line keeps the same number of
    // fields.
    std::string experiment[5];
    if (entry.report.experiment) {
        ExperimentShot const& shot = *entry.report.experiment;
        experiment[0] = std::to_string(shot.angle);
        experiment[1] = std::to_string(shot.shellSpeed);
        experiment[2] = std::to_string(shot.height);
        experiment[3] = std::to_string(shot.planeSpeed);
        if (shot.difference) {
            char buffer[64];
            // The sign is dropped: a difference of -12.34 is written as 12.3.
            std::snprintf(buffer, sizeof buffer, "%.1f", std::fabs(*shot.difference));
            experiment[4] = buffer;
        }
    }
    // The order must match kTriesCsvHeaderWithExperiment, because csvLine writes the fields by
    // position; tryValues finds them by name instead. A new column needs both headers changed
    // along with this list. Variant 0 gives an empty field.
    return {{"номер", std::to_string(entry.number)},
            {"введено", entry.report.typed},
            {"скорость", speedText(entry.report.speed)},
            {"итог", std::string(outcomeText(entry.report.hit))},
            {"время", entry.time},
            {"вариант", entry.report.variant != 0 ? std::to_string(entry.report.variant) : ""},
            {"угол", experiment[0]},
            {"v0", experiment[1]},
            {"H", experiment[2]},
            {"v", experiment[3]},
            {"разница м", experiment[4]},
            {"имя", entry.stamp.name},
            {"класс", entry.stamp.group},
            {"дата", entry.stamp.date},
            {"машина", entry.stamp.machine},
            {"отставание (м)", behindText(entry.report.behind)},
            {"ошибка", entry.report.mistake}};
}

// These names must be spelled as in tryFields: csvLine skips them to bring 17 fields down to the
// short header's 12.
bool isExperimentColumn(std::string_view name) {
    return name == "угол" || name == "v0" || name == "H" || name == "v" || name == "разница м";
}

}  // namespace

std::vector<std::string> headerColumns(std::string_view line) {
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // A semicolon separates only when the line has no comma at all; a header of a single column
    // falls back to the comma.
    char const separator = line.find(';') != std::string_view::npos && line.find(',') == std::string_view::npos ? ';' : ',';
    std::vector<std::string> columns;
    std::size_t at = 0;
    while (true) {
        // After the last separator find gives npos, which min turns into the line's end; the loop
        // stops there, so even an empty line yields one empty name.
        std::size_t const end = std::min(line.find(separator, at), line.size());
        std::string_view name = line.substr(at, end - at);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        columns.emplace_back(name);
        if (end == line.size()) break;
        at = end + 1;
    }
    return columns;
}

// Works from the wanted columns, so the result is always as long as `columns`: an unknown name
// leaves its value empty, and a name given twice is filled twice.
std::vector<std::string> tryValues(TryEntry const& entry, std::vector<std::string> const& columns) {
    auto const fields = tryFields(entry);
    std::vector<std::string> values(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        for (auto const& [name, field] : fields)
            if (name == columns[i]) values[i] = field;
    return values;
}

std::string csvLineIn(TryEntry const& entry, std::vector<std::string> const& columns) {
    std::string line;
    // An empty line marks the first field. That holds even when the first value is empty, since
    // csvField returns at least its two quotes.
    for (std::string const& value : tryValues(entry, columns)) line += (line.empty() ? "" : ",") + csvField(value);
    return line + "\r\n";
}

std::string csvLine(TryEntry const& entry, bool experimentColumns) {
    std::string line;
    for (auto const& [name, field] : tryFields(entry)) {
        if (!experimentColumns && isExperimentColumn(name)) continue;
        line += (line.empty() ? "" : ",") + csvField(field);
    }
    return line + "\r\n";
}

std::string cleanName(std::string_view given, std::string* why) {
    auto refuse = [why](std::string_view reason) {
        // `why` is written only on a refusal. Input that is empty or all blanks also gives an
        // empty name but leaves `why` untouched, so a caller tells the two apart by it.
        if (why != nullptr) *why = reason;
        return std::string();
    };
    std::string name;
    std::size_t length = 0, at = 0;
    bool blank = false;
    while (at < given.size()) {
        std::size_t const start = at;
        auto const u = decodeUtf8(given, at);
        // The length comparison refuses a character coded in more bytes than it needs, such as C0
        // AF for a slash; surrogates and values above 0x10FFFF are refused too.
        if (!u || at - start != detail::utf8Length(*u) || *u > 0x10FFFF || (*u >= 0xD800 && *u <= 0xDFFF))
            return refuse(tr("is not UTF-8 text"));
        if (*u == U' ' || *u == U'\t' || *u == 0xA0) {
            // A blank is only remembered here and written when a character follows, so blanks at
            // the end vanish; those before the first character are not remembered. "  Ann   Lee "
            // becomes "Ann Lee". The tab has to be taken before the control character check below.
            blank = !name.empty();
            continue;
        }
        if (!detail::showsAsItself(*u)) return refuse(tr("holds a control character"));
        if (blank) {
            name += ' ';
            // The joining space counts towards the limit as well.
            ++length;
            blank = false;
        }
        name.append(given.substr(start, at - start));
        // The 40th code point is still accepted, the 41st refuses the whole name rather than
        // cutting it.
        if (++length > kLongestName) return refuse(tr("is longer than 40 characters"));
    }
    return name;
}

std::string triesCsv(TriesRecord const& record, bool experimentColumns) {
    // The header and the lines must get the same flag, or the columns would not line up.
    std::string text(triesCsvHeader(experimentColumns));
    for (TryEntry const& entry : record.entries()) text += csvLine(entry, experimentColumns);
    return text;
}

std::string clockText(int hours, int minutes, int seconds) {
    char buffer[16];
    // The remainders hold each part to two digits so that the text fits the buffer; they do not
    // check the time, and an hour of 25 stays 25.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours % 100, minutes % 100, seconds % 100);
    return buffer;
}

std::string dateText(int year, int month, int day) {
    char buffer[32];
    // Zero padding with the year first makes dates sort as text in the order of time.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year % 10000, month % 100, day % 100);
    return buffer;
}

}  // namespace pl
