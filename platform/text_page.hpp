// text_page.hpp -- the page's text as characters: what printText has put in
// each of the 80x30 cells, in Unicode, with the colour it was printed in.
//
// The graphics services keep it beside the pixels, at no program time and
// without touching the page: printText writes its cells, clearScreen blanks
// them all, a print past the last row scrolls them up with the pixels. Drawing
// over a printed cell leaves its text standing, as a student still reads a
// label a line crosses. A symbol the lesson draws by hand instead of printing
// (the alpha, the v, the index 0, the exponent 2, the degree ring) is named in
// the cell where it is read (mark()), so that the text reads as the page does:
// "α = 60°", not "= 60". Back ends read it for what a screen reader, a braille
// display or a test is told (the web page's text region, the window's
// --describe, the replay tool's --text).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing_types.hpp"

namespace pl {

class TextPage {
public:
    struct Cell {
        char32_t character = U' ';
        std::uint8_t colour = 0;
        bool drawn = false;  // a hand-drawn symbol named by mark(), not a printed character
    };

    // Every cell blank; counts as a new page (clears()).
    void clear() {
        m_cells.fill(Cell{});
        ++m_clears;
        ++m_version;
    }
    // A printed CP866 byte at row 1-30, column 1-80 (callers keep to the grid).
    void put(TextCell at, unsigned char cp866, std::uint8_t colour);
    // A hand-drawn symbol read at `at`: it takes that cell if it is blank, else
    // the next one to the right if that is blank (a mark drawn just after a
    // printed letter or another mark), else it is left out. A mark never
    // replaces a printed character; a print over its cell replaces it, as the
    // print repaints the mark's pixels there. Callers keep to the grid.
    void mark(TextCell at, char32_t symbol, std::uint8_t colour);
    // Every row one up, the last one blank: the page's text scrolled.
    void scrollUp();

    Cell const& cell(TextCell at) const { return m_cells[index(at)]; }
    // The row's characters in UTF-8, blanks at the end left out.
    std::string row(int row) const;
    // The row as a screen reader reads it: its blank runs made one blank, its
    // ends trimmed. A drawn letter (α, v) right beside a printed character is
    // set off from it by one blank, as the eye sets "sin α" apart; a drawn
    // index, exponent or degree sign (₀, ², °) joins what it follows, and is
    // set off from a printed character after it but for a comma, point,
    // colon, semicolon, slash or closing bracket ("v₀² *", "м/с²,", "t²/2").
    std::string line(int row) const;
    // Every row's line that is not empty, top to bottom.
    std::vector<std::string> lines() const;

    // Counts every change, and every clearing, since the machine started.
    std::uint64_t version() const { return m_version; }
    std::uint64_t clears() const { return m_clears; }

private:
    static std::size_t index(TextCell at) {
        return static_cast<std::size_t>(at.row - 1) * kTextColumns + static_cast<std::size_t>(at.column - 1);
    }

    std::array<Cell, kTextRows * kTextColumns> m_cells{};
    std::uint64_t m_version = 0;
    std::uint64_t m_clears = 0;
};

// A page's lines joined, each ended by a line break.
std::string joinLines(std::vector<std::string> const& lines);

}  // namespace pl
