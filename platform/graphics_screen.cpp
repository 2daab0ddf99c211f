// graphics_screen.cpp -- the drawing and text services: the only code that
// writes the page. Each call tells the observer, spends its program time and
// hands whole pixels to the rasterisers of raster.cpp.
#include "platform/graphics_screen.hpp"

#include <algorithm>

#include "platform/font.hpp"
#include "platform/format_number.hpp"
#include "platform/raster.hpp"
#include "platform/service_call.hpp"

namespace pl {

namespace {

// The colour a call asks for, or -1 when it is none of the 16.
int resolveColour(int colour, int foreground) {
    // This test comes first because kCurrentColour is itself -1, the value that otherwise means
    // "no such colour". The foreground returned here is within 0-15, as setForeground stores
    // nothing else.
    if (colour == kCurrentColour) return foreground;
    return (colour >= 0 && colour <= 15) ? colour : -1;
}

void notify(Machine& m, ServiceCall const& call) {
    if (auto* observer = m.callObserver()) observer->serviceCalled(call);
}

}  // namespace

// The frame every drawing call shares: the observer is told, the fixed cost is
// spent, the colours are resolved and the numbers rounded to whole pixels. A
// colour outside the 16 or a NaN skips the drawing. `draw` gets the colours and
// the whole numbers and gives the work it did, or nullopt when it left the page
// as it was; the page counts as changed only when it drew.
template <std::size_t Colours, std::size_t Numbers, class Draw>
void GraphicsScreen::drawingCall(ServiceCall const& call, Cost cost, std::array<int, Colours> colours,
                                 std::array<float, Numbers> numbers, Draw draw) {
    Machine& m = *m_machine;
    notify(m, call);
    // Spent before the arguments are looked at, so a circle, fill or pixel with a bad colour or a
    // NaN still costs its fixed part.
    if (cost.before > 0) m.spend(cost.before);
    // Every way out without drawing goes through here: the fixed `after` part is still paid, but
    // no work is charged and pageChanged is not called. A line with a NaN end thus costs lineCall
    // alone.
    auto const skip = [&] {
        if (cost.after > 0) m.spend(cost.after);
    };
    std::array<std::uint8_t, Colours> resolved{};
    for (std::size_t i = 0; i < Colours; ++i) {
        int const c = resolveColour(colours[i], m_foreground);
        if (c < 0) return skip();
        resolved[i] = static_cast<std::uint8_t>(c);
    }
    std::array<long, Numbers> whole{};
    for (std::size_t i = 0; i < Numbers; ++i) {
        auto const rounded = roundToPixel(numbers[i]);
        if (!rounded) return skip();
        whole[i] = *rounded;
    }
    std::optional<std::uint64_t> const work = draw(m.page(), resolved, whole);
    // Zero work is not the same as no work: setPixel returns 0 when it has drawn, and must go on
    // to pageChanged.
    if (!work) return skip();
    m.pageChanged();
    if (cost.after > 0 || cost.perUnit > 0) m.spend(cost.after + cost.perUnit * static_cast<ProgramTime>(*work));
}

void GraphicsScreen::enterGraphicsMode() {
    notify(*m_machine, {.op = ServiceOp::enterGraphicsMode});
    // A repeated call has been reported to the observer by now, but it costs no time and keeps the
    // page, the text and the foreground.
    if (m_inGraphicsMode) return;
    m_inGraphicsMode = true;
    m_machine->page().pixels.fill(0);
    // The fill writes the pixels directly and leaves the row stamps alone. Without new stamps
    // FrameBuffer::copyFrom would take the rows for unchanged and keep the old picture in the
    // copy.
    m_machine->page().markAllWritten();
    m_machine->text().clear();
    m_foreground = 15;
    m_machine->pageChanged();
    m_machine->spend(kServiceCosts.clearScreen);
}

void GraphicsScreen::clearScreen() {
    notify(*m_machine, {.op = ServiceOp::clearScreen});
    m_machine->page().pixels.fill(0);
    m_machine->page().markAllWritten();
    m_machine->text().clear();
    m_cursor = {1, 1};
    m_machine->pageChanged();
    m_machine->spend(kServiceCosts.clearScreen);
}

void GraphicsScreen::setForeground(int colour) {
    notify(*m_machine, {.op = ServiceOp::setForeground, .colour = colour});
    // Any other number, kCurrentColour included, leaves the foreground as it was, which keeps it a
    // valid colour for resolveColour.
    if (colour >= 0 && colour <= 15) m_foreground = colour;
}

void GraphicsScreen::moveCursor(int row, int column) {
    notify(*m_machine, {.op = ServiceOp::moveCursor, .cell = {row, column}});
    // The observer gets the numbers as passed, while the cursor is held on the grid: row 0, column
    // 99 becomes row 1, column 80. printText relies on this, since it turns the cursor into pixel
    // positions without a check.
    m_cursor = {std::clamp(row, 1, kTextRows), std::clamp(column, 1, kTextColumns)};
}

void GraphicsScreen::printText(std::string_view cp866, LineEnd end) {
    drawingCall({.op = ServiceOp::printText, .text = cp866, .lineEnd = end},
                {.perUnit = kServiceCosts.textCharacter}, std::array{kCurrentColour}, std::array<float, 0>{},
                [&](FrameBuffer& page, auto colour, auto) -> std::optional<std::uint64_t> {
                    auto newLine = [&] {
                        m_cursor.column = 1;
                        // Past the last row the page scrolls up by one text row.
                        if (m_cursor.row < kTextRows) ++m_cursor.row;
                        else {
                            // The pixels and the text twin scroll together, and the cursor stays
                            // on row 30, now the freed row. Scrolling only one would leave the
                            // twin naming characters at the wrong cells.
                            raster::scrollTextRow(page);
                            m_machine->text().scrollUp();
                        }
                    };
                    for (char c : cp866) {
                        m_machine->text().put(m_cursor, static_cast<unsigned char>(c), colour[0]);
                        // Cells count from 1 and pixels from 0: row 30, column 80 starts at x 632,
                        // y 464, so its 8x16 glyph ends exactly at the page's corner, 639, 479.
                        raster::drawGlyph(page, 8 * (m_cursor.column - 1), 16 * (m_cursor.row - 1),
                                          static_cast<unsigned char>(c), colour[0]);
                        // The wrap comes as soon as column 80 is filled, not at the next
                        // character. So 80 characters printed from row 1, column 1 with
                        // LineEnd::next wrap to row 2 and then end the line, leaving the cursor on
                        // row 3.
                        if (++m_cursor.column > kTextColumns) newLine();
                    }
                    if (end == LineEnd::next) newLine();
                    return cp866.size();
                });
}

void GraphicsScreen::nameMark(TextCell at, char32_t symbol, int colour) {
    int const resolved = resolveColour(colour, m_foreground);
    if (resolved < 0 || at.row < 1 || at.row > kTextRows || at.column < 1 || at.column > kTextColumns) return;
    m_machine->text().mark(at, symbol, static_cast<std::uint8_t>(resolved));
}

void GraphicsScreen::printNumber(float value) {
    notify(*m_machine, {.op = ServiceOp::printNumber, .value = value});
    // The observer hears of two calls, printNumber and then printText. The time is spent by
    // printText alone, so spending here as well would charge it twice.
    printText(formatNumber(value));
}

void GraphicsScreen::drawLine(PixelPoint from, PixelPoint to, int colour, LineShape shape) {
    drawingCall({.op = ServiceOp::drawLine, .from = from, .to = to, .colour = colour, .shape = shape},
                {.after = kServiceCosts.lineCall, .perUnit = kServiceCosts.linePixel}, std::array{colour},
                std::array{from.x, from.y, to.x, to.y},
                [shape](FrameBuffer& page, auto c, auto p) -> std::optional<std::uint64_t> {
                    long pixels = 0;
                    switch (shape) {
                    case LineShape::line: pixels = raster::drawLine(page, p[0], p[1], p[2], p[3], c[0]); break;
                    case LineShape::box: pixels = raster::drawBox(page, p[0], p[1], p[2], p[3], c[0]); break;
                    case LineShape::filledBox: pixels = raster::fillBox(page, p[0], p[1], p[2], p[3], c[0]); break;
                    }
                    // With no pixel painted the page does not count as changed, and only the fixed
                    // lineCall is paid.
                    if (pixels == 0) return std::nullopt;
                    return static_cast<std::uint64_t>(pixels);
                });
}

void GraphicsScreen::drawCircle(PixelPoint centre, float radius, int colour, CircleShape shape) {
    // Only the centre and the radius are rounded, so a radius of 10.4 is drawn as 10. The arc's
    // angles and the aspect go to the rasteriser as they are.
    drawingCall({.op = ServiceOp::drawCircle, .from = centre, .value = radius, .colour = colour, .circle = shape},
                {.before = kServiceCosts.circleCall, .perUnit = kServiceCosts.circlePoint}, std::array{colour},
                std::array{centre.x, centre.y, radius},
                [&shape](FrameBuffer& page, auto c, auto p) -> std::optional<std::uint64_t> {
                    auto const steps = raster::drawCircle(page, p[0], p[1], p[2], c[0], shape);
                    if (!steps) return std::nullopt;
                    return static_cast<std::uint64_t>(*steps);
                });
}

void GraphicsScreen::floodFill(PixelPoint seed, int paint, int border) {
    // Both colours are resolved, so -1 as the border also means the foreground, and a border
    // outside the 16 skips the fill even when the paint is valid.
    drawingCall({.op = ServiceOp::floodFill, .from = seed, .colour = paint, .border = border},
                {.before = kServiceCosts.fillCall, .perUnit = kServiceCosts.fillPixel}, std::array{paint, border},
                std::array{seed.x, seed.y}, [](FrameBuffer& page, auto c, auto p) {
                    return raster::floodFill(page, p[0], p[1], c[0], c[1]);
                });
}

void GraphicsScreen::setPixel(PixelPoint point, int colour) {
    drawingCall({.op = ServiceOp::setPixel, .from = point, .colour = colour}, {.before = kServiceCosts.setPixel},
                std::array{colour}, std::array{point.x, point.y},
                [](FrameBuffer& page, auto c, auto p) -> std::optional<std::uint64_t> {
                    if (!raster::setPixel(page, p[0], p[1], c[0])) return std::nullopt;
                    // The whole price was paid beforehand, so there is no work to charge, but the
                    // page still counts as changed.
                    return 0;
                });
}

}  // namespace pl
