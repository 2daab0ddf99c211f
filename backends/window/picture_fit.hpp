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

// The linear reduction of the enlarged page, read straight from the page: a
// picture column (or row) i samples the enlarged page at
// (i + 0.5) * enlarged / picture - 0.5, between two enlarged columns. Where
// both lie in one page pixel's block it is that page pixel; where two blocks
// meet, the two page pixels mixed by how far the point lies towards the
// second. So each picture pixel is one page pixel, or a mix of two across
// and two down, and depends on no other: drawing only the pixels that read a
// change gives exactly the pixels drawing the whole picture would give.
struct ReductionTap {
    int first = 0;   // the page column (row) read
    int weight = 0;  // of the page column (row) after it, in 256ths; 0 where only `first` is read
    bool operator==(ReductionTap const&) const = default;
};
// The taps of the `pictureSize` picture columns (rows) of a page `pageSize`
// pixels across (down), enlarged `factor` times.
std::vector<ReductionTap> reductionTaps(int pictureSize, int factor, int pageSize);
// The picture columns (rows) whose taps read any of page columns (rows) [from, to].
RowSpan tapsReading(std::vector<ReductionTap> const& taps, int from, int to);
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
