// title_screen_test.cpp -- the aeroplane picture, its prompt and the wait for
// the space bar, read off the headless page.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "app/menu.hpp"
#include "support/drawing_order.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::CallLog;

// The prompt's cells: row 28, columns 42-79.
constexpr int kPromptTop = 16 * 27;
constexpr int kPromptBottom = 16 * 28 - 1;
constexpr int kPromptLeft = 8 * 41;
constexpr int kPromptRight = 8 * 79 - 1;
constexpr std::string_view kPrompt = "Для продолжения нажмите клавишу ПРОБЕЛ"_cp866;

bool inPrompt(int x, int y) {
    return y >= kPromptTop && y <= kPromptBottom && x >= kPromptLeft && x <= kPromptRight;
}

// The pixels reached from `seed` through 4-neighbours that `inside` accepts,
// as a mask over the page; the prompt's cells are left out.
template <typename Inside>
std::vector<bool> region(FrameBuffer const& page, int seedX, int seedY, Inside inside) {
    std::vector<bool> mask(kScreenWidth * kScreenHeight, false);
    auto accept = [&](int x, int y) {
        return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight &&
               !inPrompt(x, y) && !mask[y * kScreenWidth + x] && inside(page.at(x, y));
    };
    std::vector<std::pair<int, int>> todo;
    if (accept(seedX, seedY)) { mask[seedY * kScreenWidth + seedX] = true; todo.push_back({seedX, seedY}); }
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            if (accept(x + dx, y + dy)) {
                mask[(y + dy) * kScreenWidth + x + dx] = true;
                todo.push_back({x + dx, y + dy});
            }
        }
    }
    return mask;
}

class TitleScreen : public ::testing::Test {
protected:
    // Draws the title on a fresh page and leaves it with the space bar.
    void SetUp() override {
        HeadlessBackend backend(parseKeyScript("space"));
        Platform p(backend);
        p.screen.enterGraphicsMode();
        showTitleScreen(p);
        page = p.screen.page();
        foregroundAfter = p.screen.foreground();
    }
    FrameBuffer page{};
    int foregroundAfter = -1;
};

TEST_F(TitleScreen, SkyStaysOutsideTheGreenOutlineAndNothingInsideIsSky) {
    auto const outside = region(page, 0, 0, [](int c) { return c != 2; });
    int insideColours[16] = {};
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (inPrompt(x, y)) continue;
            int const c = page.at(x, y);
            if (outside[y * kScreenWidth + x]) {
                ASSERT_EQ(c, 9) << "outside the outline at (" << x << ", " << y << ")";
            } else if (c != 2) {
                ++insideColours[c];
            }
        }
    }
    // Inside the outline only the fills' colours: grey, yellow, red, and the flag.
    EXPECT_EQ(insideColours[9], 0) << "light blue left inside the outline";
    EXPECT_EQ(insideColours[0], 0) << "black left outside the prompt";
    for (int c : {8, 14, 4, 15, 1}) EXPECT_GT(insideColours[c], 0) << "colour " << c;
    for (int c : {3, 5, 6, 7, 10, 11, 12, 13}) EXPECT_EQ(insideColours[c], 0) << "colour " << c;
}

TEST_F(TitleScreen, FuselageFinAndWingAreOneDarkGreyRegion) {
    auto const grey = region(page, 557, 250, [](int c) { return c == 8; });
    struct Probe { char const* piece; int x, y; };
    for (Probe probe : {Probe{"fuselage", 400, 260}, {"nose", 600, 270}, {"fin", 100, 150},
                        {"fin top", 60, 72}, {"tail", 150, 240}, {"wing", 293, 400},
                        {"wing tip", 270, 452}, {"below the flag", 80, 130}}) {
        EXPECT_EQ(page.at(probe.x, probe.y), 8) << probe.piece;
        EXPECT_TRUE(grey[probe.y * kScreenWidth + probe.x]) << probe.piece << " is cut off";
    }
    // Just beyond the outline: above the roof, below the underside and the tail,
    // beside the wing, in front of the nose.
    for (auto [x, y] : {std::pair{300, 198}, {500, 302}, {200, 295}, {250, 420}, {320, 420}, {636, 270},
                        {40, 100}, {100, 66}})
        EXPECT_EQ(page.at(x, y), 9) << "(" << x << ", " << y << ")";
}

TEST_F(TitleScreen, SixYellowWindowsInARow) {
    std::vector<bool> seen(kScreenWidth * kScreenHeight, false);
    int windows = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            if (page.at(x, y) != 14 || seen[y * kScreenWidth + x] || inPrompt(x, y)) continue;
            auto const window = region(page, x, y, [](int c) { return c == 14; });
            for (std::size_t i = 0; i < window.size(); ++i) seen[i] = seen[i] || window[i];
            ++windows;
        }
    EXPECT_EQ(windows, 6);
    for (int x : {240, 300, 360, 420, 480, 540}) {
        EXPECT_EQ(page.at(x, 230), 14) << "window at x " << x;
        EXPECT_EQ(page.at(x, 230 - 10), 2) << "frame of window at x " << x;
        EXPECT_EQ(page.at(x, 230 + 12), 8) << "below window at x " << x;
    }
}

TEST_F(TitleScreen, RedDomeSitsOnTheRoof) {
    EXPECT_EQ(page.at(454, 197), 4);
    EXPECT_EQ(page.at(454, 193), 4);
    EXPECT_EQ(page.at(454, 191), 2) << "top of the dome";
    EXPECT_EQ(page.at(454, 200), 2) << "roof line under the dome";
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            bool const flag = x >= 69 && x <= 97 && y >= 107 && y <= 121;
            if (page.at(x, y) == 4 && !flag) {
                EXPECT_TRUE(x >= 447 && x <= 461 && y >= 191 && y <= 199) << "red at (" << x << ", " << y << ")";
            }
        }
}

TEST_F(TitleScreen, FlagStripesWhiteBlueRed) {
    for (int y = 104; y <= 124; ++y) {
        int const expected = y < 107 ? 8 : y <= 110 ? 15 : y <= 116 ? 1 : y <= 121 ? 4 : 8;
        for (int x = 69; x <= 97; ++x) ASSERT_EQ(page.at(x, y), expected) << "(" << x << ", " << y << ")";
        EXPECT_EQ(page.at(68, y), 8) << "left of the flag, y " << y;
        EXPECT_EQ(page.at(98, y), 8) << "right of the flag, y " << y;
    }
}

TEST_F(TitleScreen, PromptStandsGreenOnABlackBand) {
    EXPECT_TRUE(testing::textStands(page, 28, 42, kPrompt, 2));
    EXPECT_EQ(kPrompt.size(), 38u);
    EXPECT_EQ(testing::cellColours(page, 28, 41), std::set<int>{9});
    EXPECT_EQ(testing::cellColours(page, 28, 80), std::set<int>{9});
    EXPECT_EQ(testing::cellColours(page, 27, 60), std::set<int>{9});
    EXPECT_EQ(testing::cellColours(page, 29, 60), std::set<int>{9});
    EXPECT_EQ(foregroundAfter, 2) << "the green of the prompt is handed on to the menu";
}

// Every key but the space bar is read and dropped: the page does not change and
// no service but the keyboard is called.
TEST(TitleScreenKeys, OnlyTheSpaceBarLeaves) {
    HeadlessBackend backend(parseKeyScript("@prompt esc enter a up down f1 7 . @later space"));
    testing::Snapshots snaps;
    snaps.attach(backend);
    Platform p(backend);
    CallLog log;
    p.machine().setCallObserver(&log);
    p.screen.enterGraphicsMode();
    showTitleScreen(p);

    EXPECT_EQ(snaps["prompt"].pixels, snaps["later"].pixels);
    EXPECT_EQ(snaps["later"].pixels, p.screen.page().pixels);
    auto const& calls = log.calls;
    std::size_t prompt = 0;
    while (prompt < calls.size() && calls[prompt].call.op != ServiceOp::printText) ++prompt;
    ASSERT_LT(prompt, calls.size());
    EXPECT_EQ(calls[prompt].text, kPrompt);
    std::size_t polls = 0;
    for (std::size_t i = prompt + 1; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].call.op, ServiceOp::pollKey) << "call " << i << " after the prompt";
        polls += calls[i].call.op == ServiceOp::pollKey;
    }
    EXPECT_GE(polls, 9u);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// A space typed while the picture is drawn waits, and the first poll, right
// after the prompt, takes it.
TEST(TitleScreenKeys, SpaceTypedAheadLeavesAsSoonAsThePromptStands) {
    HeadlessBackend backend(parseKeyScript("space"), true);
    Platform p(backend);
    CallLog log;
    p.machine().setCallObserver(&log);
    p.screen.enterGraphicsMode();
    showTitleScreen(p);

    EXPECT_EQ(log.count(ServiceOp::pollKey), 1u);
    ASSERT_GE(log.calls.size(), 2u);
    EXPECT_EQ(log.calls.back().call.op, ServiceOp::pollKey);
    EXPECT_EQ(log.calls[log.calls.size() - 2].text, kPrompt);
    EXPECT_TRUE(testing::textStands(p.screen.page(), 28, 42, kPrompt, 2));
}

// The title screen's calls, from its clear to the space bar.
std::vector<testing::LoggedCall> titleCalls() {
    HeadlessBackend backend(parseKeyScript("space"));
    Platform p(backend);
    p.screen.enterGraphicsMode();
    CallLog log;
    p.machine().setCallObserver(&log);
    showTitleScreen(p);
    return log.calls;
}

// The arcs' angles are single-precision radians made from whole degrees.
TEST(TitleScreenSteps, ArcAnglesAreTheSinglePrecisionDegrees) {
    std::vector<std::array<float, 2>> arcs;
    for (auto const& e : titleCalls()) {
        auto const& c = e.call;
        if (c.op == ServiceOp::drawCircle && c.circle.start) arcs.push_back({*c.circle.start, *c.circle.end});
        if (c.op == ServiceOp::drawCircle) {
            EXPECT_EQ(c.circle.aspect, 1.0f);
        }
    }
    // The decimals as the steps give them, to 7 significant digits.
    char const* const expected[5][2] = {{"4.535556", "1.744444"}, {"0.2093333", "1.57"}, {"3.471445", "4.361111"},
                                        {"3.14", "6.105556"}, {"6.105556", "3.314445"}};
    ASSERT_EQ(arcs.size(), 5u);
    for (std::size_t i = 0; i < arcs.size(); ++i)
        for (int k = 0; k < 2; ++k) {
            char printed[32];
            std::snprintf(printed, sizeof printed, "%.7g", static_cast<double>(arcs[i][k]));
            EXPECT_STREQ(printed, expected[i][k]) << "arc " << i << (k == 0 ? " start" : " end");
        }
    // 199 degrees: 199 * 3.14 rounds to 624.86005 and that / 180 to 3.4714446,
    // two steps of a single below the nearest single to 3.471445.
    EXPECT_EQ(arcs[2][0], 3.4714446f);
}

// Where the order shows on the page: the sky first, on the cleared page; every
// fill after the green outline that holds it, so none escapes to the page's
// edge; the windows filled yellow before the fuselage around them, so that
// they stay yellow; the prompt last.
TEST(TitleScreenSteps, FillsFollowTheOutlinesThatHoldThem) {
    std::vector<testing::LoggedCall> const calls = titleCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].call.op, ServiceOp::clearScreen);
    EXPECT_EQ(calls[1].call.op, ServiceOp::floodFill);  // the sky
    EXPECT_EQ(testing::drawingOrderFaults(calls, calls.size()), std::vector<std::string>{});
    std::size_t lastWindow = 0, fuselage = 0, prompt = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        ServiceCall const& c = calls[i].call;
        if (c.op == ServiceOp::floodFill && c.colour == 14) lastWindow = i;
        if (c.op == ServiceOp::floodFill && c.colour == 8) fuselage = i;
        if (c.op == ServiceOp::printText) prompt = i;
    }
    EXPECT_LT(lastWindow, fuselage);
    EXPECT_GT(prompt, fuselage);

    // The check sees a fill made before its outline.
    std::vector<testing::LoggedCall> early = calls;
    early.insert(early.begin() + 2, early[fuselage]);
    EXPECT_FALSE(testing::drawingOrderFaults(early, early.size()).empty());
}

}  // namespace
}  // namespace pl
