// The one UTF-8 decoder: well-formed sequences of each length, and where a
// malformed one leaves the reading.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/angles.hpp"
#include "platform/utf8.hpp"

namespace pl {
namespace {

TEST(Utf8, DecodesEachLengthAndStepsOverMalformedBytes) {
    struct Case {
        std::string_view text;
        std::optional<char32_t> first;
        std::size_t next;  // where the reading goes on
    };
    Case const cases[] = {
        {"A", U'A', 1},
        {"\xD0\x90", U'\u0410', 2},               // А
        {"\xE2\x80\x94x", U'\u2014', 3},          // —
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xFF" "A", std::nullopt, 1},             // cannot begin a sequence
        {"\x90" "A", std::nullopt, 1},             // a continuation byte alone
        {"\xD0" "A", std::nullopt, 1},             // the continuation missing: "A" is read next
        {"\xE2\x80", std::nullopt, 2},             // the text ends inside the sequence
    };
    for (Case const& c : cases) {
        std::size_t at = 0;
        EXPECT_EQ(decodeUtf8(c.text, at), c.first) << ::testing::PrintToString(c.text);
        EXPECT_EQ(at, c.next) << ::testing::PrintToString(c.text);
    }
    static_assert([] {
        std::size_t at = 0;
        return decodeUtf8("\xD1\x8F", at) == U'\u044F' && at == 2;  // я, at compile time
    }());
}

TEST(ArcRadians, WholeDegreesTimes314Over180InSinglePrecision) {
    struct Case { int degrees; float radians; };
    for (Case c : {Case{260, 4.535556f}, {90, 1.57f}, {60, 1.0466667f}, {165, 2.8783336f}, {199, 3.4714446f},
                   {180, 3.14f}, {0, 0.0f}})
        EXPECT_EQ(arcRadians(c.degrees), c.radians) << c.degrees;
}

}  // namespace
}  // namespace pl
