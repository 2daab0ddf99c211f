// key_layout.cpp -- the on-screen keys' places in the window and in the page,
// and what a press in the window means.
#include "classroom/key_layout.hpp"

#include <cmath>

#include "platform/frame_buffer.hpp"

namespace pl {
namespace {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The most keys a wait offers: the speed pad's ten digits, point and Enter.
std::size_t padKeyCount() { return screenKeysFor(WaitHint::speedEntry(0)).size(); }

// A box for each key, the grid centred in its room; `none` is the hide box.
void place(KeysLayout& layout, Rect room, KeyGrid<int> grid, int unit, std::vector<std::optional<OfferedKey>> const& keys) {
    int const gap = kKeySizes.gap * unit;
    int const w = std::min(grid.cellWidth, kKeySizes.largestWide * unit);
    int const h = std::min(grid.cellHeight, kKeySizes.largestHigh * unit);
    int const totalWidth = grid.columns * w + (grid.columns - 1) * gap;
    int const totalHeight = grid.rows * h + (grid.rows - 1) * gap;
    int const left = room.x + (room.width - totalWidth) / 2;
    int const top = room.y + (room.height - totalHeight) / 2;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int const column = static_cast<int>(i) % grid.columns;
        int const row = static_cast<int>(i) / grid.columns;
        KeyBox box{left + column * (w + gap), top + row * (h + gap), w, h, std::nullopt, true};
        if (keys[i]) {
            box.key = keys[i]->key;
            box.active = keys[i]->active;
        }
        layout.boxes.push_back(box);
    }
}

}  // namespace

KeyOffer offerFor(WaitHint wait) {
    KeyOffer offer;
    for (ScreenKey const key : screenKeysFor(wait)) offer.keys.push_back({key, screenKeyActive(wait, key)});
    offer.pad = wait.kind == WaitKind::speedEntry;
    return offer;
}

KeysLayout layoutKeys(int width, int height, PictureBox const& fit, KeyOffer const& offer, int unit, bool hideBox) {
    KeysLayout layout;
    unit = std::max(1, unit);
    if (offer.keys.empty()) return layout;
    std::vector<std::optional<OfferedKey>> keys(offer.keys.begin(), offer.keys.end());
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
        if (auto const grid = keyGrid(bar.width, bar.height, static_cast<int>(withHide.size()), offer.pad, unit, true)) {
            place(layout, bar, *grid, unit, withHide);
            return layout;
        }
    }
    // No bar has room: a strip over the picture's bottom edge, as low as the keys allow.
    layout.strip = true;
    int const least = kKeySizes.least * unit, gap = kKeySizes.gap * unit, inset = kKeySizes.inset * unit;
    int const n = static_cast<int>(keys.size());
    int const columns = std::clamp((fit.width - 2 * inset + gap) / (least + gap), 1, n);
    int const rows = (n + columns - 1) / columns;
    int const stripHeight = rows * least + (rows - 1) * gap + 2 * inset;
    Rect const strip{fit.x, fit.y + fit.height - stripHeight, fit.width, stripHeight};
    KeyGrid<int> grid{columns, rows, (fit.width - 2 * inset - (columns - 1) * gap) / columns, least};
    place(layout, strip, grid, unit, keys);
    return layout;
}

PointerHit pointerHit(KeysLayout const& layout, bool keysShown, PictureBox const& fit, int x, int y) {
    PointerHit hit;
    if (keysShown) {
        for (KeyBox const& box : layout.boxes) {
            if (!box.contains(x, y)) continue;
            if (!box.key) {
                hit.kind = PointerHit::Kind::hide;
            } else {
                hit.kind = PointerHit::Kind::key;
                hit.key = *box.key;
            }
            return hit;
        }
    }
    if (fit.width <= 0 || fit.height <= 0 || x < fit.x || y < fit.y || x >= fit.x + fit.width ||
        y >= fit.y + fit.height)
        return hit;
    hit.kind = PointerHit::Kind::page;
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
    case PointerHit::Kind::key: outcome.keys = keysForScreenKey(wait, hit.key); break;
    case PointerHit::Kind::page: outcome.keys = keysForTap(wait, hit.tap); break;
    }
    return outcome;
}

PagePlacement placeOnPage(double width, double height, bool keysShown, double pixelRatio) {
    double const pageWidth = kScreenWidth, pageHeight = kScreenHeight;
    PagePlacement placement;
    StageRect& picture = placement.picture;
    if (!keysShown) {
        double const s = std::min(width / pageWidth, height / pageHeight);
        picture = {(width - pageWidth * s) / 2, (height - pageHeight * s) / 2, pageWidth * s, pageHeight * s};
    } else {
        // The pad in three columns.
        double const side = 3 * kKeySizes.least + 2 * kKeySizes.gap + 2 * kKeySizes.inset;
        double const full = std::min(width / pageWidth, height / pageHeight);
        double const bars = width - pageWidth * full;
        if (bars >= side) {
            // Wide: the picture at full height, the keys in the bar beside it;
            // centred when both bars have room for them, else to the left.
            double const pw = pageWidth * full;
            double const left = bars >= 2 * side ? bars / 2 : 0;
            picture = {left, (height - pageHeight * full) / 2, pw, pageHeight * full};
            placement.keys = StageRect{left + pw, 0, width - left - pw, height};
        } else {
            // 4:3 or narrow: the keys below, in a band that holds the whole pad.
            double const columns = std::max(
                1.0, std::floor((width - 2 * kKeySizes.inset + kKeySizes.gap) / (kKeySizes.least + kKeySizes.gap)));
            double const rows = std::ceil(static_cast<double>(padKeyCount()) / columns);
            double const band = rows * kKeySizes.least + (rows - 1) * kKeySizes.gap + 2 * kKeySizes.inset;
            double const scale = std::max(0.05, std::min(width / pageWidth, (height - band) / pageHeight));
            picture = {(width - pageWidth * scale) / 2, 0, pageWidth * scale, pageHeight * scale};
            placement.keys = StageRect{0, picture.height, width, height - picture.height};
        }
    }
    double const ratio = pixelRatio > 0 ? pixelRatio : 1;
    picture.left = std::floor(picture.left * ratio) / ratio;
    picture.top = std::floor(picture.top * ratio) / ratio;
    return placement;
}

KeyGrid<double> pageKeyGrid(StageRect const& panel, int count, bool pad) {
    if (count <= 0) return {};
    return *keyGrid(panel.width, panel.height, count, pad, 1.0, false);
}

}  // namespace pl
