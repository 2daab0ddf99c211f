// The tune's items on a stand-in for the browser's audio clock: each handed
// over once, a little ahead, at the audio time of its program-time tick; a
// pause, a pace change or a clock that has not started yet neither loses nor
// shifts what is still to come.
#include <gtest/gtest.h>

#include <vector>

#include "platform/music_player.hpp"
#include "backends/web/tone_schedule.hpp"

namespace pl::web {
namespace {

struct Played {
    double at, until, frequency;
    ProgramTime start, from;
};

class FakeClock : public AudioClock {
public:
    bool running() override { return isRunning; }
    double now() override { return seconds; }
    void play(double at, double until, double frequency, ToneItem const& item, ProgramTime from) override {
        played.push_back({at, until, frequency, item.start, from});
    }
    void cut() override { ++cuts; }

    bool isRunning = true;
    double seconds = 10.0;
    std::vector<Played> played;
    int cuts = 0;
};

constexpr ProgramTime kSecond = kTimeUnitsPerSecond;
constexpr ProgramTime kAhead = kSecond / 5;

// The victory tune's first items, queued at program time `start` as playMusic queues them.
std::vector<ToneItem> tuneFrom(ProgramTime start) {
    MusicSettings settings;
    std::vector<ToneItem> items;
    for (MusicItem const& m : parseMusic("MBo1l2ddL8dl2dp16 fl4 eeddc+l2d", settings)) {
        ToneItem const item{start, musicItemDuration(m.units), m.frequency, m.units};
        items.push_back(item);
        start = item.end();
    }
    return items;
}

TEST(ToneSchedule, ItemsGoToTheAudioClockAheadOfTimeEachAtItsTick) {
    FakeClock clock;
    ToneSchedule schedule(clock);
    ProgramTime const start = 7 * kSecond;
    auto const tune = tuneFrom(start);
    for (auto const& item : tune) schedule.toneQueued(item);

    // Handed over a moment after playMusic queued them: the first still sounds whole.
    ProgramTime now = start + kSecond / 1000;
    for (; now < tune.back().end() + kSecond; now += kSecond / 100) {
        schedule.followTo(now, kAhead, 0);
        clock.seconds += 0.01;
        ASSERT_LE(clock.played.size(), tune.size());
        if (!clock.played.empty()) {
            EXPECT_LT(clock.played.back().start, now + kAhead) << "handed over too early";
        }
    }
    ASSERT_EQ(clock.played.size(), tune.size());
    EXPECT_FALSE(schedule.sounding());
    EXPECT_NEAR(clock.played[0].at, 10.0 + ToneSchedule::kLeadSeconds, 1e-9);
    for (std::size_t i = 0; i < tune.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clock.played[i].from, tune[i].start);  // whole
        EXPECT_NEAR(clock.played[i].at - clock.played[0].at, toSeconds(tune[i].start - start), 1e-9);
        EXPECT_NEAR(clock.played[i].until - clock.played[i].at, toSeconds(tune[i].duration), 1e-9);
        EXPECT_EQ(clock.played[i].frequency, tune[i].frequency);
    }
}

TEST(ToneSchedule, APauseCutsTheSoundAndTheRestGoesOnFromWhereProgramTimeStood) {
    FakeClock clock;
    ToneSchedule schedule(clock);
    auto const tune = tuneFrom(0);
    for (auto const& item : tune) schedule.toneQueued(item);
    schedule.followTo(0, kAhead, 0);
    ASSERT_EQ(clock.played.size(), 1u);  // the first D, 0.9 s long

    ProgramTime const pausedAt = kSecond / 2;
    schedule.followTo(pausedAt, kAhead, 0);
    schedule.interrupt(pausedAt);
    EXPECT_EQ(clock.cuts, 1);

    clock.seconds = 100.0;  // much later, program time has stood still
    clock.played.clear();
    schedule.followTo(pausedAt, kAhead, 0);
    ASSERT_EQ(clock.played.size(), 1u);
    EXPECT_EQ(clock.played[0].from, pausedAt);  // the rest of the cut item, not all of it again
    EXPECT_EQ(clock.played[0].start, tune[0].start);
    EXPECT_NEAR(clock.played[0].at, 100.0 + ToneSchedule::kLeadSeconds, 1e-9);
    EXPECT_NEAR(clock.played[0].until - clock.played[0].at, toSeconds(tune[0].end() - pausedAt), 1e-9);
    for (ProgramTime now = pausedAt; now < tune.back().end(); now += kSecond / 100) schedule.followTo(now, kAhead, 0);
    ASSERT_EQ(clock.played.size(), tune.size());
    for (std::size_t i = 1; i < tune.size(); ++i)
        EXPECT_NEAR(clock.played[i].at - clock.played[0].at, toSeconds(tune[i].start - pausedAt), 1e-9) << i;
}

TEST(ToneSchedule, EachStepWhilePausedSoundsItsSliceOfTheTuneOneAfterAnother) {
    FakeClock clock;
    ToneSchedule schedule(clock);
    auto const tune = tuneFrom(0);
    for (auto const& item : tune) schedule.toneQueued(item);
    schedule.followTo(0, kAhead, 0);
    ProgramTime const pausedAt = tune[1].start - kSecond / 60;  // near the end of the first D
    schedule.followTo(pausedAt, kAhead, 0);
    schedule.interrupt(pausedAt);
    clock.played.clear();

    ProgramTime const slice = kSecond / 30;
    schedule.step(pausedAt, pausedAt + slice, 0);
    schedule.step(pausedAt + slice, pausedAt + 2 * slice, 0);
    // The first slice: the end of the D, then the start of the silence after it.
    ASSERT_EQ(clock.played.size(), 3u);
    EXPECT_EQ(clock.played[0].from, pausedAt);
    EXPECT_EQ(clock.played[1].start, tune[1].start);
    EXPECT_NEAR(clock.played[1].until - clock.played[0].at, toSeconds(slice), 1e-9);
    // The second follows the first on the audio clock, in the same silence.
    EXPECT_EQ(clock.played[2].start, tune[1].start);
    EXPECT_NEAR(clock.played[2].at, clock.played[1].until, 1e-9);
    EXPECT_NEAR(clock.played[2].until - clock.played[2].at, toSeconds(slice), 1e-9);

    // Running again, the tune goes on from where the steps left it.
    clock.played.clear();
    schedule.followTo(pausedAt + 2 * slice, kAhead, 0);
    ASSERT_FALSE(clock.played.empty());
    EXPECT_EQ(clock.played[0].start, tune[1].start);
    EXPECT_EQ(clock.played[0].from, pausedAt + 2 * slice);
}

TEST(ToneSchedule, AtTwiceThePaceTheTuneSoundsAsATapePlayedFaster) {
    FakeClock clock;
    ToneSchedule schedule(clock);
    auto const tune = tuneFrom(0);
    for (auto const& item : tune) schedule.toneQueued(item);
    for (ProgramTime now = 0; now < tune.back().end(); now += kSecond / 100) schedule.followTo(now, kAhead, 1);
    ASSERT_EQ(clock.played.size(), tune.size());
    EXPECT_EQ(clock.played[0].frequency, 2.0 * tune[0].frequency);
    EXPECT_NEAR(clock.played[0].until - clock.played[0].at, toSeconds(tune[0].duration) / 2, 1e-9);
    EXPECT_NEAR(clock.played[5].at - clock.played[0].at, toSeconds(tune[5].start) / 2, 1e-9);
}

TEST(ToneSchedule, BeforeTheAudioClockRunsNothingIsHandedOverAndWhatHasEndedIsDropped) {
    FakeClock clock;
    clock.isRunning = false;
    ToneSchedule schedule(clock);
    auto const tune = tuneFrom(0);
    for (auto const& item : tune) schedule.toneQueued(item);
    ProgramTime const unlocked = tune[2].start + kSecond / 100;  // during the third item
    for (ProgramTime now = 0; now < unlocked; now += kSecond / 100) schedule.followTo(now, kAhead, 0);
    EXPECT_TRUE(clock.played.empty());

    clock.isRunning = true;
    for (ProgramTime now = unlocked; now < tune.back().end(); now += kSecond / 100) schedule.followTo(now, kAhead, 0);
    ASSERT_EQ(clock.played.size(), tune.size() - 2);
    EXPECT_EQ(clock.played[0].start, tune[2].start);
    for (std::size_t i = 1; i < clock.played.size(); ++i)
        EXPECT_NEAR(clock.played[i].at - clock.played[0].at,
                    toSeconds(tune[i + 2].start - clock.played[0].from), 1e-9) << i;
}

}  // namespace
}  // namespace pl::web
