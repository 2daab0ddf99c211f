// rounding.hpp -- how the page takes a number: to the nearest integer, ties to
// even, as it takes coordinates, radii and text places.
#pragma once

#include <cmath>
#include <optional>

namespace pl {

// Coordinates beyond this are far off the page; holding them here keeps all
// later arithmetic in range.
inline constexpr long kFarAway = 1L << 30;

// Rounds in the default mode, to nearest with ties to even. lrint stores
// straight from the x87 register; a cast would switch the rounding mode twice.
// Callers keep v within +-2^30.
inline long roundHalfEven(long double v) { return std::lrint(v); }

// NaN gives nullopt; values beyond about a billion are held at that bound, far
// off the page.
inline std::optional<long> roundToPixel(long double v) {
    if (std::isnan(v)) return std::nullopt;
    if (v > kFarAway) return kFarAway;
    if (v < -kFarAway) return -kFarAway;
    return roundHalfEven(v);
}

// A single-precision value is rounded in single precision: the conversion is
// exact there, so the processor's own (to nearest, ties to even, in the
// default mode) gives the same integer as the wide path, without widening.
inline std::optional<long> roundToPixel(float v) {
    if (std::isnan(v)) return std::nullopt;
    if (v > static_cast<float>(kFarAway)) return kFarAway;
    if (v < -static_cast<float>(kFarAway)) return -kFarAway;
    return std::lrint(v);
}

}  // namespace pl
