// key_layout.hpp -- where the on-screen keys stand, for every back end that
// shows them, and what a press at a point of the output means.
//
// The keys' sizes are set once here (kKeySizes): a finger needs 48 desktop
// pixels, so no key is smaller than 56 with 8 between keys and 8 around them;
// keys grow to fill their room up to 260 x 120. In its room the keys form the
// grid that gives the largest keys, the speed pad three across as a
// calculator's where that fits (keyGrid).
//
// The window leaves the picture as it is and puts the keys in a black bar
// beside it (else below, above, to its left) where a bar has room, else in a
// strip over the picture's bottom edge (layoutKeys, whole output pixels). The
// web page makes room: on a wide stage the picture keeps its full height and
// the keys stand in the bar beside it, on a 4:3 or narrow one the picture
// shrinks above a band that holds the whole pad (placeOnPage, CSS pixels).
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "classroom/tap_rule.hpp"
#include "platform/key_code.hpp"

namespace pl {

// The keys' sizes, in desktop (or CSS) pixels.
struct KeySizes {
    int least = 56;         // the smallest key across and high
    int gap = 8;            // between two keys
    int inset = 8;          // between the keys and their room's edge
    int largestWide = 260;  // keys grow up to this
    int largestHigh = 120;
};
inline constexpr KeySizes kKeySizes{};

// What a wait offers: its keys, in the order they stand, and whether they are
// the speed pad (three across where that fits).
struct OfferedKey {
    ScreenKey key;
    bool active = true;  // does something now; else shown dimmed
    bool operator==(OfferedKey const&) const = default;
};
struct KeyOffer {
    std::vector<OfferedKey> keys;
    bool pad = false;
    bool operator==(KeyOffer const&) const = default;
};
// The keys of the wait alone, by the tap rule (Classroom::offer adds the next try's).
KeyOffer offerFor(WaitHint wait);

// The grid of `count` keys in a room: columns and rows, and each cell's size.
template <typename Number>
struct KeyGrid {
    int columns = 0, rows = 0;
    Number cellWidth = 0, cellHeight = 0;
};

// The grid of `count` cells in a room of `width` x `height` that gives the
// largest keys (a cell's key is the cell up to the largest key): the pad
// three across where its cells are at least `least`. With `mustFit` only
// grids whose cells are that large count, and there may be none; without, the
// best of all is taken. `Number` is int for whole pixels (the window: cells
// rounded down), double for CSS pixels (the page).
template <typename Number>
std::optional<KeyGrid<Number>> keyGrid(Number width, Number height, int count, bool pad, Number scale, bool mustFit) {
    Number const least = kKeySizes.least * scale, gap = kKeySizes.gap * scale, inset = kKeySizes.inset * scale;
    Number const wide = kKeySizes.largestWide * scale, high = kKeySizes.largestHigh * scale;
    auto grid = [&](int columns) {
        int const rows = (count + columns - 1) / columns;
        return KeyGrid<Number>{columns, rows, (width - 2 * inset - (columns - 1) * gap) / columns,
                               (height - 2 * inset - (rows - 1) * gap) / rows};
    };
    auto fits = [&](KeyGrid<Number> const& g) { return g.cellWidth >= least && g.cellHeight >= least; };
    if (pad && fits(grid(3))) return grid(3);
    std::optional<KeyGrid<Number>> best;
    Number bestSize = 0;
    for (int columns = 1; columns <= count; ++columns) {
        KeyGrid<Number> const g = grid(columns);
        if (mustFit && !fits(g)) continue;
        Number const size = std::min(std::min(g.cellWidth, wide), std::min(g.cellHeight, high));
        if (!best || size > bestSize) {
            best = g;
            bestSize = size;
        }
    }
    return best;
}

// --- The window ---------------------------------------------------------------

// The picture's place in the output: its top left corner and its size in
// output pixels.
struct PictureBox {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

struct KeyBox {
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<ScreenKey> key;  // none: the window's own "hide the keys" box
    bool active = true;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct KeysLayout {
    std::vector<KeyBox> boxes;
    bool strip = false;  // over the picture's bottom edge: no bar had room
};

// The boxes of the offered keys in an output of `width` x `height` pixels with
// the picture at `fit`; `unit` is output pixels per desktop pixel (HiDPI).
// Every box is at least 48 desktop pixels across and high; in a bar none
// touches the picture. `hideBox` adds the window's box that hides the keys.
KeysLayout layoutKeys(int width, int height, PictureBox const& fit, KeyOffer const& offer, int unit, bool hideBox);
inline KeysLayout layoutKeys(int width, int height, PictureBox const& fit, WaitHint wait, int unit, bool hideBox) {
    return layoutKeys(width, height, fit, offerFor(wait), unit, hideBox);
}

// What a pointer pressed at output pixel (x, y) lands on: a key, the hide
// box, the page (in page pixels), or nothing.
struct PointerHit {
    enum class Kind { nothing, key, hide, page };
    Kind kind = Kind::nothing;
    ScreenKey key = ScreenKey::next;  // for a key
    PageTap tap{0, 0};                // for the page
};
PointerHit pointerHit(KeysLayout const& layout, bool keysShown, PictureBox const& fit, int x, int y);

// The same, as the keys the tap rule gives for it at `wait` (a key's own, or
// a tap on the page's) and whether the keys are to be hidden.
struct PointerOutcome {
    std::vector<KeyCode> keys;  // to queue
    bool hide = false;          // the keys are to be hidden
};
PointerOutcome pointerAt(KeysLayout const& layout, bool keysShown, PictureBox const& fit, WaitHint wait, int x, int y);

// --- The web page -------------------------------------------------------------

struct StageRect {
    double left = 0, top = 0, width = 0, height = 0;
};
struct PagePlacement {
    StageRect picture;              // the canvas
    std::optional<StageRect> keys;  // the keys' panel, when they are shown
};
// Where the picture and the keys' panel go in a stage of `width` x `height`
// CSS pixels; they never overlap. `pixelRatio` is device pixels per CSS
// pixel: the picture's corner stands on a whole device pixel, so that a whole
// factor stays crisp.
PagePlacement placeOnPage(double width, double height, bool keysShown, double pixelRatio);
// The grid of `count` keys in the page's panel (placeOnPage's `keys`), in CSS
// pixels; each key is the cell up to the largest key.
KeyGrid<double> pageKeyGrid(StageRect const& panel, int count, bool pad);

}  // namespace pl
