// palettes.cpp -- the print colours chosen by the page's field.
#include "tools/replay/palettes.hpp"

namespace pl {

// Counts the pixels of each colour, then scans upwards. The mask keeps every index below 16, the
// strict comparison leaves a tie with the lower number, and a page without pixels gives 0.
int fieldOf(FrameBuffer const& page) {
    std::array<std::size_t, 16> count{};
    for (std::uint8_t v : page.pixels) ++count[v & 15];
    int field = 0;
    for (int c = 1; c < 16; ++c)
        if (count[static_cast<std::size_t>(c)] > count[static_cast<std::size_t>(field)]) field = c;
    return field;
}

Palette const& paletteFor(Colours colours, FrameBuffer const& page) {
    if (colours == Colours::screen) return kPalette;
    if (colours == Colours::contrast) return kHighContrastPalette;
    // Only the print colours get here, so the pixels are counted for them alone.
    switch (fieldOf(page)) {
        case 9: return kPrintOnTitleSky;
        case 3: return kPrintOnRange;
        default: return kPrintOnPaper;
    }
}

}  // namespace pl
