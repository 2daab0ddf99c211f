// The key queue, the stored bytes of the texts and the embedded glyphs.
#include <gtest/gtest.h>

#include "platform/font.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::Bench;

TEST(KeyboardInput, PollGivesTheOldestKeyAndNothingWhenNoneWaits) {
    Bench b("", true);
    // This refers to the queue inside the bench's own machine, so keys pushed here are the ones
    // pollKey takes out.
    KeyQueue& keys = b.p.machine().keys();
    keys.push(KeyCode::character('2'));
    keys.push(KeyCode::extended(scan::kUp));
    keys.push(KeyCode::character(kEnter));
    EXPECT_TRUE(b.p.keyboard.pollKey().isCharacter('2'));
    KeyCode const up = b.p.keyboard.pollKey();
    EXPECT_TRUE(up.isExtended(scan::kUp));
    // An extended key's text is two bytes, a zero and then the scan code, here 'H'. The length 2
    // is given outright, since a string_view built from the bare literal would end at the leading
    // zero.
    EXPECT_EQ(up.text(), std::string_view("\0H", 2));
    EXPECT_TRUE(b.p.keyboard.pollKey().isCharacter(kEnter));
    // With the script used up, the replay stops at the first empty poll.
    EXPECT_THROW(b.p.keyboard.pollKey(), ProgramStop);
}

TEST(KeyboardInput, AFullQueueDropsTheNewestKey) {
    KeyQueue keys;
    for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) EXPECT_TRUE(keys.push(KeyCode::character(static_cast<std::uint8_t>('a' + i % 26))));
    EXPECT_FALSE(keys.push(KeyCode::character('!')));
    EXPECT_EQ(keys.size(), KeyQueue::kCapacity);
    EXPECT_TRUE(keys.pop().isCharacter('a'));
    EXPECT_TRUE(keys.push(KeyCode::character('!')));
    std::size_t popped = 0;
    KeyCode last;
    // One key was taken out and one let in, so a full capacity comes out again, and '!' must be
    // last because it joined behind the rest.
    while (!keys.empty()) {
        last = keys.pop();
        ++popped;
    }
    EXPECT_EQ(popped, KeyQueue::kCapacity);
    EXPECT_TRUE(last.isCharacter('!'));
    // Popping an empty queue is allowed and yields the empty key.
    EXPECT_TRUE(keys.pop().isEmpty());
}

TEST(Texts, AreStoredAsCp866BytesWithTheirLatinLettersLatin) {
    struct Case { std::string_view text; std::size_t index; unsigned char byte; };
    // The indexes count stored bytes, one for each character. Index 12 of the first text is the
    // Latin A, byte 65, while the Cyrillic М at index 0 is 0x8C.
    for (Case c : {Case{"МАТЕМАТИЧЕСКAЯ МОДЕЛЬ"_cp866, 12, 65}, {"МАТЕМАТИЧЕСКAЯ МОДЕЛЬ"_cp866, 0, 0x8C},
                   {"ДЕМОНСТPАЦИЯ"_cp866, 7, 80}, {"ДЕМОНСТРАЦИЯ"_cp866, 7, 0x90},
                   {"УPA ПОПАЛ!!!"_cp866, 1, 'P'}, {"УPA ПОПАЛ!!!"_cp866, 2, 'A'}, {"УPA ПОПАЛ!!!"_cp866, 0, 0x93},
                   {"Ответ: 200 м/с "_cp866, 13, 0xE1}, {"(м/c)"_cp866, 3, 'c'}, {"а"_cp866, 0, 0xA0},
                   {"р"_cp866, 0, 0xE0}, {"я"_cp866, 0, 0xEF}, {"Ё"_cp866, 0, 0xF0}, {"ё"_cp866, 0, 0xF1},
                   {"°"_cp866, 0, 0xF8}, {"█"_cp866, 0, 0xDB}})
        EXPECT_EQ(static_cast<unsigned char>(c.text[c.index]), c.byte) << c.index;
    EXPECT_EQ("Для выхода в меню нажмите Esc"_cp866.size(), 29u);
    EXPECT_EQ("Для продолжения нажмите клавишу ПРОБЕЛ"_cp866.size(), 38u);
    EXPECT_EQ("Ответ: 200 м/с "_cp866.size(), 15u);
    // The round trip also shows that no two codes from 0x20 up share a Unicode character, since
    // the way back could return only one of them.
    for (int c = 0x20; c < 256; ++c) {
        EXPECT_EQ(unicodeToCp866(kCp866ToUnicode[static_cast<std::size_t>(c)]), c);
    }
    EXPECT_EQ(unicodeToCp866(U'€'), -1);
}

TEST(Glyphs, AreEmbeddedForTheWholeCodePage) {
    EXPECT_EQ(kGlyphs[' '], Glyph{});
    // The loop variable is unsigned because the Cyrillic bytes lie above 0x7F and could become
    // negative indexes as plain char.
    for (unsigned char c : "AZaz09Ж?"_cp866) EXPECT_NE(kGlyphs[c], Glyph{}) << int(c);
    for (int c = 0x80; c <= 0xAF; ++c) EXPECT_NE(kGlyphs[static_cast<std::size_t>(c)], Glyph{}) << c;
    for (int c = 0xE0; c <= 0xF7; ++c) EXPECT_NE(kGlyphs[static_cast<std::size_t>(c)], Glyph{}) << c;
    // Latin A and Cyrillic А look alike; Latin P and Cyrillic Р too.
    EXPECT_EQ(kGlyphs['A'], kGlyphs[0x80]);
    EXPECT_EQ(kGlyphs['P'], kGlyphs[0x90]);
    // The block characters the font lacks get their plain patterns.
    Glyph upper{}, lower{};
    for (int y = 0; y < 8; ++y) upper[static_cast<std::size_t>(y)] = 0xFF;
    for (int y = 8; y < 16; ++y) lower[static_cast<std::size_t>(y)] = 0xFF;
    EXPECT_EQ(kGlyphs[0xDF], upper);
    EXPECT_EQ(kGlyphs[0xDC], lower);
    // Row 5 stands for the rest: the high four bits are the left half of the cell and the low four
    // the right half.
    EXPECT_EQ(kGlyphs[0xDD][5], 0xF0);
    EXPECT_EQ(kGlyphs[0xDE][5], 0x0F);
    EXPECT_EQ(kGlyphs[0xDB][5], 0xFF);
}

}  // namespace
}  // namespace pl
