// readouts_panel_test.cpp -- the readouts beside the picture: what they say
// before, during and after a flight, and how their words are laid in lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classroom/readouts_panel.hpp"

namespace pl {
namespace {

// Drives a ReadoutsPanel through a flight's calls in order, start, frames, end, then the program's
// next wait, and reads the result back as text() or as lines() wrapped to a width. The version
// number grows when the text changes, so a reader can tell when to draw again. Wrapping moves the
// line breaks with the width, so joined() puts the lines back together with single blanks and one
// expected sentence serves for every width.
std::u32string joined(std::vector<std::u32string> const& lines) {
    std::u32string all;
    for (std::u32string const& line : lines) all += (all.empty() ? U"" : U" ") + line;
    return all;
}

TEST(ReadoutsPanel, TellsTheFrameThenTheOutcomeAndClearsOnceTheFlightsEndIsLeft) {
    ReadoutsPanel panel;
    EXPECT_TRUE(panel.text().numbers.empty());
    auto const before = panel.version();
    panel.flightStarted(false, 150.0f);
    // The frame carries the plane's place but not its speed; the 150 м/с shown below comes from
    // flightStarted.
    panel.flightFrame({.time = 1.5151, .x = 303.02, .y = 471.9, .vx = 200.0, .vy = 331.7, .planeX = 227.27});
    EXPECT_GT(panel.version(), before);
    ReadoutsPanel::Text text = panel.text();
    EXPECT_EQ(text.heading, "Полёт в метрах (g = 9,81 м/с²)");
    // Time keeps two decimals and the rest round to whole units, with a decimal comma: 1.5151
    // gives 1,52, 471.9 gives 472, 331.7 gives 332.
    EXPECT_EQ(text.numbers, (std::vector<std::string>{"t = 1,52 с", "снаряд: x = 303 м, y = 472 м",
                                                      "скорость: vx = 200 м/с, vy = 332 м/с",
                                                      "самолёт: x = 227 м (150 м/с)"}));
    EXPECT_TRUE(text.outcome.empty()) << "no outcome before the flight has one";
    // A busy wait belongs to the flight, so it must not clear the readouts.
    panel.waitChanged(WaitHint::busy());
    panel.flightEnded({.hit = false, .speed = 150.0f, .meeting = "Снаряд поднялся ...", .mistakes = {"Это ..."}});
    // The meeting comes first, then each mistake as an entry of its own.
    EXPECT_EQ(panel.text().outcome, (std::vector<std::string>{"Снаряд поднялся ...", "Это ..."}));
    EXPECT_EQ(panel.text().numbers.size(), 4u) << "the last frame's numbers stay with the outcome";
    panel.waitChanged(WaitHint::screenEnd());
    EXPECT_EQ(panel.text().numbers.size(), 4u);
    // Taken after the screen's end, so the growth checked below can only come from the change to
    // the menu.
    auto const told = panel.version();
    panel.waitChanged(WaitHint::menu(2));
    EXPECT_TRUE(panel.text().numbers.empty()) << "back in the menu, the last try's numbers are put away";
    EXPECT_TRUE(panel.text().outcome.front().starts_with("Во время выстрела")) << "as before any flight";
    EXPECT_GT(panel.version(), told);
    // And so at every wait but a flight's end.
    for (WaitHint const wait : {WaitHint::title(), WaitHint::speedEntry(0), WaitHint::experiment(0)}) {
        // Each wait gets a flight of its own, because the wait before it has put the last one
        // away.
        panel.flightStarted(false, 150.0f);
        panel.flightEnded({.hit = false, .speed = 150.0f, .meeting = "Снаряд поднялся ...", .mistakes = {}});
        panel.waitChanged(wait);
        EXPECT_TRUE(panel.text().numbers.empty()) << static_cast<int>(wait.kind);
    }

    // The true here is what adds "как нужно" after the plane's speed.
    panel.flightStarted(true, 200.0f);
    panel.flightFrame({.time = 1, .x = 200, .y = 337, .vx = 200, .vy = 337, .planeX = 200});
    EXPECT_EQ(panel.text().numbers.back(), "самолёт: x = 200 м (200 м/с, как нужно)");
}

TEST(ReadoutsPanel, LinesPairTheNumbersWhereThereIsRoomAndWrapTheSentences) {
    ReadoutsPanel panel;
    panel.flightStarted(false, 150.0f);
    panel.flightFrame({.time = 3, .x = 600, .y = 995, .vx = 200, .vy = 317, .planeX = 450});
    std::string const sentence = "Снаряд поднялся на высоту самолёта через 3,0 с, в 603 м от пушки. Самолёт был в 452 м: "
                                 "отстал на 151 м. Нужна скорость 200 м/с.";
    panel.flightEnded({.speed = 150.0f, .meeting = sentence, .mistakes = {}});
    // The widths lie on both sides of the 75 columns from which numbers pair up: 36 and 40 give
    // one to a line, 79 and 127 two. The speed's text is itself 36 characters long, so the
    // narrowest width just holds it.
    for (std::size_t columns : {36u, 40u, 79u, 127u}) {
        std::vector<std::u32string> const lines = panel.lines(columns);
        // A u32string has one element per character, so size() counts Cyrillic letters as columns;
        // in UTF-8 they would count double.
        for (std::u32string const& line : lines) EXPECT_LE(line.size(), columns) << columns;
        // The heading, the numbers and the outcome, a blank line between them.
        ASSERT_EQ(std::count(lines.begin(), lines.end(), U""), 2) << columns;
        EXPECT_EQ(lines[0], U"Полёт в метрах (g = 9,81 м/с²)");
        EXPECT_EQ(lines[1], U"");
        // rfind with position 0 only tries a match at the start, so this asks whether the line
        // begins with the time.
        EXPECT_EQ(lines[2].rfind(U"t = 3,00 с", 0), 0u);
        // Two numbers to a line where both fit: "t = ..." then "снаряд: ..." beside it.
        EXPECT_EQ(lines[2].find(U"снаряд: x = 600 м, y = 995 м") != std::u32string::npos, columns >= 75) << columns;
        // Searching from the back finds the blank line before the outcome, and base() of that
        // reverse iterator points one past it, at the outcome's first line.
        auto const lastBlank = std::find(lines.rbegin(), lines.rend(), U"").base();
        EXPECT_EQ(joined({lastBlank, lines.end()}), std::u32string(U"Снаряд поднялся на высоту самолёта через 3,0 с, "
                                                                   U"в 603 м от пушки. Самолёт был в 452 м: отстал на "
                                                                   U"151 м. Нужна скорость 200 м/с."))
            << columns;
    }
}

TEST(WrapWords, BreaksAtBlanksAndCutsOnlyAWordWiderThanTheLine) {
    // "a bb" fills the four columns exactly; the blank where the line breaks is dropped.
    EXPECT_EQ(wrapWords(U"a bb ccc", 4), (std::vector<std::u32string>{U"a bb", U"ccc"}));
    // The ten letters are cut 4, 4 and 2, and the rest, "ij", still shares its line with the next
    // word.
    EXPECT_EQ(wrapWords(U"abcdefghij x", 4), (std::vector<std::u32string>{U"abcd", U"efgh", U"ij x"}));
    // Text that fits keeps its double blank; nothing is folded.
    EXPECT_EQ(wrapWords(U"fits  as is", 20), (std::vector<std::u32string>{U"fits  as is"}));
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(wrapWords(U"", 5), (std::vector<std::u32string>{U""}));
}

}  // namespace
}  // namespace pl
