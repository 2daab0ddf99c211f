// format_number.cpp -- the text of a printed number.
#include "platform/format_number.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pl {

// The number is taken apart as seven digits and a power of ten, then put together in one of three
// layouts picked by the exponent.
std::string formatNumber(float value) {
    if (std::isnan(value) || std::isinf(value)) {
        char text[40];
        std::snprintf(text, sizeof text, "%s ", std::isnan(value) ? " NaN" : (value < 0 ? "-Inf" : " Inf"));
        return text;
    }
    // Seven significant digits, correctly rounded, then trimmed.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6e", static_cast<double>(std::fabs(value)));
    // digits: d.dddddde[+-]XX
    std::string mantissa;
    mantissa += digits[0];
    mantissa.append(digits + 2, 6);
    // For 12.5 the text is "1.250000e+01": the mantissa becomes "1250000", is trimmed to "125",
    // and the exponent is 1.
    int exponent = std::atoi(std::strchr(digits, 'e') + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string body;
    if (value == 0.0f) {
        body = "0";
    } else if (exponent >= 7 || exponent < -7) {
        // 1.5e10 leaves mantissa "15" and exponent 10, giving "1.5E+10"; a single digit gets no
        // point, so 1e7 gives "1E+07".
        body = mantissa.substr(0, 1);
        if (mantissa.size() > 1) body += "." + mantissa.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        body += e;
    } else if (exponent >= 0) {
        auto const whole = static_cast<std::size_t>(exponent + 1);
        if (mantissa.size() <= whole) {
            // 200 leaves "2" with exponent 2, so the zeros trimmed above are put back up to three
            // digits.
            body = mantissa + std::string(whole - mantissa.size(), '0');
        } else {
            body = mantissa.substr(0, whole) + "." + mantissa.substr(whole);
        }
    } else {
        // 0.05 has exponent -2, so one zero goes before the 5: ".05".
        body = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    // Negative zero compares equal to 0 and is not below it, so it prints as " 0 ".
    return std::string(value < 0 ? "-" : " ") + body + " ";
}

}  // namespace pl
