// high_contrast.hpp -- the lesson's high-contrast colours, a choice of the
// student or the teacher in the window (--contrast), the web page and the
// replay tool (--palette contrast). The page's colour numbers stay as they
// are; only the colours they are shown in change.
//
// One table serves every page, so the window and the page need not look at
// what a page shows. Text always stands on black cells, so every colour but
// black is at least 4.5:1 against black. The firing range's sky (colour 3) is
// the one bright field: everything drawn on it (the ground and the cannon, the
// shell and its trail, the plane, the explosion, the v of the typed speed:
// colours 4, 6, 7, 8, 12 and 13) is in colours of relative luminance from
// 0.175 to 0.25, which stand at least 3:1 against the sky and still 4.5:1
// against black where the same colours print text. The
// colours differ from one another, so a picture's colours read back to
// colour numbers.
#pragma once

#include <array>

#include "platform/frame_buffer.hpp"

namespace pl {

inline constexpr std::array<Rgb, 16> kHighContrastPalette = {{
    {0, 0, 0},       {110, 130, 255}, {0, 185, 0},     {170, 255, 255},
    {235, 45, 45},   {190, 110, 255}, {195, 95, 0},    {130, 130, 130},
    {120, 120, 120}, {120, 160, 255}, {90, 255, 90},   {0, 230, 230},
    {235, 55, 110},  {220, 65, 220},  {255, 255, 60},  {255, 255, 255},
}};

// The colours a page is shown in.
inline constexpr std::array<Rgb, 16> const& shownPalette(bool highContrast) {
    return highContrast ? kHighContrastPalette : kPalette;
}

}  // namespace pl
