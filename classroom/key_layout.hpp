// key_layout.hpp -- where the on-screen keys of a wait stand around the
// picture, and what a press at a point of the output means: a key, the box
// that hides the keys, or a tap on the page by the one tap rule
// (classroom/tap_rule.hpp). Pure arithmetic in output pixels, the same for
// every back end that shows the keys.
//
// Where the picture leaves black bars wide enough for a finger, the keys stand
// in a bar (beside the picture, else below it); where it fills the output,
// they stand in a strip over the picture's bottom edge.
#pragma once

#include <optional>
#include <vector>

#include "classroom/tap_rule.hpp"
#include "platform/key_code.hpp"

namespace pl {

// In desktop pixels: the smallest key (a finger needs 48), the gap between
// keys and the margin around them.
inline constexpr int kScreenKeyLeast = 56;
inline constexpr int kScreenKeyGap = 8;
inline constexpr int kScreenKeyMargin = 8;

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

// The boxes of the wait's keys in an output of `width` x `height` pixels with
// the picture at `fit`; `unit` is output pixels per desktop pixel (HiDPI).
// Every box is at least 48 desktop pixels across and high; in a bar none
// touches the picture. `hideBox` adds the window's box that hides the keys.
KeysLayout layoutKeys(int width, int height, PictureBox const& fit, WaitHint wait, int unit, bool hideBox);

// Room in the output for the keys: a bar beside the picture, or the band a
// page leaves below it.
struct KeysRoom {
    int x = 0, y = 0, width = 0, height = 0;
};
// The wait's keys and `extra` boxes of no key after them in `room`, in the
// grid that gives the largest keys (the speed pad three across, as a
// calculator's, where that fits), centred; none when the keys cannot all be
// at least kScreenKeyLeast there. layoutKeys lays out its bars so.
std::vector<KeyBox> layoutKeysIn(KeysRoom const& room, WaitHint wait, int unit, int extra);

// What a pointer pressed at output pixel (x, y) does.
struct PointerOutcome {
    std::vector<KeyCode> keys;  // to queue
    bool hide = false;          // the keys are to be hidden
};
PointerOutcome pointerAt(KeysLayout const& layout, bool keysShown, PictureBox const& fit, WaitHint wait, int x, int y);

}  // namespace pl
