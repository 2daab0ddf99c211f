// graphics_screen.hpp -- the 640x480 page of 16 colours with its 80x30 grid of
// 8x16 text cells. The only code that writes the page.
//
// Coordinates given in single precision go to the nearest pixel, ties to even.
// Drawing off the page is clipped; arguments no lesson passes (NaN, infinities,
// enormous sizes, colours outside 0-15) are clipped or skipped, never trusted.
#pragma once

#include <optional>
#include <string_view>

#include "platform/machine.hpp"

namespace pl {

inline constexpr int kCurrentColour = -1;  // a drawing call's colour -1: the foreground colour
inline constexpr int kTextRows = 30;
inline constexpr int kTextColumns = 80;

// A point on the page in single precision; x to the right, y downwards.
struct PixelPoint {
    float x;
    float y;
};

struct TextCell {
    int row;     // 1-30
    int column;  // 1-80
};

enum class LineShape { line, box, filledBox };
enum class LineEnd { next, stay };

// A circle's optional arc (radians, counter-clockwise from the right, pi/2 up)
// and aspect. Without angles the whole circle is drawn.
struct CircleShape {
    std::optional<float> start{};
    std::optional<float> end{};
    float aspect = 1.0f;
};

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
    // A blank or "-", the value to 7 significant digits without trailing zeros,
    // without a 0 before the point and without a point for whole values, a
    // blank, and the end of the line: 200 prints " 200 ", 0.5 prints " .5 ".
    void printNumber(float value);

    void drawLine(PixelPoint from, PixelPoint to, int colour = kCurrentColour,
                  LineShape shape = LineShape::line);
    void drawCircle(PixelPoint centre, float radius, int colour = kCurrentColour,
                    CircleShape shape = {});
    // Paints outwards from the seed with `paint` up to pixels of `border`.
    void floodFill(PixelPoint seed, int paint, int border);
    void setPixel(PixelPoint point, int colour = kCurrentColour);

    std::uint8_t pixel(int x, int y) const { return m_machine->page().at(x, y); }
    FrameBuffer const& page() const { return m_machine->page(); }

private:
    Machine* m_machine;
    bool m_inGraphicsMode = false;
    int m_foreground = 15;
    TextCell m_cursor{1, 1};
};

// Rounds to the nearest integer, ties to even, as the page takes coordinates,
// radii and text places. NaN gives nullopt; values beyond about a billion are
// held at that bound, far off the page.
std::optional<long> roundToPixel(float v);
std::optional<long> roundToPixel(long double v);

}  // namespace pl
