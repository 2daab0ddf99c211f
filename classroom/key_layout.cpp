// key_layout.cpp -- the on-screen keys' places and what a press means.
#include "classroom/key_layout.hpp"

#include <algorithm>

#include "platform/frame_buffer.hpp"

namespace pl {
namespace {

using Rect = KeysRoom;

// The cell sizes are what the room allows before the cap on a key's size, which place() applies.
// In a cramped room they can come out zero or negative, so gridIn tests them before it returns a
// grid.
struct Grid {
    int columns = 0, rows = 0, cellWidth = 0, cellHeight = 0;
};

// The grid of `n` cells of at least the least key in `room` that gives the
// largest keys; the speed pad three across, as a calculator's, where it fits.
std::optional<Grid> gridIn(Rect room, int n, int unit, bool pad) {
    int const least = kScreenKeyLeast * unit, gap = kScreenKeyGap * unit, inset = kScreenKeyMargin * unit;
    auto grid = [&](int columns) {
        // Rounded up, so that a part-filled last row counts: 7 keys in 3 columns take (7 + 2) / 3
        // = 3 rows.
        int const rows = (n + columns - 1) / columns;
        return Grid{columns, rows, (room.width - 2 * inset - (columns - 1) * gap) / columns,
                    (room.height - 2 * inset - (rows - 1) * gap) / rows};
    };
    auto fits = [&](Grid const& g) { return g.cellWidth >= least && g.cellHeight >= least; };
    // The pad stands three across even where another count would give larger keys; it goes through
    // the search below only when three do not fit. A room 200 wide at unit 1 just passes: (200 -
    // 16 - 16) / 3 = 56.
    if (pad && fits(grid(3))) return grid(3);
    std::optional<Grid> best;
    int bestSize = 0;
    for (int columns = 1; columns <= n; ++columns) {
        Grid const g = grid(columns);
        if (!fits(g)) continue;
        // A grid is judged by the shorter side of its key after the cap, so growth past the cap
        // wins nothing. Five keys in 300 x 1080 at unit 1 score 120 in one column (260 x 120) and
        // 120 in two (138 x 120); the strict comparison below keeps the first, with fewer columns.
        int const size = std::min(std::min(g.cellWidth, kScreenKeyLargestWide * unit),
                                  std::min(g.cellHeight, kScreenKeyLargestHigh * unit));
        if (!best || size > bestSize) {
            best = g;
            bestSize = size;
        }
    }
    return best;
}

// A box for each key, the grid centred in its room; none is a box of no key.
void place(std::vector<KeyBox>& boxes, Rect room, Grid grid, int unit, std::vector<std::optional<OfferedKey>> const& keys) {
    int const gap = kScreenKeyGap * unit;
    // The same cap by which gridIn judged the grid. What the cap leaves over widens the border
    // around the centred block, not the gaps between keys.
    int const w = std::min(grid.cellWidth, kScreenKeyLargestWide * unit);
    int const h = std::min(grid.cellHeight, kScreenKeyLargestHigh * unit);
    int const totalWidth = grid.columns * w + (grid.columns - 1) * gap;
    int const totalHeight = grid.rows * h + (grid.rows - 1) * gap;
    int const left = room.x + (room.width - totalWidth) / 2;
    int const top = room.y + (room.height - totalHeight) / 2;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int const column = static_cast<int>(i) % grid.columns;
        int const row = static_cast<int>(i) / grid.columns;
        // Rows fill from the left, so a short last row leaves its right end empty. An entry
        // without a key leaves the box as made here, and pointerHit takes such a box for the hide
        // box.
        KeyBox box{left + column * (w + gap), top + row * (h + gap), w, h, std::nullopt, true};
        if (keys[i]) {
            box.key = keys[i]->key;
            box.active = keys[i]->active;
        }
        boxes.push_back(box);
    }
}

// The offered keys, then `extra` boxes of no key.
std::vector<std::optional<OfferedKey>> withExtra(KeyOffer const& offer, int extra) {
    std::vector<std::optional<OfferedKey>> keys(offer.keys.begin(), offer.keys.end());
    for (int i = 0; i < extra; ++i) keys.emplace_back(std::nullopt);
    return keys;
}

}  // namespace

KeyOffer offerFor(WaitHint wait) {
    KeyOffer offer;
    // A key that does nothing now stays in the list, only marked, so it still takes up a cell of
    // the grid.
    for (ScreenKey const key : screenKeysFor(wait)) offer.keys.push_back({key, screenKeyActive(wait, key)});
    offer.pad = wait.kind == WaitKind::speedEntry;
    return offer;
}

KeyOffer withWindowKeys(KeyOffer offer, WaitHint wait, std::vector<ScreenKey> const& own) {
    if (wait.kind != WaitKind::menu && wait.kind != WaitKind::screenEnd) return offer;
    // Added at the end, so the lesson's keys stay first in the grid, and always active.
    for (ScreenKey const key : own) offer.keys.push_back({key, true});
    return offer;
}

TeacherCommand screenKeyCommand(ScreenKey key) {
    switch (key) {
    case ScreenKey::tries: return TeacherCommand::toggleTries;
    case ScreenKey::readouts: return TeacherCommand::toggleReadouts;
    case ScreenKey::restoreTries: return TeacherCommand::restoreTries;
    default: return TeacherCommand::none;
    }
}

std::vector<KeyBox> layoutKeysIn(KeysRoom const& room, KeyOffer const& offer, int unit, int extra) {
    unit = std::max(1, unit);
    std::vector<std::optional<OfferedKey>> const keys = withExtra(offer, extra);
    std::vector<KeyBox> boxes;
    // An empty list must stop here: for a pad, gridIn would count (0 + 2) / 3 = 0 rows and divide
    // by that. A bar without width or height is ordinary, wherever the picture reaches that edge
    // of the output.
    if (keys.empty() || room.width <= 0 || room.height <= 0) return boxes;
    if (auto const grid = gridIn(room, static_cast<int>(keys.size()), unit, offer.pad))
        place(boxes, room, *grid, unit, keys);
    return boxes;
}

KeysLayout layoutKeys(int width, int height, PictureBox const& fit, KeyOffer const& offer, int unit, bool hideBox) {
    KeysLayout layout;
    // Needed here as well as in layoutKeysIn, because the strip does its own arithmetic: at unit 0
    // it would divide by least + gap = 0.
    unit = std::max(1, unit);
    // Tested before the hide box is counted, so that box never stands alone.
    if (offer.keys.empty()) return layout;
    // The bars the picture leaves: beside it, then below, above, to its left.
    Rect const bars[] = {
        {fit.x + fit.width, 0, width - fit.x - fit.width, height},
        {0, fit.y + fit.height, width, height - fit.y - fit.height},
        {0, 0, width, fit.y},
        {0, 0, fit.x, height},
    };
    int const extra = hideBox ? 1 : 0;
    // The first bar that holds all the keys wins, even if a later one would give larger keys.
    for (Rect const& bar : bars) {
        layout.boxes = layoutKeysIn(bar, offer, unit, extra);
        layout.room = bar;
        if (!layout.boxes.empty()) return layout;
    }
    // No bar has room: a strip over the picture's bottom edge, as low as the
    // keys allow, its rows as even as they go.
    layout.strip = true;
    int const least = kScreenKeyLeast * unit, gap = kScreenKeyGap * unit, inset = kScreenKeyMargin * unit;
    std::vector<std::optional<OfferedKey>> const keys = withExtra(offer, extra);
    int const n = static_cast<int>(keys.size());
    // The most least-sized keys that fit in one row; the added gap makes up for the last key
    // having none after it. For 10 keys on a picture 640 wide at unit 1 this is 632 / 64 = 9, so 2
    // rows, then 5 columns: 5 and 5 rather than 9 and 1. The upper bound n is at least 1, as clamp
    // requires, since an empty offer has already returned.
    int const most = std::clamp((fit.width - 2 * inset + gap) / (least + gap), 1, n);
    int const rows = (n + most - 1) / most;
    int const columns = (n + rows - 1) / rows;
    int const stripHeight = rows * least + (rows - 1) * gap + 2 * inset;
    layout.room = {fit.x, fit.y + fit.height - stripHeight, fit.width, stripHeight};
    // The height stays at the least, to cover little of the picture, while the width shares out
    // the row: (640 - 16 - 32) / 5 = 118 in the example above.
    Grid grid{columns, rows, (fit.width - 2 * inset - (columns - 1) * gap) / columns, least};
    place(layout.boxes, layout.room, grid, unit, keys);
    return layout;
}

PointerHit pointerHit(KeysLayout const& layout, bool keysShown, PictureBox const& fit, int x, int y) {
    PointerHit hit;
    // Keys come before the page because the strip lies over the picture. Hidden keys are passed
    // over, so a press where they stood reaches the page.
    if (keysShown) {
        for (KeyBox const& box : layout.boxes) {
            if (!box.contains(x, y)) continue;
            if (!box.key) {
                hit.kind = PointerHit::Kind::hide;
            } else {
                // A dimmed key is a hit too, so the press does not fall through to the page
                // beneath it.
                hit.kind = PointerHit::Kind::key;
                hit.key = *box.key;
            }
            return hit;
        }
    }
    // The right and bottom edges are outside, as in KeyBox::contains, which keeps the scaled tap
    // below the screen's size. The test for an empty picture also guards the divisions below.
    if (fit.width <= 0 || fit.height <= 0 || x < fit.x || y < fit.y || x >= fit.x + fit.width ||
        y >= fit.y + fit.height)
        return hit;
    hit.kind = PointerHit::Kind::page;
    // Multiplied before dividing to keep precision, and in long long so that the product cannot
    // overflow an int.
    hit.tap.x = static_cast<int>(static_cast<long long>(x - fit.x) * kScreenWidth / fit.width);
    hit.tap.y = static_cast<int>(static_cast<long long>(y - fit.y) * kScreenHeight / fit.height);
    return hit;
}

PointerOutcome pointerAt(KeysLayout const& layout, bool keysShown, PictureBox const& fit, WaitHint wait, int x, int y) {
    PointerHit const hit = pointerHit(layout, keysShown, fit, x, y);
    PointerOutcome outcome;
    switch (hit.kind) {
    case PointerHit::Kind::nothing: break;
    case PointerHit::Kind::hide: outcome.hide = true; break;
    // The key's codes depend on the wait given here, not only on the key. Commands for the teacher
    // are not looked up here; screenKeyCommand gives those.
    case PointerHit::Kind::key: outcome.keys = keysForScreenKey(wait, hit.key); break;
    case PointerHit::Kind::page: outcome.keys = keysForTap(wait, hit.tap); break;
    }
    return outcome;
}

}  // namespace pl
