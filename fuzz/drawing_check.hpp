// drawing_check.hpp -- a fuzz input decoded into a sequence of drawing and
// text calls on a fresh page, each checked against what the page must show.
//
// Shared by the libFuzzer target and the regression tests, which replay the
// stored inputs through the same decoding. The checks hold for any argument:
// the cursor stays on the grid, the foreground is one of the 16 colours, every
// pixel holds a colour number 0-15, and where a call's arguments are proper
// its effect is seen: a pixel set, a line's ends drawn, a circle's four
// extreme points, a fill's seed painted, a cleared page; and every row a
// call changed is marked written, so that a back end showing the page sees it.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz/fuzz_input.hpp"
#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"

namespace pl::fuzz {

namespace drawing_detail {

struct Place {
    long x, y;
};

// Where the page puts a point, if it lies on the page.
inline std::optional<Place> onPage(PixelPoint point) {
    auto const x = roundToPixel(point.x), y = roundToPixel(point.y);
    if (!x || !y || *x < 0 || *x >= kScreenWidth || *y < 0 || *y >= kScreenHeight) return std::nullopt;
    return Place{*x, *y};
}

inline int resolved(int colour, int foreground) {
    if (colour == kCurrentColour) return foreground;
    return colour >= 0 && colour <= 15 ? colour : -1;
}

inline std::string describe(PixelPoint p) {
    std::ostringstream s;
    s.precision(9);
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

}  // namespace drawing_detail

// Runs up to maxCalls decoded calls; an empty result when every check held,
// else what broke at which call.
inline std::string checkDrawingCalls(FuzzInput& in, int maxCalls = 64) {
    using namespace drawing_detail;
    HeadlessBackend backend;
    Platform p(backend);
    GraphicsScreen& s = p.screen;
    FrameBuffer const& page = s.page();
    auto colourAt = [&](Place place) { return static_cast<int>(s.pixel(static_cast<int>(place.x), static_cast<int>(place.y))); };

    FrameBuffer before;
    for (int call = 0; call < maxCalls && !in.done(); ++call) {
        std::ostringstream fault;
        before = page;
        int const foreground = s.foreground();
        switch (in.byte() % 10) {
        case 0:
            s.enterGraphicsMode();
            break;
        case 1: {
            s.clearScreen();
            if (!pageIsBlack(page)) fault << "clearScreen left a pixel lit";
            if (s.cursor().row != 1 || s.cursor().column != 1) fault << "clearScreen left the cursor off (1, 1)";
            break;
        }
        case 2: {
            int const colour = in.integer(0, 15);
            s.setForeground(colour);
            int const expected = colour >= 0 && colour <= 15 ? colour : foreground;
            if (s.foreground() != expected) fault << "setForeground(" << colour << ") gave " << s.foreground();
            break;
        }
        case 3: {
            int const row = in.integer(1, kTextRows), column = in.integer(1, kTextColumns);
            s.moveCursor(row, column);
            bool const inRange = row >= 1 && row <= kTextRows && column >= 1 && column <= kTextColumns;
            if (inRange && (s.cursor().row != row || s.cursor().column != column))
                fault << "moveCursor(" << row << ", " << column << ") missed its cell";
            break;
        }
        case 4: {
            std::string const text = in.text(200);
            s.printText(text, in.byte() & 1 ? LineEnd::stay : LineEnd::next);
            break;
        }
        case 5:
            s.printNumber(in.number());
            break;
        case 6: {
            PixelPoint const from{in.number(), in.number()}, to{in.number(), in.number()};
            int const colour = in.integer(-1, 15);
            auto const shape = static_cast<LineShape>(in.byte() % 3);
            s.drawLine(from, to, colour, shape);
            int const c = resolved(colour, foreground);
            auto const a = onPage(from), b = onPage(to);
            if (c >= 0 && a && b) {
                // Both ends of a line, and the four corners of a box, are drawn.
                Place const corners[] = {{a->x, a->y}, {b->x, b->y}, {a->x, b->y}, {b->x, a->y}};
                int const count = shape == LineShape::line ? 2 : 4;
                for (int i = 0; i < count; ++i)
                    if (colourAt(corners[i]) != c) {
                        fault << "drawLine " << describe(from) << "-" << describe(to) << " shape " << int(shape)
                              << " left (" << corners[i].x << ", " << corners[i].y << ") not " << c;
                        break;
                    }
            }
            break;
        }
        case 7: {
            PixelPoint const centre{in.number(), in.number()};
            float const radius = in.number();
            int const colour = in.integer(-1, 15);
            CircleShape shape;
            std::uint8_t const form = in.byte();
            if (form & 1) shape.start = in.number();
            if (form & 2) shape.end = in.number();
            if (form & 4) shape.aspect = in.number();
            s.drawCircle(centre, radius, colour, shape);
            // A whole round circle of a proper radius shows its four extreme points.
            int const c = resolved(colour, foreground);
            auto const centrePlace = roundToPixel(centre.x), centreRow = roundToPixel(centre.y);
            auto const r = roundToPixel(radius);
            if (c >= 0 && !(form & 7) && centrePlace && centreRow && r && *r >= 0 && *r <= 100000) {
                long const x = *centrePlace, y = *centreRow;
                for (Place const q : {Place{x + *r, y}, Place{x - *r, y}, Place{x, y - *r}, Place{x, y + *r}}) {
                    if (q.x < 0 || q.x >= kScreenWidth || q.y < 0 || q.y >= kScreenHeight) continue;
                    if (colourAt(q) != c) {
                        fault << "drawCircle " << describe(centre) << " r " << radius << " left (" << q.x << ", " << q.y
                              << ") not " << c;
                        break;
                    }
                }
            }
            break;
        }
        case 8: {
            PixelPoint const seed{in.number(), in.number()};
            int const paint = in.integer(-1, 15), border = in.integer(-1, 15);
            auto const place = onPage(seed);
            int const before = place ? colourAt(*place) : -1;
            s.floodFill(seed, paint, border);
            int const pc = resolved(paint, foreground), bc = resolved(border, foreground);
            if (place && pc >= 0 && bc >= 0 && before != bc && colourAt(*place) != pc)
                fault << "floodFill from " << describe(seed) << " left its seed " << colourAt(*place) << " not " << pc;
            break;
        }
        case 9: {
            PixelPoint const point{in.number(), in.number()};
            int const colour = in.integer(-1, 15);
            s.setPixel(point, colour);
            int const c = resolved(colour, foreground);
            if (auto const place = onPage(point); place && c >= 0 && colourAt(*place) != c)
                fault << "setPixel " << describe(point) << " gave " << colourAt(*place) << " not " << c;
            break;
        }
        }
        for (int y = 0; y < kScreenHeight; ++y)
            if (page.written(y) == before.written(y) &&
                std::memcmp(page.row(y).data(), before.row(y).data(), kScreenWidth) != 0) {
                fault << "row " << y << " changed without being marked written";
                break;
            }
        TextCell const cursor = s.cursor();
        if (cursor.row < 1 || cursor.row > kTextRows || cursor.column < 1 || cursor.column > kTextColumns)
            fault << "the cursor left the grid: (" << cursor.row << ", " << cursor.column << ")";
        if (s.foreground() < 0 || s.foreground() > 15) fault << "the foreground became " << s.foreground();
        if (!fault.str().empty()) return "call " + std::to_string(call) + ": " + fault.str();
    }
    if (int const v = strayColour(page); v >= 0) return "a pixel holds colour " + std::to_string(v);
    return {};
}

}  // namespace pl::fuzz
