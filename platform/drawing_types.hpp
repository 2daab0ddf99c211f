// drawing_types.hpp -- the values a drawing or text call takes: points, cells,
// shapes. Shared by the graphics services and by what observes their calls.
#pragma once

#include <optional>

namespace pl {

inline constexpr int kCurrentColour = -1;  // a drawing call's colour -1: the foreground colour
inline constexpr int kTextRows = 30;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextCellWidth = 8;    // pixels across a text cell
inline constexpr int kTextCellHeight = 16;  // and down

// A point on the page in single precision; x to the right, y downwards.
struct PixelPoint {
    float x;
    float y;
};

struct TextCell {
    int row;     // 1-30
    int column;  // 1-80
};

enum class LineShape { line, box, filledBox };
enum class LineEnd { next, stay };

// A circle's optional arc (radians, counter-clockwise from the right, pi/2 up)
// and aspect. Without angles the whole circle is drawn.
struct CircleShape {
    std::optional<float> start{};
    std::optional<float> end{};
    float aspect = 1.0f;
};

}  // namespace pl
