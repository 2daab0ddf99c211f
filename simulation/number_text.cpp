// number_text.cpp -- the decimal comma.
#include "simulation/number_text.hpp"

#include <cmath>
#include <cstdio>

namespace pl {

std::string decimalText(double value, int decimals) {
    if (!std::isfinite(value)) return "?";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Runs before the comma goes in, since the search knows only the point: -0.04 with 1 decimal
    // prints "-0.0" and becomes "0.0", while "-0.5" keeps its minus.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    if (auto const point = text.find('.'); point != std::string::npos) text[point] = ',';
    return text;
}

}  // namespace pl
