// readouts_panel.cpp -- the readouts' state and words.
#include "classroom/readouts_panel.hpp"

#include <algorithm>

#include "platform/number_text.hpp"
#include "platform/utf8.hpp"

namespace pl {

namespace {

// Gives one char32_t for each decoded character, so size() of the result counts characters and can
// be measured against columns; the UTF-8 bytes of "снаряд" number 12, its characters 6. The loop
// has no step of its own: it ends only because decodeUtf8 moves `at` on.
std::u32string wide(std::string const& utf8) {
    std::u32string text;
    for (std::size_t at = 0; at < utf8.size();) {
        std::optional<char32_t> const c = decodeUtf8(utf8, at);
        if (c) text += *c;  // the panel's own words are always UTF-8
    }
    return text;
}

constexpr std::size_t kNumbersGap = 3;  // blanks between two numbers on a line

}  // namespace

// Clears the last flight's numbers and sentences together with the phase, so a new try starts from
// a default readout until its first frame is told.
void ReadoutsPanel::flightStarted(bool demonstration, float speed) {
    m_phase = Phase::flying;
    m_demonstration = demonstration;
    m_speed = speed;
    m_readout = {};
    m_outcome = {};
    ++m_version;
}

void ReadoutsPanel::flightFrame(FlightReadout const& readout) {
    m_readout = readout;
    ++m_version;
}

// The readout is left as the last frame set it, so text() still gives the final numbers above the
// outcome's sentences.
void ReadoutsPanel::flightEnded(FlightOutcome const& outcome) {
    m_phase = Phase::ended;
    m_outcome = outcome;
    ++m_version;
}

void ReadoutsPanel::waitChanged(WaitHint wait) {
    // Once idle, further waits return here without touching the version, so a caller that compares
    // versions sees one change and not one per call.
    if (wait.kind == WaitKind::busy || wait.kind == WaitKind::screenEnd || m_phase == Phase::idle) return;
    m_phase = Phase::idle;
    ++m_version;
}

ReadoutsPanel::Text ReadoutsPanel::text() const {
    Text text;
    text.heading = "Полёт в метрах (g = 9,81 м/с²)";
    if (m_phase == Phase::idle) {
        text.outcome.push_back("Во время выстрела здесь видны время, место и скорость снаряда в метрах.");
        return text;
    }
    FlightReadout const& r = m_readout;
    text.numbers = {
        "t = " + decimalText(r.time, 2) + " с",
        "снаряд: x = " + decimalText(r.x) + " м, y = " + decimalText(r.y) + " м",
        "скорость: vx = " + decimalText(r.vx) + " м/с, vy = " + decimalText(r.vy) + " м/с",
        "самолёт: x = " + decimalText(r.planeX) + " м (" + decimalText(m_speed, m_speed == static_cast<int>(m_speed) ? 0 : 2) +
            " м/с" + (m_demonstration ? ", как нужно" : "") + ")",
    };
    if (m_phase == Phase::ended) {
        text.outcome.push_back(m_outcome.meeting);
        for (std::string const& words : m_outcome.mistakes) text.outcome.push_back(words);
    }
    return text;
}

std::vector<std::u32string> ReadoutsPanel::lines(std::size_t columns) const {
    Text const t = text();
    std::vector<std::u32string> lines = wrapWords(wide(t.heading), columns);
    // Puts a blank line before a part that has something in it. While idle there are no numbers,
    // so the heading is followed by a single blank line and then the sentence.
    auto const add = [&](std::vector<std::u32string> const& paragraphs) {
        if (paragraphs.empty()) return;
        lines.push_back(U"");
        for (std::u32string const& paragraph : paragraphs)
            for (std::u32string& line : wrapWords(paragraph, columns)) lines.push_back(std::move(line));
    };
    // The numbers two to a line where both fit, in columns.
    std::vector<std::u32string> numbers;
    std::size_t widest = 0;
    for (std::string const& n : t.numbers) widest = std::max(widest, wide(n).size());
    // With a widest number of 30 characters a pair needs 2 * 30 + 3 = 63 columns. The widest of
    // all the numbers is taken, not that of each pair, so the second column starts at the same
    // place on every line.
    bool const paired = columns >= 2 * widest + kNumbersGap;
    for (std::size_t i = 0; i < t.numbers.size(); ++i) {
        std::u32string line = wide(t.numbers[i]);
        if (paired && i + 1 < t.numbers.size()) {
            line.resize(widest + kNumbersGap, U' ');
            // Takes the partner out of the loop's count too; an odd last number stands alone.
            line += wide(t.numbers[++i]);
        }
        numbers.push_back(std::move(line));
    }
    // A paired line is never longer than `columns`, so wrapWords returns it as it stands and the
    // padding blanks survive; the wrapping branch would squeeze them to one.
    add(numbers);
    std::vector<std::u32string> outcome;
    for (std::string const& o : t.outcome) outcome.push_back(wide(o));
    add(outcome);
    return lines;
}

std::vector<std::u32string> wrapWords(std::u32string const& text, std::size_t columns) {
    std::vector<std::u32string> lines;
    // With zero columns the cutting loop below would erase nothing and never end.
    columns = std::max<std::size_t>(columns, 1);
    if (text.size() <= columns) return {text};  // as it stands, its blanks and all
    std::u32string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t const blank = text.find(U' ', at);
        std::u32string word = text.substr(at, blank == std::u32string::npos ? std::u32string::npos : blank - at);
        at = blank == std::u32string::npos ? text.size() : blank + 1;
        // Blanks in a row give empty words; skipping them leaves one blank between words in
        // wrapped text.
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() > columns) {
            lines.push_back(std::move(line));
            // A moved-from string has no promised content, so it is emptied before words are added
            // again.
            line.clear();
        }
        // Any line in progress was pushed just above, so the pieces keep their order. A word of 25
        // characters at 10 columns gives two full lines, and the last 5 characters start a line
        // that later words may join.
        while (word.size() > columns) {  // a word wider than the panel, cut
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
        }
        line += (line.empty() ? U"" : U" ") + word;
    }
    // The second condition is for a long text of blanks alone: it gives one empty line, so the
    // result always holds at least one.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

}  // namespace pl
