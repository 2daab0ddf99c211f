// Names from outside, as messages show them: letters of any script as they
// are, everything that could move the cursor, colour the terminal or disguise
// a name as \xNN escapes.
#include "platform/printable.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, LettersStandControlsAndMalformedBytesAreEscaped) {
    struct Case {
        std::string in, out;
    } const cases[] = {
        {"pictures/title.png", "pictures/title.png"},
        {"рисунок.png", "рисунок.png"},                     // a Russian teacher's file name
        {"полёт — 1.gif", "полёт — 1.gif"},
        {"C:\\Users\\Учитель\\a.png", "C:\\Users\\Учитель\\a.png"},  // a Windows path
        {"\x1b[31mred\x07", "\\x1b[31mred\\x07"},              // C0 controls
        {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},                     // C1's CSI, encoded as UTF-8
        {"evil\xe2\x80\xaegnp.exe", "evil\\xe2\\x80\\xaegnp.exe"},  // right-to-left override
        {"a\xe2\x80\x8b" "b", "a\\xe2\\x80\\x8bb"},            // zero-width space
        {"\xd0" "A", "\\xd0A"},                                 // a sequence cut short keeps the next letter
        {"\xc0\xaf", "\\xc0\\xaf"},                             // an overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                    // a surrogate
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xd0\x90", "\xd0\x90"},                               // А
        // A name that spells an escape reads apart from the byte it spells.
        {"a\\x0ab", "a\\x5cx0ab"},
        {"a\nb", "a\\x0ab"},
        {"C:\\x86\\y", "C:\\x5cx86\\y"},
    };
    for (auto const& c : cases) EXPECT_EQ(pl::printable(c.in), c.out) << c.in;
}

TEST(Printable, ACutWordEndsOnAWholeCharacter) {
    std::string const russian(60, 'x');
    EXPECT_EQ(pl::printableCut(russian), std::string(40, 'x') + "\u2026");
    // 39 ASCII bytes, then "Ж" across the 40-byte mark: it is left out whole.
    std::string const across = std::string(39, 'x') + "\xd0\x96" + std::string(10, 'y');
    EXPECT_EQ(pl::printableCut(across), std::string(39, 'x') + "\u2026");
    EXPECT_EQ(pl::printableCut("short"), "short");
}

}  // namespace
