// service_call.hpp -- one service call as a CallObserver sees it.
#pragma once

#include <string_view>

#include "platform/drawing_types.hpp"

namespace pl {

enum class ServiceOp {
    enterGraphicsMode, clearScreen, setForeground, moveCursor, printText, printNumber,
    drawLine, drawCircle, floodFill, setPixel, pollKey, playMusic,
};

struct ServiceCall {
    ServiceOp op;
    PixelPoint from{};       // line start, circle centre, fill seed, pixel
    PixelPoint to{};         // line end
    float value = 0;         // circle radius, printed number
    int colour = 0;          // as passed (-1 for the current colour); fill: the paint colour
    int border = 0;          // fill: the border colour
    LineShape shape = LineShape::line;
    CircleShape circle{};
    TextCell cell{};         // moveCursor
    std::string_view text{}; // printText (CP866), playMusic (the tune)
    LineEnd lineEnd = LineEnd::next;
};

}  // namespace pl
