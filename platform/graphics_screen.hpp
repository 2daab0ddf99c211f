// graphics_screen.hpp -- the 640x480 page of 16 colours with its 80x30 grid of
// 8x16 text cells. The only code that writes the page.
//
// Coordinates given in single precision go to the nearest pixel, ties to even.
// Drawing off the page is clipped; arguments no lesson passes (NaN, infinities,
// enormous sizes, colours outside 0-15) are clipped or skipped, never trusted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/drawing_types.hpp"
#include "platform/machine.hpp"
#include "platform/rounding.hpp"

namespace pl {

class GraphicsScreen {
public:
    explicit GraphicsScreen(Machine& machine) : m_machine(&machine) {}

    // First call: all pixels 0, foreground 15. Later calls change nothing.
    void enterGraphicsMode();
    // All pixels 0, text cursor to row 1, column 1; the foreground colour stays.
    void clearScreen();
    void setForeground(int colour);
    int foreground() const { return m_foreground; }
    void moveCursor(int row, int column);
    TextCell cursor() const { return m_cursor; }

    // Each CP866 byte paints its whole cell: glyph in the foreground colour,
    // the rest colour 0; the cursor moves on. LineEnd::next then moves the
    // cursor to column 1 of the next row.
    void printText(std::string_view cp866, LineEnd end = LineEnd::next);
    // Prints formatNumber(value) and ends the line: 200 prints " 200 ", 0.5 prints " .5 ".
    void printNumber(float value);

    void drawLine(PixelPoint from, PixelPoint to, int colour = kCurrentColour,
                  LineShape shape = LineShape::line);
    void drawCircle(PixelPoint centre, float radius, int colour = kCurrentColour,
                    CircleShape shape = {});
    // Paints outwards from the seed with `paint` up to pixels of `border`.
    void floodFill(PixelPoint seed, int paint, int border);
    void setPixel(PixelPoint point, int colour = kCurrentColour);

    // Names a symbol drawn by hand (with lines and circles) in the page's text
    // twin: the cell `at` reads `symbol` in `colour` (TextPage::mark says where
    // it goes when the cell holds a character). It paints nothing, costs no
    // program time and is no service call: the observer is not told, so the
    // page, the tones and the run's time are those of the drawing alone. A
    // cell off the grid or a colour outside the 16 names nothing.
    void nameMark(TextCell at, char32_t symbol, int colour = kCurrentColour);

    std::uint8_t pixel(int x, int y) const { return m_machine->page().at(x, y); }
    FrameBuffer const& page() const { return m_machine->page(); }

private:
    // What a call costs: `before` is spent as the call begins; `after` plus
    // `perUnit` for each unit of work (pixels, circle steps, characters) when
    // it has drawn.
    struct Cost {
        ProgramTime before = 0;
        ProgramTime after = 0;
        ProgramTime perUnit = 0;
    };
    template <std::size_t Colours, std::size_t Numbers, class Draw>
    void drawingCall(ServiceCall const& call, Cost cost, std::array<int, Colours> colours,
                     std::array<float, Numbers> numbers, Draw draw);

    Machine* m_machine;
    bool m_inGraphicsMode = false;
    int m_foreground = 15;
    TextCell m_cursor{1, 1};
};

}  // namespace pl
