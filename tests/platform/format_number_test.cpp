// The text of a printed number, without a page.
#include <gtest/gtest.h>

#include <limits>

#include "platform/format_number.hpp"

namespace pl {
namespace {

TEST(FormatNumber, SevenSignificantDigitsTrimmedWithASignPlace) {
    float const inf = std::numeric_limits<float>::infinity();
    struct Case { float value; char const* text; };
    Case const cases[] = {
        {200, " 200 "}, {1.5f, " 1.5 "}, {0.5f, " .5 "}, {0, " 0 "}, {-2.5f, "-2.5 "},
        {12, " 12 "}, {0.1f, " .1 "}, {123.456f, " 123.456 "}, {1234567, " 1234567 "},
        {-0.25f, "-.25 "}, {999, " 999 "},
        {0.001f, " .001 "},                 // zeros after the point stay
        {1.0e-7f, " .0000001 "},            // the smallest exponent still written out
        {1.0e-8f, " 1E-08 "},               // beyond it, the exponent form
        {12345678, " 1.234568E+07 "},       // rounded to seven digits
        {1.0e7f, " 1E+07 "},
        {3e38f, " 3E+38 "},
        {std::numeric_limits<float>::quiet_NaN(), " NaN "}, {inf, " Inf "}, {-inf, "-Inf "},
    };
    for (Case const& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace pl
