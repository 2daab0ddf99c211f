// text_page.cpp -- the page's text cells in Unicode.
#include "platform/text_page.hpp"

#include <algorithm>

#include "platform/cp866.hpp"

namespace pl {

namespace {

// Writes one to three bytes, which covers code points up to U+FFFF. For example α (U+03B1) takes
// the middle branch and becomes CE B1.
void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Code 0 and the no-break space print as blanks, and read as them.
bool isBlank(char32_t u) { return u == U' ' || u == 0 || u == 0xA0; }

}  // namespace

void TextPage::put(TextCell at, unsigned char cp866, std::uint8_t colour) {
    // The new cell leaves `drawn` at its default, false, so printing over a mark turns the cell
    // back into a printed one.
    m_cells[index(at)] = {kCp866ToUnicode[cp866], colour};
    ++m_version;
}

void TextPage::mark(TextCell at, char32_t symbol, std::uint8_t colour) {
    // The bound stops a mark at column 80 from reaching into the next row. When neither cell is
    // blank the version stays as it was.
    for (int column = at.column; column <= std::min(at.column + 1, kTextColumns); ++column) {
        Cell& cell = m_cells[index({at.row, column})];
        if (!isBlank(cell.character)) continue;
        cell = {symbol, colour, true};
        ++m_version;
        return;
    }
}

void TextPage::scrollUp() {
    // The target lies before the source, so a forward copy of the overlapping ranges is sound.
    std::copy(m_cells.begin() + kTextColumns, m_cells.end(), m_cells.begin());
    std::fill(m_cells.end() - kTextColumns, m_cells.end(), Cell{});
    ++m_version;
}

std::string TextPage::row(int row) const {
    // Only trailing blanks are dropped; blanks at the start and inside stay, so characters keep
    // their columns.
    int last = kTextColumns;
    while (last > 0 && isBlank(cell({row, last}).character)) --last;
    std::string out;
    for (int column = 1; column <= last; ++column) {
        char32_t const u = cell({row, column}).character;
        appendUtf8(out, isBlank(u) ? U' ' : u);
    }
    return out;
}

std::string TextPage::line(int r) const {
    // How a cell stands beside the one before it.
    enum class Kind { printed, drawnLetter, drawnSign };
    auto const kindOf = [](Cell const& c) {
        if (!c.drawn) return Kind::printed;
        return c.character == U'α' || c.character == U'v' ? Kind::drawnLetter : Kind::drawnSign;
    };
    std::string out;
    bool blank = false;
    Kind before = Kind::printed;
    for (int column = 1; column <= kTextColumns; ++column) {
        Cell const& c = cell({r, column});
        if (isBlank(c.character)) {
            // Blanks before the first character leave this false, which trims the left end; a
            // trailing run is never written.
            blank = !out.empty();
            continue;
        }
        Kind const kind = kindOf(c);
        bool const closing = c.character == U',' || c.character == U'.' || c.character == U';' ||
                             c.character == U':' || c.character == U'/' || c.character == U')';
        // Two drawn cells side by side are never set apart: drawn v, ₀, ² and a printed * give
        // "v₀² *", the blank coming from the last case.
        bool const setOff = (kind == Kind::drawnLetter && before == Kind::printed) ||
                            (kind == Kind::printed && before == Kind::drawnLetter) ||
                            (kind == Kind::printed && before == Kind::drawnSign && !closing);
        if (blank || (setOff && !out.empty())) out += ' ';
        blank = false;
        before = kind;
        appendUtf8(out, c.character);
    }
    return out;
}

std::vector<std::string> TextPage::lines() const {
    std::vector<std::string> out;
    // Empty rows are skipped, so a position in the result is not a row number.
    for (int r = 1; r <= kTextRows; ++r)
        if (std::string one = line(r); !one.empty()) out.push_back(std::move(one));
    return out;
}

std::string joinLines(std::vector<std::string> const& lines) {
    std::string out;
    for (std::string const& line : lines) out += line + "\n";
    return out;
}

}  // namespace pl
