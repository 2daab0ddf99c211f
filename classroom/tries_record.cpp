// tries_record.cpp -- the record of tries and its CSV lines.
#include "classroom/tries_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pl {

TryEntry const& TriesRecord::add(TryReport const& report, std::string time) {
    m_entries.push_back(TryEntry{m_entries.size() + 1, report, std::move(time)});
    return m_entries.back();
}

std::size_t TriesRecord::hits() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](TryEntry const& e) { return e.report.hit; }));
}

// Three typed characters give at most two decimals (".05"), so two decimals
// with the trailing zeros taken off give every typed speed exactly.
std::string speedText(float speed) {
    if (!std::isfinite(speed)) return speed != speed ? "NaN" : speed < 0 ? "-Inf" : "Inf";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(speed));
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string_view outcomeText(bool hit) { return hit ? "попал" : "не попал"; }

std::string csvField(std::string_view text) {
    std::string field = "\"";
    // A spreadsheet reads a cell that begins so as a formula; the apostrophe
    // makes it text, and the spreadsheet shows the rest as it stands.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) field += '\'';
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

std::string experimentColumnsText(TryReport const& report) {
    std::string fields[5];
    if (report.experiment) {
        ExperimentShot const& shot = *report.experiment;
        fields[0] = std::to_string(shot.angle);
        fields[1] = std::to_string(shot.shellSpeed);
        fields[2] = std::to_string(shot.height);
        fields[3] = std::to_string(shot.planeSpeed);
        if (shot.difference) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.1f", std::fabs(*shot.difference));
            fields[4] = buffer;
        }
    }
    std::string text;
    for (std::string const& field : fields) text += "," + csvField(field);
    return text;
}

std::string csvLine(TryEntry const& entry, bool experimentColumns) {
    std::string const number = std::to_string(entry.number);
    std::string const speed = speedText(entry.report.speed);
    std::string const variant = entry.report.variant != 0 ? std::to_string(entry.report.variant) : "";
    std::string line;
    for (std::string_view field : {std::string_view(number), std::string_view(entry.report.typed),
                                   std::string_view(speed), outcomeText(entry.report.hit), std::string_view(entry.time),
                                   std::string_view(variant)})
        line += (line.empty() ? "" : ",") + csvField(field);
    if (experimentColumns) line += experimentColumnsText(entry.report);
    return line + "\r\n";
}

std::string triesCsv(TriesRecord const& record, bool experimentColumns) {
    std::string text(triesCsvHeader(experimentColumns));
    for (TryEntry const& entry : record.entries()) text += csvLine(entry, experimentColumns);
    return text;
}

std::string clockText(int hours, int minutes, int seconds) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours % 100, minutes % 100, seconds % 100);
    return buffer;
}

}  // namespace pl
