// font.cpp -- the embedded glyph table; its data is generated while building.
#include "platform/font.hpp"

namespace pl {

const std::array<Glyph, 256> kGlyphs = {{
#include "cp866_glyphs.inc"
}};

}  // namespace pl
