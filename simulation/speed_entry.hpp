// speed_entry.hpp -- the short statement's speed entry and its hand-drawn v.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace pl {

// Collects three characters of digits and points, echoed at row 10 from
// column 44 in the current colour, until Enter. Every other key is dropped.
std::string readSpeedText(Platform& p);

// The decimal value of the typed text in m/s: digits with at most one point,
// read from the first character; a second point ends the reading, and a text
// without a digit before that end gives 0. Worked out in double precision and
// then stored in single.
float speedFromText(std::string_view text);

// The letter v, which the character set lacks, drawn in the current colour
// with its loop at height `loopY` in columns 1 and 2.
void drawSpeedSymbol(Platform& p, float loopY);

}  // namespace pl
