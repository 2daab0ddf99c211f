// graphics_screen.cpp -- the drawing and text services: the only code that writes the page.
#include "platform/graphics_screen.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/font.hpp"
#include "platform/service_call.hpp"

namespace pl {

namespace {

// Coordinates beyond this are far off the page; holding them here keeps all
// later arithmetic in range.
constexpr long kFarAway = 1L << 30;
// Circles larger than this are skipped: their loop would run for seconds.
constexpr long kLargestRadius = 1L << 20;

bool onPage(long x, long y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// The colour a call asks for, or -1 when it is none of the 16.
int resolveColour(int colour, int foreground) {
    if (colour == kCurrentColour) return foreground;
    return (colour >= 0 && colour <= 15) ? colour : -1;
}

// Callers must clip.
inline void plot(FrameBuffer& page, long x, long y, int colour) {
    page.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(colour);
}

inline void plotClipped(FrameBuffer& page, long x, long y, int colour) {
    if (onPage(x, y)) plot(page, x, y, colour);
}

void notify(Machine& m, ServiceCall const& call) {
    if (auto* observer = m.callObserver()) observer->serviceCalled(call);
}

// Draws the line between two on-page points: from the end with the smaller x,
// step i = 0..M along the larger extent M moves the other coordinate
// floor(i*m/M + 3/4) towards the far end (m the smaller extent).
long steppedLine(FrameBuffer& page, long x0, long y0, long x1, long y1, int colour) {
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    long const dx = x1 - x0;
    long const dy = y1 - y0;
    long const ady = dy < 0 ? -dy : dy;
    long const major = std::max(dx, ady);
    long const minor = std::min(dx, ady);
    if (major == 0) {
        plot(page, x0, y0, colour);
        return 1;
    }
    long const ySign = dy < 0 ? -1 : 1;
    for (long i = 0; i <= major; ++i) {
        long const offset = (4 * i * minor + 3 * major) / (4 * major);
        if (dx >= ady) plot(page, x0 + i, y0 + ySign * offset, colour);
        else plot(page, x0 + offset, y0 + ySign * i, colour);
    }
    return major + 1;
}

// Rounds in the default mode, to nearest with ties to even. lrint stores
// straight from the x87 register; a cast would switch the rounding mode twice.
// Callers keep v within +-2^30.
long roundHalfEven(long double v) { return std::lrint(v); }

// Moves the ends of a line onto the page along the line: the coordinate that
// reaches an edge lies on it, the other goes to the nearest integer. False
// when the line misses the page.
bool clipLine(long& x0, long& y0, long& x1, long& y1) {
    long double const fx0 = x0, fy0 = y0;
    long double const ddx = static_cast<long double>(x1 - x0), ddy = static_cast<long double>(y1 - y0);
    struct Limit {
        long double t;
        bool onX;   // the edge is a column (x = edge) rather than a row
        long edge;
    };
    Limit enter{0, false, 0}, leave{1, false, 0};
    // Keeps the part of the line where p*t <= q; the edge is where p*t = q.
    auto bound = [&](long double p, long double q, bool onX, long edge) {
        if (p == 0) return q >= 0;
        long double const t = q / p;
        if (p < 0) {
            if (t > leave.t) return false;
            if (t > enter.t) enter = {t, onX, edge};
        } else {
            if (t < enter.t) return false;
            if (t < leave.t) leave = {t, onX, edge};
        }
        return true;
    };
    if (!bound(-ddx, fx0, true, 0) || !bound(ddx, (kScreenWidth - 1) - fx0, true, kScreenWidth - 1) ||
        !bound(-ddy, fy0, false, 0) || !bound(ddy, (kScreenHeight - 1) - fy0, false, kScreenHeight - 1))
        return false;
    auto moveEnd = [&](Limit const& limit, long& x, long& y) {
        if (limit.onX) {
            x = limit.edge;
            y = std::clamp(roundHalfEven(fy0 + limit.t * ddy), 0L, static_cast<long>(kScreenHeight - 1));
        } else {
            y = limit.edge;
            x = std::clamp(roundHalfEven(fx0 + limit.t * ddx), 0L, static_cast<long>(kScreenWidth - 1));
        }
    };
    if (enter.t > 0) moveEnd(enter, x0, y0);
    if (leave.t < 1) moveEnd(leave, x1, y1);
    return true;
}

}  // namespace

std::optional<long> roundToPixel(long double v) {
    if (std::isnan(v)) return std::nullopt;
    if (v > kFarAway) return kFarAway;
    if (v < -kFarAway) return -kFarAway;
    return roundHalfEven(v);
}

std::optional<long> roundToPixel(float v) { return roundToPixel(static_cast<long double>(v)); }

void GraphicsScreen::enterGraphicsMode() {
    notify(*m_machine, {.op = ServiceOp::enterGraphicsMode});
    if (m_inGraphicsMode) return;
    m_inGraphicsMode = true;
    m_machine->page().pixels.fill(0);
    m_foreground = 15;
    m_machine->pageChanged();
    m_machine->spend(kServiceCosts.clearScreen);
}

void GraphicsScreen::clearScreen() {
    notify(*m_machine, {.op = ServiceOp::clearScreen});
    m_machine->page().pixels.fill(0);
    m_cursor = {1, 1};
    m_machine->pageChanged();
    m_machine->spend(kServiceCosts.clearScreen);
}

void GraphicsScreen::setForeground(int colour) {
    notify(*m_machine, {.op = ServiceOp::setForeground, .colour = colour});
    if (colour >= 0 && colour <= 15) m_foreground = colour;
}

void GraphicsScreen::moveCursor(int row, int column) {
    notify(*m_machine, {.op = ServiceOp::moveCursor, .cell = {row, column}});
    m_cursor = {std::clamp(row, 1, kTextRows), std::clamp(column, 1, kTextColumns)};
}

void GraphicsScreen::printText(std::string_view cp866, LineEnd end) {
    notify(*m_machine, {.op = ServiceOp::printText, .text = cp866, .lineEnd = end});
    FrameBuffer& page = m_machine->page();
    auto newLine = [&] {
        m_cursor.column = 1;
        if (m_cursor.row < kTextRows) {
            ++m_cursor.row;
            return;
        }
        // Past the last row the page scrolls up by one text row.
        std::memmove(page.pixels.data(), page.pixels.data() + kScreenWidth * kGlyphHeight,
                     static_cast<std::size_t>(kScreenWidth * (kScreenHeight - kGlyphHeight)));
        std::memset(page.pixels.data() + kScreenWidth * (kScreenHeight - kGlyphHeight), 0,
                    static_cast<std::size_t>(kScreenWidth * kGlyphHeight));
    };
    auto const colour = static_cast<std::uint8_t>(m_foreground);
    for (char c : cp866) {
        auto const& glyph = kGlyphs[static_cast<unsigned char>(c)];
        int const x0 = 8 * (m_cursor.column - 1);
        int const y0 = 16 * (m_cursor.row - 1);
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
            std::uint8_t* row = page.pixels.data() + (y0 + gy) * kScreenWidth + x0;
            std::uint8_t const bits = glyph[static_cast<std::size_t>(gy)];
            for (int gx = 0; gx < 8; ++gx) row[gx] = (bits & (0x80 >> gx)) ? colour : 0;
        }
        if (++m_cursor.column > kTextColumns) newLine();
    }
    if (end == LineEnd::next) newLine();
    m_machine->pageChanged();
    m_machine->spend(kServiceCosts.textCharacter * cp866.size());
}

void GraphicsScreen::printNumber(float value) {
    notify(*m_machine, {.op = ServiceOp::printNumber, .value = value});
    char text[40];
    if (std::isnan(value) || std::isinf(value)) {
        std::snprintf(text, sizeof text, "%s ", std::isnan(value) ? " NaN" : (value < 0 ? "-Inf" : " Inf"));
        printText(text);
        return;
    }
    // Seven significant digits, correctly rounded, then trimmed.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6e", static_cast<double>(std::fabs(value)));
    // digits: d.dddddde[+-]XX
    std::string mantissa;
    mantissa += digits[0];
    mantissa.append(digits + 2, 6);
    int exponent = std::atoi(std::strchr(digits, 'e') + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string body;
    if (value == 0.0f) {
        body = "0";
    } else if (exponent >= 7 || exponent < -7) {
        body = mantissa.substr(0, 1);
        if (mantissa.size() > 1) body += "." + mantissa.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        body += e;
    } else if (exponent >= 0) {
        auto const whole = static_cast<std::size_t>(exponent + 1);
        if (mantissa.size() <= whole) {
            body = mantissa + std::string(whole - mantissa.size(), '0');
        } else {
            body = mantissa.substr(0, whole) + "." + mantissa.substr(whole);
        }
    } else {
        body = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    std::string const out = std::string(value < 0 ? "-" : " ") + body + " ";
    printText(out);
}

void GraphicsScreen::drawLine(PixelPoint from, PixelPoint to, int colour, LineShape shape) {
    Machine& m = *m_machine;
    notify(m, {.op = ServiceOp::drawLine, .from = from, .to = to, .colour = colour, .shape = shape});
    int const c = resolveColour(colour, m_foreground);
    auto const ox0 = roundToPixel(from.x), oy0 = roundToPixel(from.y);
    auto const ox1 = roundToPixel(to.x), oy1 = roundToPixel(to.y);
    if (c < 0 || !ox0 || !oy0 || !ox1 || !oy1) {
        m.spend(kServiceCosts.lineCall);
        return;
    }
    FrameBuffer& page = m.page();
    long pixels = 0;
    auto segment = [&](long x0, long y0, long x1, long y1) {
        if (clipLine(x0, y0, x1, y1)) pixels += steppedLine(page, x0, y0, x1, y1, c);
    };
    long const x0 = *ox0, y0 = *oy0, x1 = *ox1, y1 = *oy1;
    switch (shape) {
    case LineShape::line:
        segment(x0, y0, x1, y1);
        break;
    case LineShape::box:
        segment(x0, y0, x1, y0);
        segment(x1, y0, x1, y1);
        segment(x1, y1, x0, y1);
        segment(x0, y1, x0, y0);
        break;
    case LineShape::filledBox: {
        long const left = std::max(std::min(x0, x1), 0L), right = std::min(std::max(x0, x1), 639L);
        long const top = std::max(std::min(y0, y1), 0L), bottom = std::min(std::max(y0, y1), 479L);
        for (long y = top; y <= bottom && left <= right; ++y) {
            std::memset(page.pixels.data() + y * kScreenWidth + left, c, static_cast<std::size_t>(right - left + 1));
            pixels += right - left + 1;
        }
        break;
    }
    }
    if (pixels > 0) m.pageChanged();
    m.spend(kServiceCosts.lineCall + kServiceCosts.linePixel * static_cast<ProgramTime>(pixels));
}

void GraphicsScreen::drawCircle(PixelPoint centre, float radius, int colour, CircleShape shape) {
    Machine& m = *m_machine;
    notify(m, {.op = ServiceOp::drawCircle, .from = centre, .value = radius, .colour = colour, .circle = shape});
    m.spend(kServiceCosts.circleCall);
    int const c = resolveColour(colour, m_foreground);
    auto const cx = roundToPixel(centre.x), cy = roundToPixel(centre.y), rr = roundToPixel(radius);
    if (c < 0 || !cx || !cy || !rr || *rr < 0 || *rr > kLargestRadius || std::isnan(shape.aspect)) return;
    if ((shape.start && std::isnan(*shape.start)) || (shape.end && std::isnan(*shape.end))) return;
    long const r = *rr;
    // A circle wholly off the page draws nothing.
    if (*cx + r < 0 || *cx - r > 639 || *cy + r < 0 || *cy - r > 479) return;

    // The aspect scales one axis: v becomes floor((v*s + 128) / 256).
    bool scaleVertical = true;
    long double s = 256;
    float const aspect = shape.aspect;
    if (aspect <= 1.0f) {
        s = 256.0L * aspect;
    } else {
        scaleVertical = false;
        s = 256.0L / aspect;
    }
    long const scale = std::clamp(roundHalfEven(std::clamp(s, -1.0e6L, 1.0e6L)), 0L, 1L << 16);
    auto scaled = [scale](long v) { return (v * scale + 128) >> 8; };  // v >= 0

    // Arcs: positions along the circle by octant, counted from angle 0.
    bool const isArc = shape.start.has_value() || shape.end.has_value();
    long startPos = 0, endPos = 0;
    long const q = roundHalfEven(0.70710677L * r);
    if (isArc) {
        constexpr long double kTwoPi = 6.283185307179586476925L;
        constexpr long double kPi = 3.141592653589793238463L;
        auto position = [&](float angle) {
            long double theta = std::clamp(static_cast<long double>(std::fabs(angle)), 0.0L, kTwoPi);
            long const k = static_cast<long>(std::floor(4 * theta / kPi));
            bool const useSin = (k == 0 || k == 3 || k == 4 || k == 7 || k == 8);
            long double const f = useSin ? std::fabs(std::sin(theta)) : std::fabs(std::cos(theta));
            long const base = 2 * q * ((k + 1) / 2);
            long double const v = (k % 2 == 0) ? base + r * f : base - r * f;
            return roundHalfEven(v);
        };
        startPos = shape.start ? position(*shape.start) : 0;
        endPos = shape.end ? position(*shape.end) : 8 * q;
    }
    auto inArc = [&](long pos) {
        if (!isArc) return true;
        if (endPos < startPos) return pos >= startPos || pos <= endPos;
        return pos >= startPos && pos <= endPos;
    };

    FrameBuffer& page = m.page();
    long const x0 = *cx, y0 = *cy;
    // Sets the point of octant k whose offsets from the centre are (dx, dy)
    // before scaling and signs; the screen's y grows downwards.
    auto setOctant = [&](long pos, long ax, long ay, long sx, long sy) {
        if (!inArc(pos)) return;
        if (scaleVertical) ay = scaled(ay);
        else ax = scaled(ax);
        plotClipped(page, x0 + sx * ax, y0 + sy * ay, c);
    };
    long a = 0, b = r, e = 1 - r;
    long steps = 0;
    for (;;) {
        ++steps;
        setOctant(a, b, a, +1, -1);           // octant 0: right, rising
        setOctant(2 * q - a, a, b, +1, -1);   // octant 1
        setOctant(2 * q + a, a, b, -1, -1);   // octant 2
        setOctant(4 * q - a, b, a, -1, -1);   // octant 3
        setOctant(4 * q + a, b, a, -1, +1);   // octant 4
        setOctant(6 * q - a, a, b, -1, +1);   // octant 5
        setOctant(6 * q + a, a, b, +1, +1);   // octant 6
        setOctant(8 * q - a, b, a, +1, +1);   // octant 7
        if (a >= b) break;
        if (e >= 0) {
            e += 2 - 2 * b;
            b -= 1;
        }
        e += 2 * a + 3;
        a += 1;
    }
    m.pageChanged();
    m.spend(kServiceCosts.circlePoint * static_cast<ProgramTime>(steps));
}

void GraphicsScreen::floodFill(PixelPoint seed, int paint, int border) {
    Machine& m = *m_machine;
    notify(m, {.op = ServiceOp::floodFill, .from = seed, .colour = paint, .border = border});
    m.spend(kServiceCosts.fillCall);
    int const p = resolveColour(paint, m_foreground);
    int const bc = resolveColour(border, m_foreground);
    auto const sx = roundToPixel(seed.x), sy = roundToPixel(seed.y);
    if (p < 0 || bc < 0 || !sx || !sy || !onPage(*sx, *sy)) return;
    FrameBuffer& page = m.page();
    auto const paintColour = static_cast<std::uint8_t>(p);
    auto const borderColour = static_cast<std::uint8_t>(bc);
    std::uint8_t* const px = page.pixels.data();
    if (px[*sy * kScreenWidth + *sx] == borderColour) return;

    // A run is a stretch of one row between border pixels. Each run is painted;
    // a run whose painting changed some pixel is searched on in the rows above
    // and below: in the row it came from only where it overhangs the run that
    // found it, since the rest of that row is the finder itself.
    struct Run {
        int left, right, y;
        int dy;                      // the row it was found from lies at y - dy (0: the seed's run)
        int fromLeft, fromRight;     // the run that found it
    };
    std::vector<Run> pending;
    pending.reserve(64);
    std::uint64_t painted = 0;
    std::array<std::uint8_t, kScreenWidth> paintRow;
    paintRow.fill(paintColour);
    // Widens the run containing (x, y) to its borders and paints it; true if
    // that changed a pixel.
    auto paintRun = [&](int x, int y, int& left, int& right) {
        std::uint8_t* row = px + y * kScreenWidth;
        auto const* before = static_cast<std::uint8_t const*>(memrchr(row, borderColour, static_cast<std::size_t>(x)));
        left = before == nullptr ? 0 : static_cast<int>(before - row) + 1;
        auto const* after = static_cast<std::uint8_t const*>(
            std::memchr(row + x, borderColour, static_cast<std::size_t>(kScreenWidth - x)));
        right = after == nullptr ? kScreenWidth - 1 : static_cast<int>(after - row) - 1;
        auto const length = static_cast<std::size_t>(right - left + 1);
        // A pixel not yet of the paint colour at x settles it without comparing the run.
        if (row[x] == paintColour && std::memcmp(row + left, paintRow.data(), length) == 0) return false;
        std::memset(row + left, paintColour, length);
        painted += length;
        return true;
    };
    auto searchRow = [&](Run const& from, int y, int first, int last) {
        if (y < 0 || y >= kScreenHeight) return;
        std::uint8_t const* row = px + y * kScreenWidth;
        int x = first;
        while (x <= last) {
            if (row[x] == borderColour) {
                ++x;
                continue;
            }
            int left = 0, right = 0;
            if (paintRun(x, y, left, right)) pending.push_back({left, right, y, y - from.y, from.left, from.right});
            x = right + 2;  // right + 1 is a border pixel (or the page's edge)
        }
    };
    int left = 0, right = 0;
    int const seedY = static_cast<int>(*sy);
    if (paintRun(static_cast<int>(*sx), seedY, left, right)) pending.push_back({left, right, seedY, 0, 0, -1});
    while (!pending.empty()) {
        Run const run = pending.back();
        pending.pop_back();
        if (run.dy == 0) {
            searchRow(run, run.y - 1, run.left, run.right);
            searchRow(run, run.y + 1, run.left, run.right);
            continue;
        }
        searchRow(run, run.y + run.dy, run.left, run.right);
        // Back towards the finder's row, where this run overhangs the finder.
        searchRow(run, run.y - run.dy, run.left, std::min(run.right, run.fromLeft - 1));
        searchRow(run, run.y - run.dy, std::max(run.left, run.fromRight + 1), run.right);
    }
    m.pageChanged();
    m.spend(kServiceCosts.fillPixel * painted);
}

void GraphicsScreen::setPixel(PixelPoint point, int colour) {
    Machine& m = *m_machine;
    notify(m, {.op = ServiceOp::setPixel, .from = point, .colour = colour});
    m.spend(kServiceCosts.setPixel);
    int const c = resolveColour(colour, m_foreground);
    auto const x = roundToPixel(point.x), y = roundToPixel(point.y);
    if (c < 0 || !x || !y || !onPage(*x, *y)) return;
    plot(m.page(), *x, *y, c);
    m.pageChanged();
}

}  // namespace pl
