// picture_fit.hpp -- where the 640x480 page stands in a window or on a screen
// of any size, and which parts of the scaled picture a change of page rows
// touches. Pure arithmetic: nothing here needs a window.
//
// Filling (the default), the picture takes the largest 4:3 area that fits,
// centred on black. It is drawn "sharp": the page is first enlarged by the
// whole-number factor at or above that area with nearest-neighbour (every page
// pixel becomes a block of equal size), then reduced to the area with linear
// filtering, so that no pixel column is wider than its neighbour by a whole
// screen pixel and only the blocks' edges are blended. Where the area is an
// exact multiple of the page, the first step alone gives it: the picture is
// then exactly nearest-neighbour. With whole-number scaling only, the picture
// is the page at the largest whole factor that fits (smaller than the page
// only when even the page itself does not fit, and then filled).
#pragma once

#include <optional>
#include <vector>

#include "backends/common/shown_page.hpp"
#include "classroom/key_layout.hpp"

namespace pl::sdl {

enum class ScaleMode { fill, whole };

// The picture's corner and size in the output (PictureBox), and how it is scaled.
struct PictureFit : PictureBox {
    int factor = 1;             // the whole-number enlargement before any reduction
    // The picture is the page enlarged by `factor` and nothing else.
    bool exact() const;
    // Size of the enlarged page.
    int enlargedWidth() const;
    int enlargedHeight() const;
};

PictureFit fitPicture(int outputWidth, int outputHeight, ScaleMode mode);

// The runs of changed rows as the enlarged page's rows (`enlarged`) and the
// picture's rows (`picture`) that must be drawn again from them. Picture rows
// are taken in whole periods of the reduction (a period of picture rows comes
// from a whole number of enlarged rows), so that a linear reduction of one run
// reads only enlarged rows of that run and gives exactly the rows a reduction
// of the whole picture would give.
struct Redraw {
    std::vector<RowSpan> enlarged;
    std::vector<RowSpan> picture;
};
Redraw redrawFor(PictureFit const& fit, std::vector<RowSpan> const& pageRows);

// Across, the picture is reduced in chunks of whole periods, each on its own
// from its own enlarged columns, from the picture's left edge on: the last
// chunk may be narrower. So a chunk comes out the same whichever other chunks
// are drawn with it, and a change of a few page columns redraws only the
// chunks their enlarged columns fall in.
struct ColumnChunks {
    int picture = 0;   // picture columns of a chunk
    int enlarged = 0;  // the enlarged columns it is reduced from
    int count = 0;     // chunks across the picture
};
ColumnChunks columnChunks(PictureFit const& fit);
// The chunks [first, first + count) that page columns [left, right] reach.
RowSpan chunksFor(PictureFit const& fit, ColumnChunks const& chunks, int left, int right);
// The enlarged rows a run of whole periods of picture rows is reduced from.
RowSpan reducedFrom(PictureFit const& fit, RowSpan pictureRows);

// Where the readouts in metres stand (classroom/readouts_panel.hpp), never on
// the picture where a bar has room: the bar left of the picture (the on-screen
// keys take the one on its right) when it holds kReadoutsColumns cells, else
// the bar above it (the keys take the one below) when it holds kReadoutsRows
// lines, else a strip over the picture's bottom edge, as wide as the picture,
// so that keys in a bar beside it or below it stay clear. No room the keys
// stand in (`keys`, when they are shown) is taken: over a strip of keys the
// readouts stand on top of it. The cells are `factor` output pixels a page
// pixel: the picture's own whole factor at or above its scale where the room
// takes it, down to 1; a strip's as large as lets the numbers stand two to a line.
inline constexpr int kReadoutsColumns = 36;  // the widest line of numbers
inline constexpr int kReadoutsRows = 10;
inline constexpr int kReadoutsStripColumns = 2 * kReadoutsColumns + 3;  // two numbers and the blanks between
struct ReadoutsRoom {
    int x = 0, y = 0, width = 0, height = 0;  // in output pixels
    int factor = 1;
    bool strip = false;
    int columns() const;  // text cells across, inside the box's frame
    int rows() const;     // lines of text
};
ReadoutsRoom readoutsRoom(int outputWidth, int outputHeight, PictureFit const& fit,
                          std::optional<KeysRoom> const& keys = std::nullopt);

}  // namespace pl::sdl
