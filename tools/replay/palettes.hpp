// palettes.hpp -- the colours a page is written in: the screen's own, or the
// print colours, on white paper.
//
// A printed page is a picture made from the lesson's page, never the page
// itself, so its colours may depend on what the page shows. One table cannot
// serve every page: the title's light-blue field is the menu's frames and the
// parabola's trace elsewhere, the firing range's cyan sky is the labels of the
// full statement, and white is the flag's stripe on the title but text and
// lines on every other page. So the print colours are chosen by the page's
// field, the colour that covers most of it:
//
//   black (every page but the title and the firing range): paper. Black is
//     white; every other colour is a darker shade of itself that reads on
//     white, text at 4.5:1 or more, lines at 3:1 or more; white is black.
//   light blue (the title picture): the sky prints pale blue, the fuselage
//     light grey, the windows pale yellow; the outline and the prompt dark
//     green; the flag keeps its white, blue and red stripes.
//   cyan (the firing range of the demonstration and of a try): the sky
//     prints pale cyan, the explosion pale red; the trail, the ground, the
//     cannon and the plane dark, and the text in dark shades on white.
//
// In each table, colours that touch on its pages differ by at least 5 in CIE
// lightness, so a black-and-white printer keeps them apart, and each page
// takes at most 15 % ink (the mean of 1 - L*/100). The 16 colours of a table
// all differ, so a picture's colours can be read back to colour numbers.
#pragma once

#include <array>

#include "backends/common/high_contrast.hpp"
#include "platform/frame_buffer.hpp"

namespace pl {

using Palette = std::array<Rgb, 16>;

// What a page is written in: the screen's colours, the print colours, or the
// high-contrast colours of the window and the web page.
enum class Colours { screen, print, contrast };

inline constexpr Palette kPrintOnPaper = {{
    {255, 255, 255}, {0, 0, 170},  {0, 85, 0},    {0, 110, 120},
    {190, 0, 0},     {160, 0, 160}, {120, 60, 0},  {90, 90, 90},
    {50, 50, 50},    {90, 130, 255}, {0, 140, 0},  {0, 110, 140},
    {220, 40, 40},   {170, 0, 170}, {135, 112, 0}, {0, 0, 0},
}};
inline constexpr Palette kPrintOnTitleSky = {{
    {255, 255, 255}, {30, 60, 200}, {0, 85, 0},    {0, 110, 120},
    {210, 40, 40},   {160, 0, 160}, {120, 60, 0},  {90, 90, 90},
    {200, 200, 200}, {220, 235, 255}, {0, 140, 0}, {0, 110, 140},
    {220, 40, 40},   {170, 0, 170}, {255, 235, 130}, {254, 254, 254},
}};
inline constexpr Palette kPrintOnRange = {{
    {255, 255, 255}, {0, 0, 170},   {0, 85, 0},    {215, 240, 240},
    {220, 45, 45},   {160, 0, 160}, {105, 55, 0},  {85, 85, 85},
    {25, 25, 25},    {90, 130, 255}, {0, 140, 0},  {0, 110, 140},
    {255, 195, 195}, {170, 0, 170}, {135, 112, 0}, {0, 0, 0},
}};

// The colour number that covers most of the page (the lower on a tie).
int fieldOf(FrameBuffer const& page);

// The colours `page` is written in.
Palette const& paletteFor(Colours colours, FrameBuffer const& page);

}  // namespace pl
