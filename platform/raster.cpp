// raster.cpp -- the shapes' pixels: lines, boxes, circles, arcs and ellipses,
// the flood fill and the text cells.
#include "platform/raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/font.hpp"
#include "platform/rounding.hpp"

namespace pl::raster {
namespace {

// Circles larger than this are skipped: their loop would run for seconds.
constexpr long kLargestRadius = 1L << 20;

bool onPage(long x, long y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// The last byte of value `byte` among the `size` bytes from `bytes`, or null:
// glibc's memrchr where there is one (other C libraries, Windows' among them,
// lack it), else a plain search from the end.
std::uint8_t const* findLast(std::uint8_t const* bytes, std::uint8_t byte, std::size_t size) {
#ifdef __GLIBC__
    return static_cast<std::uint8_t const*>(memrchr(bytes, byte, size));
#else
    for (std::size_t i = size; i > 0; --i)
        if (bytes[i - 1] == byte) return bytes + i - 1;
    return nullptr;
#endif
}

// Callers must clip.
inline void plot(FrameBuffer& page, long x, long y, std::uint8_t colour) {
    page.row(static_cast<int>(y))[static_cast<std::size_t>(x)] = colour;
}

inline void plotClipped(FrameBuffer& page, long x, long y, std::uint8_t colour) {
    if (onPage(x, y)) plot(page, x, y, colour);
}

}  // namespace

long steppedLine(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour) {
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    long const dx = x1 - x0;
    long const dy = y1 - y0;
    long const ady = dy < 0 ? -dy : dy;
    long const major = std::max(dx, ady);
    long const minor = std::min(dx, ady);
    page.markWritten(std::min(y0, y1), std::max(y0, y1));
    std::uint8_t* const px = page.pixels.data();
    std::ptrdiff_t at = y0 * kScreenWidth + x0;
    std::ptrdiff_t const row = dy < 0 ? -kScreenWidth : kScreenWidth;
    if (minor == 0) {
        // Along a row or a column (or a single point): the other coordinate stays.
        if (dy == 0) {
            std::memset(px + at, colour, static_cast<std::size_t>(major + 1));
        } else {
            for (long i = 0; i <= major; ++i, at += row) px[at] = colour;
        }
        return major + 1;
    }
    std::ptrdiff_t const alongMajor = dx >= ady ? 1 : row;
    std::ptrdiff_t const alongMinor = dx >= ady ? row : 1;
    // The offset floor((4*i*minor + 3*major) / (4*major)) without a division:
    // `rest` is that numerator less 4*major times the offset, so it starts at
    // 3*major, grows by 4*minor a step and, on reaching 4*major, gives it back
    // as one step of the other coordinate (at most one, as minor <= major).
    long const grow = 4 * minor;
    long const carry = 4 * major;
    long rest = 3 * major;
    for (long i = 0;; ++i) {
        px[at] = colour;
        if (i == major) break;
        at += alongMajor;
        rest += grow;
        if (rest >= carry) {
            rest -= carry;
            at += alongMinor;
        }
    }
    return major + 1;
}

bool clipLine(long& x0, long& y0, long& x1, long& y1) {
    // Both ends on the page: the line stays as it is, as the edges would leave it.
    if (onPage(x0, y0) && onPage(x1, y1)) return true;
    return clipLineToEdges(x0, y0, x1, y1);
}

bool clipLineToEdges(long& x0, long& y0, long& x1, long& y1) {
    long double const fx0 = x0, fy0 = y0;
    // Taken in the wide type: ends up to 2^30 apart either way would overflow a 32-bit long.
    long double const ddx = static_cast<long double>(x1) - fx0, ddy = static_cast<long double>(y1) - fy0;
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

long drawLine(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour) {
    if (!clipLine(x0, y0, x1, y1)) return 0;
    return steppedLine(page, x0, y0, x1, y1, colour);
}

long drawBox(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour) {
    return drawLine(page, x0, y0, x1, y0, colour) + drawLine(page, x1, y0, x1, y1, colour) +
           drawLine(page, x1, y1, x0, y1, colour) + drawLine(page, x0, y1, x0, y0, colour);
}

long fillBox(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour) {
    long pixels = 0;
    long const left = std::max(std::min(x0, x1), 0L), right = std::min(std::max(x0, x1), kScreenWidth - 1L);
    long const top = std::max(std::min(y0, y1), 0L), bottom = std::min(std::max(y0, y1), kScreenHeight - 1L);
    if (left <= right) page.markWritten(top, bottom);
    for (long y = top; y <= bottom && left <= right; ++y) {
        std::memset(page.row(static_cast<int>(y)).data() + left, colour, static_cast<std::size_t>(right - left + 1));
        pixels += right - left + 1;
    }
    return pixels;
}

std::optional<long> drawCircle(FrameBuffer& page, long cx, long cy, long radius, std::uint8_t colour,
                               CircleShape const& shape) {
    if (radius < 0 || radius > kLargestRadius || std::isnan(shape.aspect)) return std::nullopt;
    if ((shape.start && std::isnan(*shape.start)) || (shape.end && std::isnan(*shape.end))) return std::nullopt;
    long const r = radius;
    // A circle wholly off the page draws nothing.
    if (cx + r < 0 || cx - r >= kScreenWidth || cy + r < 0 || cy - r >= kScreenHeight) return std::nullopt;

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
        if (endPos < startPos) return pos >= startPos || pos <= endPos;
        return pos >= startPos && pos <= endPos;
    };

    long const x0 = cx, y0 = cy;
    // Every point lies within these offsets of the centre: a circle that keeps
    // them on the page needs no clipping point by point.
    long const reachX = scaleVertical ? r : scaled(r);
    long const reachY = scaleVertical ? scaled(r) : r;
    bool const inside = x0 - reachX >= 0 && x0 + reachX < kScreenWidth && y0 - reachY >= 0 &&
                        y0 + reachY < kScreenHeight;
    page.markWritten(y0 - reachY, y0 + reachY);
    // The circle loop, made once for each of: whole circle or arc, clipped
    // point by point or not. All points have one colour, so the order in which
    // they are set does not show.
    auto circleLoop = [&](auto arc, auto clip) {
        auto set = [&](long pos, long h, long v) {
            if constexpr (decltype(arc)::value) {
                if (!inArc(pos)) return;
            }
            if constexpr (decltype(clip)::value) plotClipped(page, x0 + h, y0 + v, colour);
            else plot(page, x0 + h, y0 + v, colour);
        };
        long a = 0, b = r, e = 1 - r;
        long steps = 0;
        for (;;) {
            ++steps;
            // The offsets (b, a) of octants 0, 3, 4, 7 and (a, b) of octants
            // 1, 2, 5, 6, one axis scaled; the screen's y grows downwards.
            long const hb = scaleVertical ? b : scaled(b), va = scaleVertical ? scaled(a) : a;
            long const ha = scaleVertical ? a : scaled(a), vb = scaleVertical ? scaled(b) : b;
            set(a, hb, -va);          // octant 0: right, rising
            set(2 * q - a, ha, -vb);  // octant 1
            set(2 * q + a, -ha, -vb); // octant 2
            set(4 * q - a, -hb, -va); // octant 3
            set(4 * q + a, -hb, va);  // octant 4
            set(6 * q - a, -ha, vb);  // octant 5
            set(6 * q + a, ha, vb);   // octant 6
            set(8 * q - a, hb, va);   // octant 7
            if (a >= b) break;
            if (e >= 0) {
                e += 2 - 2 * b;
                b -= 1;
            }
            e += 2 * a + 3;
            a += 1;
        }
        return steps;
    };
    std::true_type const yes;
    std::false_type const no;
    long steps = 0;
    if (isArc) steps = inside ? circleLoop(yes, no) : circleLoop(yes, yes);
    else steps = inside ? circleLoop(no, no) : circleLoop(no, yes);
    return steps;
}

std::optional<std::uint64_t> floodFill(FrameBuffer& page, long seedX, long seedY, std::uint8_t paintColour,
                                       std::uint8_t borderColour) {
    if (!onPage(seedX, seedY)) return std::nullopt;
    std::uint8_t* const px = page.pixels.data();
    if (page.at(static_cast<int>(seedX), static_cast<int>(seedY)) == borderColour) return std::nullopt;
    // The rows painted, marked once the fill is done.
    int paintedTop = kScreenHeight, paintedBottom = -1;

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
        std::uint8_t* row = page.row(y).data();
        auto const* before = findLast(row, borderColour, static_cast<std::size_t>(x));
        left = before == nullptr ? 0 : static_cast<int>(before - row) + 1;
        auto const* after = static_cast<std::uint8_t const*>(
            std::memchr(row + x, borderColour, static_cast<std::size_t>(kScreenWidth - x)));
        right = after == nullptr ? kScreenWidth - 1 : static_cast<int>(after - row) - 1;
        auto const length = static_cast<std::size_t>(right - left + 1);
        // A pixel not yet of the paint colour at x settles it without comparing the run.
        if (row[x] == paintColour && std::memcmp(row + left, paintRow.data(), length) == 0) return false;
        std::memset(row + left, paintColour, length);
        paintedTop = std::min(paintedTop, y);
        paintedBottom = std::max(paintedBottom, y);
        painted += length;
        return true;
    };
    auto searchRow = [&](Run const& from, int y, int first, int last) {
        if (y < 0 || y >= kScreenHeight) return;
        std::uint8_t const* row = page.row(y).data();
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
    // An open stretch of the page, whole rows without a border pixel, is
    // painted in one sweep rather than row by row: a row that covers the page's
    // width finds, in the next row, only the run of that whole row. The sweep
    // goes on from a whole row `y` in direction `dy`, a block of rows at a time:
    // one search for the border over the block, then one store over its rows
    // up to the first that is wholly of the paint colour already (that row's
    // painting would change nothing, so the fill stops there). The first row
    // with a border is searched as any other. Which runs a fill paints does
    // not depend on the order it comes to them, so the sweep paints the pixels
    // (and counts the work) that row by row would.
    auto allPaint = [&](int y) {
        std::uint8_t const* row = page.row(y).data();
        return row[0] == paintColour && row[kScreenWidth - 1] == paintColour &&
               std::memcmp(row, paintRow.data(), kScreenWidth) == 0;
    };
    auto sweep = [&](int y, int dy) {
        constexpr int kBlockRows = 64;
        int last = y;  // the last whole row painted
        for (;;) {
            int const first = last + dy;
            int const rows = dy > 0 ? std::min(kBlockRows, kScreenHeight - first) : std::min(kBlockRows, first + 1);
            if (rows <= 0) return;
            // The block's rows lie together in memory: from `low` up, `rows` rows.
            int const low = dy > 0 ? first : first - rows + 1;
            std::uint8_t* const block = px + low * kScreenWidth;
            std::size_t const bytes = static_cast<std::size_t>(rows) * kScreenWidth;
            int open = rows;  // rows from `first` onwards without a border pixel
            if (dy > 0) {
                if (auto const* hit = static_cast<std::uint8_t const*>(std::memchr(block, borderColour, bytes)))
                    open = static_cast<int>((hit - block) / kScreenWidth);
            } else {
                if (auto const* hit = findLast(block, borderColour, bytes))
                    open = rows - 1 - static_cast<int>((hit - block) / kScreenWidth);
            }
            int changed = 0;
            while (changed < open && !allPaint(first + changed * dy)) ++changed;
            if (changed > 0) {
                int const from = dy > 0 ? first : first - changed + 1;
                std::memset(px + from * kScreenWidth, paintColour, static_cast<std::size_t>(changed) * kScreenWidth);
                paintedTop = std::min(paintedTop, from);
                paintedBottom = std::max(paintedBottom, from + changed - 1);
                painted += static_cast<std::uint64_t>(changed) * kScreenWidth;
                last = first + (changed - 1) * dy;
            }
            if (changed < open) return;  // a row of the paint colour ends the sweep
            if (open < rows) {
                searchRow(Run{0, kScreenWidth - 1, last, dy, 0, kScreenWidth - 1}, last + dy, 0, kScreenWidth - 1);
                return;
            }
        }
    };
    auto isWhole = [](Run const& run) { return run.left == 0 && run.right == kScreenWidth - 1; };
    int left = 0, right = 0;
    int const seedRow = static_cast<int>(seedY);
    if (paintRun(static_cast<int>(seedX), seedRow, left, right)) pending.push_back({left, right, seedRow, 0, 0, -1});
    while (!pending.empty()) {
        Run const run = pending.back();
        pending.pop_back();
        if (run.dy == 0) {
            if (isWhole(run)) {
                sweep(run.y, -1);
                sweep(run.y, +1);
            } else {
                searchRow(run, run.y - 1, run.left, run.right);
                searchRow(run, run.y + 1, run.left, run.right);
            }
            continue;
        }
        if (isWhole(run)) sweep(run.y, run.dy);
        else searchRow(run, run.y + run.dy, run.left, run.right);
        // Back towards the finder's row, where this run overhangs the finder.
        searchRow(run, run.y - run.dy, run.left, std::min(run.right, run.fromLeft - 1));
        searchRow(run, run.y - run.dy, std::max(run.left, run.fromRight + 1), run.right);
    }
    page.markWritten(paintedTop, paintedBottom);
    return painted;
}

bool setPixel(FrameBuffer& page, long x, long y, std::uint8_t colour) {
    if (!onPage(x, y)) return false;
    page.markWritten(y, y);
    plot(page, x, y, colour);
    return true;
}

void drawGlyph(FrameBuffer& page, int x, int y, unsigned char code, std::uint8_t colour) {
    auto const& glyph = kGlyphs[code];
    page.markWritten(y, y + kGlyphHeight - 1);
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
        std::uint8_t* row = page.row(y + gy).data() + x;
        std::uint8_t const bits = glyph[static_cast<std::size_t>(gy)];
        for (int gx = 0; gx < 8; ++gx) row[gx] = (bits & (0x80 >> gx)) ? colour : 0;
    }
}

void scrollTextRow(FrameBuffer& page) {
    std::memmove(page.pixels.data(), page.pixels.data() + kScreenWidth * kGlyphHeight,
                 static_cast<std::size_t>(kScreenWidth * (kScreenHeight - kGlyphHeight)));
    std::memset(page.row(kScreenHeight - kGlyphHeight).data(), 0, static_cast<std::size_t>(kScreenWidth * kGlyphHeight));
    page.markAllWritten();
}

}  // namespace pl::raster
