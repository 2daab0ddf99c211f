// badge.cpp -- words drawn in the lesson's font for the window's overlays.
#include "backends/window/badge.hpp"

#include <algorithm>

#include "platform/cp866.hpp"
#include "platform/font.hpp"

namespace pl::sdl {
namespace {

constexpr int kCellWidth = 8;
constexpr int kPadding = 4;  // paper around the text, in page pixels

// The multiplication sign, which code page 866 lacks, in the font's style.
constexpr Glyph kTimesGlyph = {0, 0, 0, 0, 0, 0x66, 0x3C, 0x18, 0x3C, 0x66, 0, 0, 0, 0, 0, 0};
// The superscript two of m/s², which it lacks too.
constexpr Glyph kSquaredGlyph = {0, 0x38, 0x44, 0x04, 0x08, 0x10, 0x20, 0x7C, 0, 0, 0, 0, 0, 0, 0, 0};
// The pointers of the experiment's keys "◄" and "►": the console font leaves
// their cells of code page 866 blank.
constexpr Glyph kLeftGlyph = {0, 0, 0, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0x7E, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0, 0};
constexpr Glyph kRightGlyph = {0, 0, 0, 0x40, 0x60, 0x70, 0x78, 0x7C, 0x7E, 0x7C, 0x78, 0x70, 0x60, 0x40, 0, 0};

Glyph const& glyphOf(char32_t c) {
    if (c == U'×') return kTimesGlyph;
    if (c == U'²') return kSquaredGlyph;
    if (c == U'◄') return kLeftGlyph;
    if (c == U'►') return kRightGlyph;
    int const code = unicodeToCp866(c);
    return kGlyphs[static_cast<std::size_t>(code < 0 ? '?' : code)];
}

}  // namespace

BadgeImage drawBadge(std::u32string const& text, std::uint8_t ink, std::uint8_t paper, std::uint8_t frame) {
    if (text.empty()) return {};
    return drawTextBox({text}, ink, paper, frame);
}

BadgeImage drawTextBox(std::vector<std::u32string> const& lines, std::uint8_t ink, std::uint8_t paper,
                       std::uint8_t frame) {
    BadgeImage badge;
    std::size_t columns = 0;
    for (std::u32string const& line : lines) columns = std::max(columns, line.size());
    if (lines.empty() || columns == 0) return badge;
    badge.width = static_cast<int>(columns) * kCellWidth + 2 * kPadding;
    badge.height = static_cast<int>(lines.size()) * kGlyphHeight + 2 * kPadding;
    badge.pixels.assign(static_cast<std::size_t>(badge.width * badge.height), paper);
    for (int x = 0; x < badge.width; ++x) {
        badge.pixels[static_cast<std::size_t>(x)] = frame;
        badge.pixels[static_cast<std::size_t>((badge.height - 1) * badge.width + x)] = frame;
    }
    for (int y = 0; y < badge.height; ++y) {
        badge.pixels[static_cast<std::size_t>(y * badge.width)] = frame;
        badge.pixels[static_cast<std::size_t>(y * badge.width + badge.width - 1)] = frame;
    }
    for (std::size_t line = 0; line < lines.size(); ++line) {
        int const top = kPadding + static_cast<int>(line) * kGlyphHeight;
        for (std::size_t i = 0; i < lines[line].size(); ++i) {
            Glyph const& glyph = glyphOf(lines[line][i]);
            int const left = kPadding + static_cast<int>(i) * kCellWidth;
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kCellWidth; ++col)
                    if (glyph[static_cast<std::size_t>(row)] & (0x80 >> col))
                        badge.pixels[static_cast<std::size_t>((top + row) * badge.width + left + col)] = ink;
        }
    }
    return badge;
}

}  // namespace pl::sdl
