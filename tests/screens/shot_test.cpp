// shot_test.cpp -- the flight of plane and shell: frame counts, the hit test,
// the explosion, the outcome and its order, the corner, the tune.
#include <gtest/gtest.h>

#include "support/flight.hpp"
#include "support/page_fixture.hpp"
#include "platform/cp866.hpp"
#include "screens/shot.hpp"
#include "support/tones.hpp"
#include "screens/screens.hpp"

namespace pl::testing {
namespace {

constexpr std::string_view kHitText = "УPA ПОПАЛ!!!"_cp866;  // P and A are Latin
constexpr std::string_view kMissText = "ЭХ ТЫ, НЕ ПОПАЛ."_cp866;
constexpr std::string_view kPrompt = "Для выхода в меню нажмите Esc"_cp866;

std::string text(std::string_view cp866) { return "text:" + std::string(cp866); }

// A cleared page with the firing range on it, as both screens start a flight.
void prepareRange(Platform& p) {
    p.screen.clearScreen();
    p.screen.enterGraphicsMode();
    drawFiringRange(p);
}

TEST(Demonstration, FliesElevenHundredFiftyOneFramesAndExplodesAt230) {
    HeadlessBackend backend(parseKeyScript("esc"));
    Platform p(backend);
    CallLog log(p);
    showDemonstration(p);

    auto const planes = callsWhere(log.calls, isPlaneOutline);
    ASSERT_EQ(planes.size(), 1151u);
    EXPECT_EQ(planes.front().from.x, 0.0f);
    EXPECT_NEAR(planes.back().from.x, 229.998f, 0.0005f);
    EXPECT_LT(planes.back().from.x, 230.0f);
    EXPECT_EQ(planes.back().from.y, 50.0f);
    // Every frame draws a shell; the last one sits right below the plane.
    auto const shells = callsWhere(log.calls, isShellRing);
    ASSERT_EQ(shells.size(), 1151u);
    EXPECT_EQ(shells.back().from.x, planes.back().from.x);

    auto const explosion = callsWhere(log.calls, isExplosionCircle);
    ASSERT_EQ(explosion.size(), 38u);
    for (std::size_t i = 0; i < explosion.size(); ++i) {
        EXPECT_EQ(explosion[i].from.x, 230.0f);
        EXPECT_EQ(explosion[i].from.y, 50.0f);
        EXPECT_EQ(explosion[i].value, i == 0 ? 34.0f : 34.0f + static_cast<float>(i));
    }

    EXPECT_EQ(outcomeOrder(log.calls),
              (std::vector<std::string>{"explosion", text(kHitText), "tune", text(kPrompt)}));
}

TEST(Demonstration, LastPageShowsTitleOutcomePromptAndExplosion) {
    HeadlessBackend backend(parseKeyScript("esc"));
    Platform p(backend);
    showDemonstration(p);
    FrameBuffer const& page = p.screen.page();

    EXPECT_TRUE(cellsShow(page, 1, 34, "ДЕМОНСТРАЦИЯ"_cp866, 7));
    EXPECT_EQ(cellColours(page, 1, 33), std::set<int>{3});  // the sky on either side
    EXPECT_EQ(cellColours(page, 1, 46), std::set<int>{3});
    EXPECT_TRUE(cellsShow(page, 12, 35, kHitText, 13));
    EXPECT_TRUE(cellsShow(page, 28, 50, kPrompt, 14));

    // The explosion's filled core and its last ring, 71 across and 36 up and down.
    EXPECT_EQ(page.at(230, 50), 12);
    EXPECT_EQ(page.at(230 - 34, 50), 12);
    EXPECT_EQ(page.at(230 + 34, 50), 12);
    EXPECT_EQ(page.at(230 - 71, 50), 12);
    EXPECT_EQ(page.at(230 + 71, 50), 12);
    EXPECT_EQ(page.at(230, 50 - 36), 12);
    EXPECT_EQ(page.at(230, 50 + 36), 12);
    EXPECT_EQ(page.at(230 - 72, 50), 3);
    EXPECT_EQ(page.at(230 + 72, 50), 3);
    EXPECT_EQ(page.at(230, 50 - 37), 3);
    EXPECT_EQ(page.at(230, 50 + 37), 3);

    // The shells' trail is a brown band along the parabola: each new shell's
    // fill starts on an earlier brown ring or in red, and so paints nothing.
    EXPECT_EQ(page.at(100, 268), 6);
    EXPECT_EQ(page.at(150, 167), 6);
    EXPECT_EQ(page.at(200, 91), 6);
    EXPECT_EQ(countColour(page, 4), 0);

    // The ground, the barrel and the corner.
    EXPECT_EQ(page.at(300, 477), 6);
    EXPECT_EQ(page.at(8, 477), 6);
    EXPECT_EQ(page.at(1, 1), 3);
}

// Nothing survives from one visit to the next but the tune, which the second
// visit's tune queues behind.
TEST(Demonstration, TwoVisitsDrawTheSamePageAndQueueTheTunesInTurn) {
    HeadlessBackend backend(parseKeyScript("esc esc"));
    Platform p(backend);
    ToneLog tones;
    p.machine().setToneListener(&tones);
    CallLog log(p);
    showDemonstration(p);
    FrameBuffer const first = p.screen.page();
    showDemonstration(p);
    EXPECT_EQ(first.pixels, p.screen.page().pixels);
    EXPECT_EQ(callsWhere(log.calls, isPlaneOutline).size(), 2u * 1151u);
    ASSERT_EQ(tones.items.size(), 46u);
    EXPECT_EQ(tones.items[23].start, tones.items[22].end());
}

TEST(Demonstration, CornerShowsTheSkyAfterTheFirstPass) {
    HeadlessBackend backend;
    Platform p(backend);
    prepareRange(p);
    CallLog log(p);
    auto const [before, afterFirstPass, frames] = pagesAroundFirstPass(p, log, [&] { runDemonstrationShot(p); });
    ASSERT_EQ(frames, 2);

    // The first pass drew its shell in the corner and covered it again.
    auto const shells = callsWhere(log.calls, isShellRing);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].from.x, 0.0f);
    EXPECT_EQ(shells[0].from.y, 0.0f);
    EXPECT_EQ(countColour(afterFirstPass, 3, 0, 0, 7, 15), 8 * 16);
    EXPECT_TRUE(sameIn(before, afterFirstPass, 0, 0, 15, 15));
}

// Each ring of the explosion is followed by a counted delay of 4000 passes.
// A ring's own cost is taken from drawing the same ring on a spare page.
TEST(Explosion, EveryRingIsFollowedByFourThousandDelayPasses) {
    HeadlessBackend backend;
    Platform p(backend);
    prepareRange(p);
    CallLog log(p);
    drawExplosion(p, 235.0f);
    p.screen.setForeground(13);  // a call after the last delay, to time it

    HeadlessBackend spareBackend;
    Platform spare(spareBackend);
    spare.screen.enterGraphicsMode();
    auto const ringCost = [&](float radius) {
        ProgramTime const start = spare.machine().now();
        spare.screen.drawCircle({235.0f, 50.0f}, radius, 12, {.aspect = 0.5f});
        return spare.machine().now() - start;
    };

    int rings = 0;
    for (std::size_t i = 0; i + 1 < log.calls.size(); ++i) {
        ServiceCall const& c = log.calls[i].call;
        if (!isExplosionCircle(c) || c.value < 35.0f) continue;
        ++rings;
        ProgramTime const delay = log.calls[i + 1].at - log.calls[i].at - ringCost(c.value);
        EXPECT_GE(delay, 4000 * kServiceCosts.delayPass) << "ring " << c.value;
        EXPECT_LT(delay, 4001 * kServiceCosts.delayPass) << "ring " << c.value;
    }
    EXPECT_EQ(rings, 37);
}

struct UserTryCase {
    float speed;
    bool hit;
    std::size_t frames;
    float lastShellX;
};

void PrintTo(UserTryCase const& c, std::ostream* os) {
    *os << "speed " << c.speed << (c.hit ? ", a hit" : ", a miss") << " after " << c.frames << " frames";
}

class UserTry : public ::testing::TestWithParam<UserTryCase> {};

// Every speed strictly between 165 and 235 hits in pass 1152; every other
// speed flies the whole flight of 3300 frames.
TEST_P(UserTry, HitsOrMissesAsTheSpeedSays) {
    UserTryCase const& tc = GetParam();
    HeadlessBackend backend;
    Platform p(backend);
    prepareRange(p);
    CallLog log(p);
    runUserShot(p, tc.speed);

    auto const planes = callsWhere(log.calls, isPlaneOutline);
    auto const shells = callsWhere(log.calls, isShellRing);
    ASSERT_EQ(planes.size(), tc.frames);
    ASSERT_EQ(shells.size(), tc.frames);
    EXPECT_NEAR(shells.back().from.x, tc.lastShellX, 0.0005f);

    auto const explosion = callsWhere(log.calls, isExplosionCircle);
    if (tc.hit) {
        ASSERT_EQ(explosion.size(), 38u);
        EXPECT_EQ(explosion.front().from.x, 235.0f);
        EXPECT_EQ(explosion.front().from.y, 50.0f);
        EXPECT_EQ(outcomeOrder(log.calls), (std::vector<std::string>{"explosion", "tune", text(kHitText)}));
        EXPECT_TRUE(cellsShow(p.screen.page(), 12, 35, kHitText, 13));
    } else {
        EXPECT_TRUE(explosion.empty());
        EXPECT_EQ(outcomeOrder(log.calls), (std::vector<std::string>{text(kMissText)}));
        EXPECT_TRUE(cellsShow(p.screen.page(), 12, 35, kMissText, 13));
        // The plane's grey body stays where the last frame left it, without
        // its outline: on the page up to 165 m/s, beyond its right edge from 235 on.
        if (tc.speed <= 165.0f)
            EXPECT_EQ(p.screen.pixel(static_cast<int>(std::lround(planes.back().from.x)), 50), 7);
        else
            EXPECT_EQ(countColour(p.screen.page(), 7), 0);
    }
    EXPECT_EQ(countColour(p.screen.page(), 8), 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, UserTry,
                         ::testing::Values(UserTryCase{200.0f, true, 1151, 229.998f},
                                         UserTryCase{166.0f, true, 1151, 229.998f},
                                         UserTryCase{234.0f, true, 1151, 229.998f},
                                         UserTryCase{165.0f, false, 3300, 659.822f},
                                         UserTryCase{235.0f, false, 3300, 659.822f},
                                         UserTryCase{0.0f, false, 3300, 659.822f},
                                         UserTryCase{999.0f, false, 3300, 659.822f}),
                         [](::testing::TestParamInfo<UserTryCase> const& info) {
                             return "speed" + std::to_string(static_cast<int>(info.param.speed));
                         });

// At 200 m/s the plane flies right above the shell in every frame, as in the
// demonstration; at 0 it never leaves the left edge.
TEST(UserTry, PlaneKeepsAboveTheShellAt200AndStaysAtTheEdgeAt0) {
    for (float const speed : {200.0f, 0.0f}) {
        HeadlessBackend backend;
        Platform p(backend);
        prepareRange(p);
        CallLog log(p);
        runUserShot(p, speed);
        auto const planes = callsWhere(log.calls, isPlaneOutline);
        auto const shells = callsWhere(log.calls, isShellRing);
        ASSERT_EQ(planes.size(), shells.size());
        for (std::size_t i = 0; i < planes.size(); ++i)
            ASSERT_EQ(planes[i].from.x, speed == 0.0f ? 0.0f : shells[i].from.x) << "frame " << i + 1;
    }
}

// The victory tune in octave 1 at tempo 120: D D D(eighth) D, a sixteenth
// rest, F (halves but the one eighth), E E D D C-sharp (quarters), D (half).
// A note of d units sounds 7d/8 and is followed by a silence of d/8.
TEST(VictoryTune, IsQueuedAsItsTwentyThreeItemsAfterAHit) {
    HeadlessBackend backend(parseKeyScript("esc"));
    Platform p(backend);
    ToneLog tones;
    p.machine().setToneListener(&tones);
    showDemonstration(p);

    std::vector<MusicItem> const expected = victoryTuneItems();
    ASSERT_EQ(tones.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tones.items[i].frequency, expected[i].frequency) << "item " << i;
        EXPECT_EQ(tones.items[i].units, expected[i].units) << "item " << i;
        EXPECT_EQ(tones.items[i].duration, musicItemDuration(expected[i].units)) << "item " << i;
        if (i > 0) {
            EXPECT_EQ(tones.items[i].start, tones.items[i - 1].end()) << "item " << i;
        }
    }
}

}  // namespace
}  // namespace pl::testing
