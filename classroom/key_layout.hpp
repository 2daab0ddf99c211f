// key_layout.hpp -- where the on-screen keys stand, for every back end that
// shows them, and what a press at a point of the output means: a key, the box
// that hides the keys, or a tap on the page by the one tap rule
// (classroom/tap_rule.hpp). Pure arithmetic in output pixels.
//
// The keys' sizes are set once here: a finger needs 48 desktop pixels, so no
// key is smaller than 56, with 8 between keys and 8 around them; keys grow to
// fill their room up to 260 x 120. In its room the keys form the grid that
// gives the largest keys, the speed pad three across as a calculator's where
// that fits (layoutKeysIn). The window puts them in a black bar the picture
// leaves (beside it, else below, above, to its left), else in a strip over the
// picture's bottom edge (layoutKeys), with its own keys for the teacher's
// commands after the lesson's (withWindowKeys); the web page keeps its own
// rule for the room (beside the picture on a wide stage, a band below it
// otherwise) and lays the keys out in it by layoutKeysIn.
#pragma once

#include <optional>
#include <vector>

#include "classroom/tap_rule.hpp"
#include "classroom/teacher_command.hpp"
#include "platform/key_code.hpp"

namespace pl {

// In desktop pixels: the smallest key (a finger needs 48), the gap between
// keys, the margin around them, and the largest a key grows to.
inline constexpr int kScreenKeyLeast = 56;
inline constexpr int kScreenKeyGap = 8;
inline constexpr int kScreenKeyMargin = 8;
inline constexpr int kScreenKeyLargestWide = 260;
inline constexpr int kScreenKeyLargestHigh = 120;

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

// The window's own keys (ScreenKey::tries, ScreenKey::readouts, ...), in the
// order given, after the offered ones where the lesson waits in the menu or at
// a screen's end: where a student has done a try, or is about to choose the
// next. Not during the speed entry, whose pad takes the room, nor on the title
// or in the experiment.
KeyOffer withWindowKeys(KeyOffer offer, WaitHint wait, std::vector<ScreenKey> const& own);
// The teacher's command a window's own key gives; none for the lesson's keys
// and the next try's (whose keys the classroom gives).
TeacherCommand screenKeyCommand(ScreenKey key);

// The picture's place in the output: its top left corner and its size in
// output pixels.
struct PictureBox {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

struct KeyBox {
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<ScreenKey> key;  // none: a box of the back end's own (the window's "hide the keys")
    bool active = true;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Room in the output for the keys: a bar beside the picture, or the band a
// page leaves below it.
struct KeysRoom {
    int x = 0, y = 0, width = 0, height = 0;
    bool overlaps(KeysRoom const& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
    }
};

struct KeysLayout {
    std::vector<KeyBox> boxes;
    bool strip = false;  // over the picture's bottom edge: no bar had room
    KeysRoom room;       // the bar or the strip the keys stand in, their margins too
};

// The window: the boxes of the offered keys in an output of `width` x `height`
// pixels with the picture at `fit`; `unit` is output pixels per desktop pixel
// (HiDPI). Every box is at least 48 desktop pixels across and high; in a bar
// none touches the picture. `hideBox` adds the window's box that hides the
// keys, last, in a bar or in the strip alike.
KeysLayout layoutKeys(int width, int height, PictureBox const& fit, KeyOffer const& offer, int unit, bool hideBox);
inline KeysLayout layoutKeys(int width, int height, PictureBox const& fit, WaitHint wait, int unit, bool hideBox) {
    return layoutKeys(width, height, fit, offerFor(wait), unit, hideBox);
}

// The offered keys and `extra` boxes of no key after them in `room`, in the
// grid that gives the largest keys, centred; none when the keys cannot all be
// at least kScreenKeyLeast there. layoutKeys lays out its bars so.
std::vector<KeyBox> layoutKeysIn(KeysRoom const& room, KeyOffer const& offer, int unit, int extra);
inline std::vector<KeyBox> layoutKeysIn(KeysRoom const& room, WaitHint wait, int unit, int extra) {
    return layoutKeysIn(room, offerFor(wait), unit, extra);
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

}  // namespace pl
