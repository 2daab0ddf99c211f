// page_tables.cpp -- walks a page's string table and drawing list.
#include "screens/page_tables.hpp"

namespace pl {

// Digits overwrite the characters in place, so the rest of the line keeps its columns: "   = 60"
// with `at` 5 and value 45 becomes "   = 45". A number with more digits than the old one eats the
// characters after it, and an `at` beyond the end of the text throws std::out_of_range.
std::string withNumber(std::string_view text, std::size_t at, int value) {
    std::string out(text);
    std::string const digits = std::to_string(value);
    out.replace(at, digits.size(), digits);
    return out;
}

void printStrings(GraphicsScreen& screen, std::span<PageString const> strings, int first, int last) {
    for (PageString const& s : strings) {
        // Selection goes by number, not by position, so two strings sharing an order, as in the
        // corrected second block, are both printed.
        if (s.order < first || s.order > last) continue;
        if (s.placesCursor) screen.moveCursor(s.row, s.column);
        screen.printText(s.text, LineEnd::next);
    }
}

char32_t markSymbol(MarkKind kind) {
    switch (kind) {
    case MarkKind::alpha: return U'α';
    case MarkKind::vShape1:
    case MarkKind::vShape2:
    case MarkKind::vShape3: return U'v';
    case MarkKind::index0: return U'₀';
    case MarkKind::exponent2: return U'²';
    case MarkKind::degreeRing: return U'°';
    }
    return U' ';
}

// With cells 16 pixels high, an exponent 2 anchored at y = 75 has 75 / 16 = 4 and remainder 11, so
// it reads in row 4 + 1 + 1 = 6. An alpha at y = 91 has the same remainder but is not raised, and
// stays in row 6.
TextCell markCell(MarkKind kind, PixelPoint anchor) {
    int const x = static_cast<int>(anchor.x), y = static_cast<int>(anchor.y);  // anchors are whole pixels
    bool const raised = kind == MarkKind::exponent2 || kind == MarkKind::degreeRing;
    int const lowerHalf = raised && y % kTextCellHeight >= kTextCellHeight / 2 ? 1 : 0;
    return {y / kTextCellHeight + 1 + lowerHalf, x / kTextCellWidth + 1};
}

void nameMark(GraphicsScreen& screen, MarkKind kind, PixelPoint anchor, int colour) {
    screen.nameMark(markCell(kind, anchor), markSymbol(kind), colour);
}

void drawMark(GraphicsScreen& screen, PageMark const& mark) {
    MarkShape const& shape = markShape(mark.kind);
    CircleShape ring{};
    ring.aspect = shape.ringAspect;
    if (shape.ringArcEnd) {
        ring.start = 0.0f;
        ring.end = shape.ringArcEnd;
    }
    screen.drawCircle(mark.anchor, kMarkRingRadius, mark.ringColour, ring);
    for (int i = 0; i < shape.strokeCount; ++i) {
        MarkStroke const& s = shape.strokes[static_cast<std::size_t>(i)];
        // The anchors and offsets are whole pixels, so these sums are exact.
        PixelPoint const from{mark.anchor.x + static_cast<float>(s.fromX), mark.anchor.y + static_cast<float>(s.fromY)};
        PixelPoint const to{mark.anchor.x + static_cast<float>(s.toX), mark.anchor.y + static_cast<float>(s.toY)};
        screen.drawLine(from, to, mark.strokeColour);
    }
    // The twin holds one colour per mark, the ring's, even where the strokes differ.
    nameMark(screen, mark.kind, mark.anchor, mark.ringColour);
}

namespace {

// std::visit picks the overload for the primitive held; a new alternative in PagePrimitive won't
// compile until it has one here.
struct PrimitiveDrawer {
    GraphicsScreen& screen;
    void operator()(PageMark const& m) const { drawMark(screen, m); }
    void operator()(PageLine const& l) const { screen.drawLine(l.from, l.to, l.colour, l.shape); }
    void operator()(PageCircle const& c) const { screen.drawCircle(c.centre, c.radius, c.colour, c.shape); }
    void operator()(PageFill const& f) const { screen.floodFill(f.seed, f.paint, f.border); }
};

}  // namespace

void drawItems(GraphicsScreen& screen, std::span<PageItem const> items, int first, int last) {
    for (PageItem const& row : items) {
        // Rows sharing a number, such as a v and its index 0, are drawn together.
        if (row.item < first || row.item > last) continue;
        std::visit(PrimitiveDrawer{screen}, row.primitive);
    }
}

}  // namespace pl
