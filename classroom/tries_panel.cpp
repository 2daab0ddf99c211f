// tries_panel.cpp -- the record of tries as the teacher's panel shows it.
#include "classroom/tries_panel.hpp"

#include <string>

#include "platform/utf8.hpp"

namespace pl {

namespace {

// Widens byte by byte, so it suits only ASCII such as numbers and clock times; UTF-8 text has to
// go through decoded, or each byte of a letter would become a character of its own.
std::u32string wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// `text` in a field of `width` cells, blanks after it.
std::u32string field(std::u32string text, std::size_t width) {
    // Longer text is not cut: it pushes the rest of its line to the right.
    if (text.size() < width) text.append(width - text.size(), U' ');
    return text;
}

std::u32string decoded(std::string_view utf8) {
    std::u32string text;
    // decodeUtf8 moves `at` forward itself, which is why the loop has no step; what it cannot
    // decode shows as a question mark.
    for (std::size_t at = 0; at < utf8.size();) text += decodeUtf8(utf8, at).value_or(U'?');
    return text;
}

}  // namespace

std::string triesHeading(TriesRecord const& record) {
    return "Попытки: " + std::to_string(record.entries().size()) + ", попали " + std::to_string(record.hits()) +
           ", не попали " + std::to_string(record.misses());
}

std::vector<std::u32string> triesPanel(TriesRecord const& record, std::size_t rows) {
    std::vector<std::u32string> lines;
    std::vector<TryEntry> const& entries = record.entries();
    lines.push_back(decoded(triesHeading(record)));
    lines.push_back(U"");
    if (entries.empty()) {
        lines.push_back(U"Попыток ещё не было.");
    } else {
        // The blanks here match the widths used below: 3 for the number and 2 after it, then 9, 10
        // and 10.
        lines.push_back(U"  №  введено  скорость  итог      время");
        // With 45 tries and 40 rows, first is 5 and the list starts at number 6. The comparison
        // keeps the unsigned subtraction from wrapping when there are fewer tries than rows.
        std::size_t const first = entries.size() > rows ? entries.size() - rows : 0;
        if (first > 0) lines.push_back(U"  ... и ещё " + wide(std::to_string(first)) + U" выше");
        for (std::size_t i = first; i < entries.size(); ++i) {
            TryEntry const& e = entries[i];
            std::string number = std::to_string(e.number);
            if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
            std::u32string typed;
            // Goes by bytes, so a two-byte Cyrillic letter shows as two question marks.
            for (unsigned char c : e.report.typed) typed += c < 0x80 ? static_cast<char32_t>(c) : U'?';
            lines.push_back(wide(number) + U"  " + field(typed, 9) + field(wide(speedText(e.report.speed)), 10) +
                            field(e.report.hit ? U"попал" : U"не попал", 10) + wide(e.time));
        }
    }
    lines.push_back(U"");
    lines.push_back(U"F4: закрыть   Shift+F4: очистить");
    return lines;
}

}  // namespace pl
