// flight.hpp -- the arithmetic of a shot, without a page: where the shell and
// the plane are at each frame, whether the shell hits, and the typed speed's
// value. Pure functions of their arguments.
#pragma once

#include <string_view>

namespace pl {

// The shell's path: y = (x - 327)^2 * 0.005 + 10, the top at (327, 10).
float shellHeight(float x);

// The plane's horizontal position when the shell is at `shellX`: speed/200 of
// the shell's, so that at 200 m/s the plane stays above the shell.
float planePosition(float speed, float shellX);

// The hit test of the user's try: the shell between x 230 and 240 with the
// plane flying strictly between 165 and 235 m/s.
bool isHit(float shellX, float speed);

// The decimal value of the typed text in m/s: digits with at most one point,
// read from the first character; a second point ends the reading, and a text
// without a digit before that end gives 0. Worked out in double precision and
// then stored in single.
float speedFromText(std::string_view text);

}  // namespace pl
