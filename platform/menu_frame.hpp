// menu_frame.hpp -- where the main menu stands on the page: drawn from these
// numbers by app/main_menu.cpp, and read by the tap rule
// (classroom/tap_rule.cpp), which turns a tap on an item's band into the keys
// that move the marker there and choose it.
//
// Three frames, one inside another, 5 pixels apart; separator lines across the
// inner frame every kBand pixels from its top (the first and the last lie on
// the inner frame's edges), one item in each band. The marker "*" stands in a
// text cell left of the frames.
#pragma once

namespace pl::menu_frame {

inline constexpr int kInnerLeft = 210;
inline constexpr int kInnerTop = 50;
inline constexpr int kInnerRight = 410;
inline constexpr int kInnerBottom = 285;
inline constexpr int kFrameGap = 5;  // inner to middle, middle to outer
inline constexpr int kOuterRight = kInnerRight + 2 * kFrameGap;
inline constexpr int kBand = 47;     // separator to separator
inline constexpr int kItems = 5;

// The marker's text cell: column 24 of the text rows (8 pixels a cell, from 1).
inline constexpr int kMarkerColumn = 24;
inline constexpr int kMarkerLeft = (kMarkerColumn - 1) * 8;

static_assert(kInnerTop + kItems * kBand == kInnerBottom, "the bands fill the inner frame");

}  // namespace pl::menu_frame
