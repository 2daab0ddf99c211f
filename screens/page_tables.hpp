// page_tables.hpp -- how the two explanation pages are described: a table of
// strings with their text cells, a drawing list of numbered items, and the
// shapes of the hand-drawn marks that stand in for the symbols the character
// set lacks (the Greek alpha, the v of the speeds, the index 0, the exponent 2
// and the degree ring).
//
// A page is data, so that it can be read against its picture line by line;
// printStrings and drawItems only walk the tables in order.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/angles.hpp"
#include "platform/platform.hpp"

namespace pl {

inline constexpr float kSixtyDegrees = 1.0466667f;
inline constexpr float kHundredSixtyFiveDegrees = 2.8783336f;
static_assert(kSixtyDegrees == arcRadians(60));
static_assert(kHundredSixtyFiveDegrees == arcRadians(165));

// --- Marks --------------------------------------------------------------------

enum class MarkKind { alpha, vShape1, vShape2, vShape3, index0, exponent2, degreeRing };

// One stroke of a mark: a line between two offsets from the mark's anchor.
struct MarkStroke {
    int fromX, fromY, toX, toY;
};

// Every mark begins with a ring of radius 2 centred on its anchor: round,
// upright (aspect 2: two pixels high and one wide about the centre), or, for
// the exponent 2, only the arc from angle 0 over the top to 165 degrees.
// The strokes follow in order.
struct MarkShape {
    MarkKind kind;
    float ringAspect;
    std::optional<float> ringArcEnd;  // none: the whole ring
    int strokeCount;
    std::array<MarkStroke, 3> strokes;
};

inline constexpr float kMarkRingRadius = 2.0f;

// The shapes, each row read as: ring; then lines (x+fromX, y+fromY) to (x+toX, y+toY).
inline constexpr std::array<MarkShape, 7> kMarkShapes = {{
    //  kind                   aspect  arc to                     strokes
    {MarkKind::alpha,          1.0f,   std::nullopt,              2, {{{2, 0, 6, -11}, {2, -2, 10, 1}}}},
    {MarkKind::vShape1,        2.0f,   std::nullopt,              3, {{{0, 2, 0, 12}, {0, 12, 6, -1}, {0, 1, -2, 5}}}},
    {MarkKind::vShape2,        2.0f,   std::nullopt,              3, {{{0, 1, 0, 11}, {0, 11, 6, -2}, {0, 0, -2, 4}}}},
    {MarkKind::vShape3,        2.0f,   std::nullopt,              3, {{{0, 1, 0, 11}, {0, 11, 7, -2}, {0, 0, -1, 4}}}},
    {MarkKind::index0,         1.0f,   std::nullopt,              0, {}},
    {MarkKind::exponent2,      1.0f,   kHundredSixtyFiveDegrees,  2, {{{2, 0, -2, 4}, {-2, 4, 2, 4}}}},
    {MarkKind::degreeRing,     1.0f,   std::nullopt,              0, {}},
}};

constexpr MarkShape const& markShape(MarkKind kind) {
    return kMarkShapes[static_cast<std::size_t>(kind)];
}
static_assert([] {
    for (std::size_t k = 0; k < kMarkShapes.size(); ++k)
        if (static_cast<std::size_t>(kMarkShapes[k].kind) != k) return false;
    return true;
}(), "kMarkShapes is indexed by MarkKind");

// How a mark reads in the page's text twin: the character it stands for, and
// the text cell of its anchor. A raised mark (the exponent 2, the degree ring)
// whose anchor lies in the lower half of a row stands over the top of the row
// below, beside the symbol it is raised on, and is read in that row.
char32_t markSymbol(MarkKind kind);
TextCell markCell(MarkKind kind, PixelPoint anchor);
// Names the mark at `anchor` in the twin (GraphicsScreen::nameMark), in `colour`.
void nameMark(GraphicsScreen& screen, MarkKind kind, PixelPoint anchor, int colour = kCurrentColour);

// --- A page's tables ----------------------------------------------------------

// A string of the page. `placesCursor` false: it follows the line end of the
// string before it, and row and column say where that leaves the cursor.
struct PageString {
    int order;
    int row;
    int column;
    bool placesCursor;
    std::string_view text;  // CP866
};

// A mark at its anchor, its ring in `ringColour` and its strokes in `strokeColour`.
struct PageMark {
    MarkKind kind;
    PixelPoint anchor;
    int ringColour;
    int strokeColour = kCurrentColour;
};
struct PageLine {
    PixelPoint from;
    PixelPoint to;
    int colour;
    LineShape shape = LineShape::line;
};
struct PageCircle {
    PixelPoint centre;
    float radius;
    int colour;
    CircleShape shape = {};
};
struct PageFill {
    PixelPoint seed;
    int paint;
    int border;
};
using PagePrimitive = std::variant<PageMark, PageLine, PageCircle, PageFill>;

// One row of a drawing list: a primitive and the numbered item of the picture it belongs to.
struct PageItem {
    int item;
    PagePrimitive primitive;
};

// `text` with the characters from `at` on replaced by the digits of `value`:
// a variant's number in the cells of the lesson's own, which has as many digits.
std::string withNumber(std::string_view text, std::size_t at, int value);

// A copy of `strings` in which the string numbered `order` reads `text`.
template <std::size_t N>
std::array<PageString, N> withText(std::array<PageString, N> strings, int order, std::string_view text) {
    for (PageString& s : strings)
        if (s.order == order) s.text = text;
    return strings;
}

// Prints, in table order, the strings numbered first to last, each with a line end.
void printStrings(GraphicsScreen& screen, std::span<PageString const> strings, int first, int last);
// Draws, in list order, the rows of the items numbered first to last.
void drawItems(GraphicsScreen& screen, std::span<PageItem const> items, int first, int last);
// Draws the mark's ring and strokes, then names it in the text twin.
void drawMark(GraphicsScreen& screen, PageMark const& mark);

}  // namespace pl
