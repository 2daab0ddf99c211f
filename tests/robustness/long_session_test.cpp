// long_session_test.cpp -- a lesson of more than ten hours of program time,
// the victory tune played again every few minutes by the demonstration and by
// hits at 200 m/s, with the class looking at each result for minutes before
// Esc. Every item of every tune starts exactly on its tick of the music timer:
// nothing drifts however long the lesson runs.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "platform/service_call.hpp"
#include "support/tones.hpp"

namespace pl {
namespace {

struct TimedKey {
    KeyCode key;
    ProgramTime pauseBefore;  // how long the class looks at the page before the key is typed
};

// Types each key when the program polls and finds none waiting, after letting
// its pause pass in program time, as a teacher who waits at a page would.
class ClassroomBackend : public Backend {
public:
    explicit ClassroomBackend(std::vector<TimedKey> keys) : m_keys(std::move(keys)) {}

    void deadlineReached(Machine& machine) override { machine.setDeadline(std::numeric_limits<ProgramTime>::max()); }

    void keyboardPolled(Machine& machine) override {
        if (!machine.keys().empty()) return;
        if (m_next == m_keys.size()) throw ProgramStop{ProgramStop::Reason::waitingForKey};
        machine.advanceTo(machine.now() + m_keys[m_next].pauseBefore);
        machine.keys().push(m_keys[m_next++].key);
    }

private:
    std::vector<TimedKey> m_keys;
    std::size_t m_next = 0;
};

// When each tune was handed to the player.
class TuneCalls : public CallObserver {
public:
    explicit TuneCalls(Machine& machine) : m_machine(&machine) {}
    void serviceCalled(ServiceCall const& call) override {
        if (call.op == ServiceOp::playMusic) times.push_back(m_machine->now());
    }
    std::vector<ProgramTime> times;

private:
    Machine* m_machine;
};

constexpr ProgramTime kTenHours = 10 * 3600 * kTimeUnitsPerSecond;

std::vector<TimedKey> tenHourLesson() {
    auto const key = [](char const* name) { return std::get<KeyCode>(parseKeyScript(name).front()); };
    std::vector<TimedKey> keys = {{key("space"), 0}};
    ProgramTime looked = 0;
    for (int visit = 0; looked < kTenHours; ++visit) {
        // Two to four minutes at each result, never a whole number of ticks.
        ProgramTime const pause = 120 * kTimeUnitsPerSecond + (static_cast<ProgramTime>(visit) * 7'654'321'987ull) %
                                                                  (120 * kTimeUnitsPerSecond) + 1'234 * (visit % 7);
        char const* const route = visit % 2 == 0 ? "down down down enter" : "down enter 2 0 0 enter";
        for (ScriptToken const& token : parseKeyScript(route)) keys.push_back({std::get<KeyCode>(token), 0});
        keys.push_back({key("esc"), pause});
        looked += pause;
    }
    keys.push_back({key("up"), 0});
    keys.push_back({key("enter"), 0});
    return keys;
}

TEST(LongSession, TenHoursOfTunesStartEveryItemOnItsTick) {
    ClassroomBackend backend(tenHourLesson());
    Platform p(backend);
    testing::ToneLog tones;
    std::vector<MusicItem> const tune = testing::victoryTuneItems();
    std::size_t const kTuneItems = tune.size();
    TuneCalls calls(p.machine());
    p.machine().setToneListener(&tones);
    p.machine().setCallObserver(&calls);

    ASSERT_EQ(runProgram(p), 0);
    EXPECT_GE(p.machine().now(), kTenHours);

    // Every visit played the tune once, all 23 items of it.
    ASSERT_GT(calls.times.size(), 150u);
    ASSERT_EQ(tones.items.size(), calls.times.size() * kTuneItems);
    EXPECT_GE(calls.times.back(), kTenHours - 5 * 60 * kTimeUnitsPerSecond);

    // The item offsets within a tune, in whole ticks: an item of u units lasts u + u/2 ticks.
    std::vector<ProgramTime> offsets;
    ProgramTime ticks = 0;
    for (MusicItem const& item : tune) {
        offsets.push_back(ticks * kMusicTick);
        ticks += item.units + item.units / 2;
    }
    EXPECT_EQ(ticks, 4718u);

    for (std::size_t played = 0; played < calls.times.size(); ++played) {
        SCOPED_TRACE(played);
        // The queue has long drained: the tune starts on the first tick of the
        // music timer after the player has taken it (the call's own cost).
        ProgramTime const taken = calls.times[played] + kServiceCosts.musicCall;
        ProgramTime const start = (taken + kMusicTick - 1) / kMusicTick * kMusicTick;
        for (std::size_t k = 0; k < kTuneItems; ++k) {
            ToneItem const& item = tones.items[played * kTuneItems + k];
            ASSERT_EQ(item.start, start + offsets[k]) << "item " << k;
            ASSERT_EQ(item.frequency, tune[k].frequency) << "item " << k;
            ASSERT_EQ(item.units, tune[k].units) << "item " << k;
            ASSERT_EQ(item.duration, (tune[k].units + tune[k].units / 2) * kMusicTick) << "item " << k;
        }
        // Each tune is over before the next is played.
        if (played + 1 < calls.times.size()) {
            EXPECT_LT(start + ticks * kMusicTick, calls.times[played + 1]);
        }
    }
}

}  // namespace
}  // namespace pl
