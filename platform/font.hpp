// font.hpp -- the 256 glyphs of code page 866, 8x16, embedded at build time
// from the VGA-style console font (see tools/fontgen/fontgen.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace pl {

inline constexpr int kGlyphHeight = 16;
// One byte per glyph row, the leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;
extern const std::array<Glyph, 256> kGlyphs;

}  // namespace pl
