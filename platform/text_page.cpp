// text_page.cpp -- the page's text cells in Unicode.
#include "platform/text_page.hpp"

#include <algorithm>

#include "platform/cp866.hpp"

namespace pl {

namespace {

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
    m_cells[index(at)] = {kCp866ToUnicode[cp866], colour};
    ++m_version;
}

void TextPage::scrollUp() {
    std::copy(m_cells.begin() + kTextColumns, m_cells.end(), m_cells.begin());
    std::fill(m_cells.end() - kTextColumns, m_cells.end(), Cell{});
    ++m_version;
}

std::string TextPage::row(int row) const {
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
    std::string out;
    bool blank = false;
    for (char c : row(r)) {
        if (c == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::vector<std::string> TextPage::lines() const {
    std::vector<std::string> out;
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
