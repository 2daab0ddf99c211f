// number_text.hpp -- numbers as a Russian text writes them: the decimal comma,
// a given number of decimals, no minus before a value that rounds to zero.
#pragma once

#include <string>

namespace pl {

// `value` to `decimals` places: 3.0155 with 1 gives "3,0", 603.1 with 0 "603".
std::string decimalText(double value, int decimals = 0);

}  // namespace pl
