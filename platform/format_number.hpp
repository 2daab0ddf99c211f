// format_number.hpp -- how printNumber writes a single-precision value.
#pragma once

#include <string>

namespace pl {

// A blank or "-", the value to 7 significant digits without trailing zeros,
// without a 0 before the point and without a point for whole values, and a
// blank: 200 gives " 200 ", 0.5 gives " .5 ", -2.5e-8 gives "-2.5E-08 ".
// NaN and the infinities give " NaN ", " Inf " and "-Inf ".
std::string formatNumber(float value);

}  // namespace pl
