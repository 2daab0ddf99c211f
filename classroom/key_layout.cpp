// key_layout.cpp -- the on-screen keys' layout and what a press means.
#include "classroom/key_layout.hpp"

#include <algorithm>

#include "platform/frame_buffer.hpp"

namespace pl {
namespace {

// In desktop pixels; keys grow to fill their room up to the largest.
constexpr int kKey = kScreenKeyLeast;
constexpr int kGap = kScreenKeyGap;
constexpr int kPad = kScreenKeyMargin;
constexpr int kLargestWide = 260;
constexpr int kLargestHigh = 120;

using Rect = KeysRoom;

struct Grid {
    int columns = 0, rows = 0, cellWidth = 0, cellHeight = 0;
};

// The grid of `n` cells of at least `least` pixels in `room` that gives the
// largest keys; the speed pad three across, as a calculator's, where it fits.
std::optional<Grid> gridIn(Rect room, int n, int unit, bool pad) {
    int const least = kKey * unit, gap = kGap * unit, inset = kPad * unit;
    auto grid = [&](int columns) {
        int const rows = (n + columns - 1) / columns;
        return Grid{columns, rows, (room.width - 2 * inset - (columns - 1) * gap) / columns,
                    (room.height - 2 * inset - (rows - 1) * gap) / rows};
    };
    auto fits = [&](Grid const& g) { return g.cellWidth >= least && g.cellHeight >= least; };
    if (pad && fits(grid(3))) return grid(3);
    std::optional<Grid> best;
    int bestSize = 0;
    for (int columns = 1; columns <= n; ++columns) {
        Grid const g = grid(columns);
        if (!fits(g)) continue;
        int const size = std::min(std::min(g.cellWidth, kLargestWide * unit), std::min(g.cellHeight, kLargestHigh * unit));
        if (!best || size > bestSize) {
            best = g;
            bestSize = size;
        }
    }
    return best;
}

void place(KeysLayout& layout, Rect room, Grid grid, int unit, std::vector<std::optional<ScreenKey>> const& keys,
           WaitHint wait) {
    int const gap = kGap * unit;
    int const w = std::min(grid.cellWidth, kLargestWide * unit);
    int const h = std::min(grid.cellHeight, kLargestHigh * unit);
    int const totalWidth = grid.columns * w + (grid.columns - 1) * gap;
    int const totalHeight = grid.rows * h + (grid.rows - 1) * gap;
    int const left = room.x + (room.width - totalWidth) / 2;
    int const top = room.y + (room.height - totalHeight) / 2;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int const column = static_cast<int>(i) % grid.columns;
        int const row = static_cast<int>(i) / grid.columns;
        KeyBox box{left + column * (w + gap), top + row * (h + gap), w, h, keys[i], true};
        if (keys[i]) box.active = screenKeyActive(wait, *keys[i]);
        layout.boxes.push_back(box);
    }
}

}  // namespace

KeysLayout layoutKeys(int width, int height, PictureBox const& fit, WaitHint wait, int unit, bool hideBox) {
    KeysLayout layout;
    unit = std::max(1, unit);
    std::vector<std::optional<ScreenKey>> keys;
    for (ScreenKey const key : screenKeysFor(wait)) keys.emplace_back(key);
    if (keys.empty()) return layout;
    bool const pad = wait.kind == WaitKind::speedEntry;
    // The bars the picture leaves: beside it, then below, above, to its left.
    Rect const bars[] = {
        {fit.x + fit.width, 0, width - fit.x - fit.width, height},
        {0, fit.y + fit.height, width, height - fit.y - fit.height},
        {0, 0, width, fit.y},
        {0, 0, fit.x, height},
    };
    auto withHide = keys;
    if (hideBox) withHide.emplace_back(std::nullopt);
    for (Rect const& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        if (auto const grid = gridIn(bar, static_cast<int>(withHide.size()), unit, pad)) {
            place(layout, bar, *grid, unit, withHide, wait);
            return layout;
        }
    }
    // No bar has room: a strip over the picture's bottom edge, as low as the keys allow.
    layout.strip = true;
    int const least = kKey * unit, gap = kGap * unit, inset = kPad * unit;
    int const n = static_cast<int>(keys.size());
    int const columns = std::clamp((fit.width - 2 * inset + gap) / (least + gap), 1, n);
    int const rows = (n + columns - 1) / columns;
    int const stripHeight = rows * least + (rows - 1) * gap + 2 * inset;
    Rect const strip{fit.x, fit.y + fit.height - stripHeight, fit.width, stripHeight};
    Grid grid{columns, rows, (fit.width - 2 * inset - (columns - 1) * gap) / columns, least};
    place(layout, strip, grid, unit, keys, wait);
    return layout;
}

std::vector<KeyBox> layoutKeysIn(KeysRoom const& room, WaitHint wait, int unit, int extra) {
    unit = std::max(1, unit);
    std::vector<std::optional<ScreenKey>> keys;
    for (ScreenKey const key : screenKeysFor(wait)) keys.emplace_back(key);
    for (int i = 0; i < extra; ++i) keys.emplace_back(std::nullopt);
    KeysLayout layout;
    if (keys.empty() || room.width <= 0 || room.height <= 0) return {};
    if (auto const grid = gridIn(room, static_cast<int>(keys.size()), unit, wait.kind == WaitKind::speedEntry))
        place(layout, room, *grid, unit, keys, wait);
    return layout.boxes;
}

PointerOutcome pointerAt(KeysLayout const& layout, bool keysShown, PictureBox const& fit, WaitHint wait, int x, int y) {
    PointerOutcome outcome;
    if (keysShown) {
        for (KeyBox const& box : layout.boxes) {
            if (!box.contains(x, y)) continue;
            if (!box.key) outcome.hide = true;
            else outcome.keys = keysForScreenKey(wait, *box.key);
            return outcome;
        }
    }
    if (fit.width <= 0 || fit.height <= 0 || x < fit.x || y < fit.y || x >= fit.x + fit.width ||
        y >= fit.y + fit.height)
        return outcome;
    int const px = static_cast<int>(static_cast<long long>(x - fit.x) * kScreenWidth / fit.width);
    int const py = static_cast<int>(static_cast<long long>(y - fit.y) * kScreenHeight / fit.height);
    outcome.keys = keysForTap(wait, PageTap{px, py});
    return outcome;
}

}  // namespace pl
