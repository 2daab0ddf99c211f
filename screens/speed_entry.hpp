// speed_entry.hpp -- the short statement's speed entry and its hand-drawn v.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace pl {

// Collects three characters of digits and points, echoed at row 10 from
// column 44 in the current colour, until Enter. Every other key is dropped.
std::string readSpeedText(Platform& p);

// The letter v, which the character set lacks, drawn in the current colour
// with its loop at height `loopY` in columns 1 and 2, and named "v" in the
// text twin's cell at column 1 of that row.
void drawSpeedSymbol(Platform& p, float loopY);

}  // namespace pl
