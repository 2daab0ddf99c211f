// raster.hpp -- the shapes, painted straight into a page: pure functions over a
// FrameBuffer, knowing nothing of program time, colours in force or observers.
// GraphicsScreen wraps each in its service call.
//
// Coordinates are whole pixels, already rounded; every function clips to the
// page itself, so any coordinates are safe. Colours are 0-15. Each returns the
// work it did, as the service's cost counts it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/drawing_types.hpp"
#include "platform/frame_buffer.hpp"

namespace pl::raster {

// The line between two points: from the end with the smaller x, step
// i = 0..M along the larger extent M moves the other coordinate
// floor(i*m/M + 3/4) towards the far end (m the smaller extent). Ends off the
// page first move along the line to its edge. Gives the pixels painted.
long drawLine(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour);
// Moves the ends of a line onto the page along the line: the coordinate that
// reaches an edge lies on it, the other goes to the nearest integer. False
// when the line misses the page. Ends already on the page stay as they are;
// clipLineToEdges works them out from the edges whatever they are.
bool clipLine(long& x0, long& y0, long& x1, long& y1);
bool clipLineToEdges(long& x0, long& y0, long& x1, long& y1);
// drawLine's stepping between two points on the page (callers clip).
long steppedLine(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour);
// The four sides of the box with corners (x0, y0) and (x1, y1), each a line.
long drawBox(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour);
// Every pixel of the box, corners included.
long fillBox(FrameBuffer& page, long x0, long y0, long x1, long y1, std::uint8_t colour);

// The circle, arc or ellipse of `shape` about (cx, cy). Gives the steps of the
// circle loop, or nullopt when the call draws nothing: a negative or enormous
// radius, a NaN aspect or angle, or a circle wholly off the page.
std::optional<long> drawCircle(FrameBuffer& page, long cx, long cy, long radius, std::uint8_t colour,
                               CircleShape const& shape);

// Paints outwards from the seed with `paint` up to pixels of `border`. Gives
// the pixels painted (repainted ones included), or nullopt when the seed is
// off the page or on the border.
std::optional<std::uint64_t> floodFill(FrameBuffer& page, long x, long y, std::uint8_t paint, std::uint8_t border);

// False when the point is off the page.
bool setPixel(FrameBuffer& page, long x, long y, std::uint8_t colour);

// Paints the 8x16 cell whose top left is (x, y): the CP866 character's glyph
// in `colour`, the rest 0. Callers keep the cell on the page.
void drawGlyph(FrameBuffer& page, int x, int y, unsigned char code, std::uint8_t colour);
// Moves the page up by one text row; the bottom row becomes 0.
void scrollTextRow(FrameBuffer& page);

}  // namespace pl::raster
