// The lesson's pages, each played through the whole program as a student would
// type it, against the pictures that were checked against their facts and looked at.
#include <gtest/gtest.h>

#include "platform/platform.hpp"
#include "support/golden.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

// The return by value copies the page out before the Bench that holds it is destroyed. A
// ProgramStop counts as a normal end, so the picture is whatever stood on the page then.
FrameBuffer lastPage(std::string_view keys) {
    testing::Bench b(keys);
    try {
        runProgram(b.p);
    } catch (ProgramStop const&) {
    }
    return b.p.screen.page();
}

struct PageCase {
    // Names both the golden picture and the test, so it must be unique and hold only letters,
    // digits and underscores.
    char const* name;
    char const* keys;
};

class LessonPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(LessonPage, MatchesItsPicture) {
    testing::expectGolden(GetParam().name, lastPage(GetParam().keys));
}

INSTANTIATE_TEST_SUITE_P(Pages, LessonPage,
    ::testing::Values(PageCase{"full_statement", "space enter"},
                      PageCase{"math_model", "space down down enter"},
                      PageCase{"speed_entry", "space down enter 1 . 5"},
                      PageCase{"demonstration", "space down down down enter"},
                      PageCase{"user_hit_200", "space down enter 2 0 0 enter"},
                      PageCase{"user_miss_165", "space down enter 1 6 5 enter"}),
    [](auto const& info) { return std::string(info.param.name); });

// Every primitive and the whole code page, as a page to look at.
TEST(TestPattern, EveryPrimitiveAndTheWholeCodePage) {
    testing::Bench b;
    GraphicsScreen& s = b.p.screen;
    s.enterGraphicsMode();
    for (int c = 0; c < 256; ++c) {
        // Runs through 1 to 15 and skips 0, which would not show on the black page.
        s.setForeground(c % 15 + 1);
        // Eight rows of 32 codes: code 65 lands in row 3, column 2.
        s.moveCursor(1 + c / 32, 1 + c % 32);
        char const byte = static_cast<char>(c);
        // The explicit length of one lets code 0 through instead of ending the text.
        s.printText(std::string_view(&byte, 1), LineEnd::stay);
    }
    s.setForeground(15);
    s.moveCursor(10, 1);
    s.printNumber(200);
    s.printNumber(1.5f);
    s.printNumber(0.5f);
    s.printNumber(-2.25f);
    for (int i = 0; i < 16; ++i)
        s.drawLine({static_cast<float>(280 + 20 * i), 0}, {static_cast<float>(295 + 20 * i), 60}, i, LineShape::filledBox);
    s.drawLine({280, 70}, {630, 150}, 14);
    s.drawLine({280, 150}, {630, 70}, 12, LineShape::box);
    s.drawCircle({360, 250}, 60, 10);
    s.drawCircle({360, 250}, 60, 11, {.aspect = 0.5f});
    s.drawCircle({360, 250}, 30, 13, {.aspect = 2.0f});
    s.drawCircle({520, 250}, 60, 14, {.start = 0.5f, .end = 2.5f});
    // The start exceeds the end, so the arc passes through angle 0.
    s.drawCircle({520, 250}, 50, 9, {.start = 4.5f, .end = 1.0f});
    s.drawCircle({120, 380}, 70, 2);
    // The border must be the outline's colour 2, or the fill would spill out of the circle.
    s.floodFill({120, 380}, 4, 2);
    s.setPixel({639, 479}, 15);
    // Both ends lie off the page, so this exercises clipping at the left and right edges.
    s.drawLine({-100, 470}, {800, 400}, 6);
    testing::expectGolden("test_pattern", s.page());
}

}  // namespace
}  // namespace pl
