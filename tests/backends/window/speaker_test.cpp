// The window's speaker without a device: the victory tune fed as the window
// feeds it, into a sink that plays at the device's rate. Each note must last the
// samples its units give it and sound at its frequency; the stream must be the
// replay tool's samples; the pace stretches it; a device that ran dry gets a
// lead of silence and the tune goes on where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "backends/window/speaker.hpp"
#include "support/tones.hpp"

namespace pl::sdl {
namespace {

constexpr std::size_t kLead = 2048;

// A device queue that plays when told to.
class DeviceQueue : public AudioSink {
public:
    std::size_t queuedSamples() const override { return samples.size() - played; }
    void queue(std::int16_t const* data, std::size_t count) override { samples.insert(samples.end(), data, data + count); }
    void play(std::size_t count) { played = std::min(samples.size(), played + count); }

    std::vector<std::int16_t> samples;
    std::size_t played = 0;
};

struct ToneRun {
    int start;   // first sample
    int length;  // samples
    double frequency;
};

// The tones in a stream: runs of samples that are not silent, with the
// frequency counted from the sign changes inside each.
std::vector<ToneRun> tonesIn(std::vector<std::int16_t> const& s) {
    std::vector<ToneRun> runs;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == 0) { ++i; continue; }
        std::size_t j = i;
        int crossings = 0;
        while (j < s.size() && s[j] != 0) {
            if (j > i && (s[j] > 0) != (s[j - 1] > 0)) ++crossings;
            ++j;
        }
        int const length = static_cast<int>(j - i);
        runs.push_back({static_cast<int>(i), length, crossings * 48000.0 / (2.0 * length)});
        i = j;
    }
    return runs;
}

// Plays the tune in a machine and feeds the speaker every 1.5 ms of program
// time, as the window does, while the device plays what that time is worth.
struct Feed {
    explicit Feed(int paceShift, std::size_t drainAtStep = 0, double deviceRate = 1.0) : tap(&speaker) {
        speaker.setSink(&device, kLead);
        speaker.setPaceShift(paceShift);
        HeadlessBackend backend;
        Platform p(backend);
        p.machine().setToneListener(&tap);
        p.music.playMusic(victoryTune);
        ProgramTime const step = microseconds(1500);
        double const devicePerStep = 72.0 * std::ldexp(1.0, -paceShift) * deviceRate;
        double owed = 0;
        for (std::size_t n = 1; p.machine().now() < p.music.queueEnd() + step; ++n) {
            p.machine().advanceTo(p.machine().now() + step);
            if (n == drainAtStep) {
                drainedAt = device.samples.size();
                positionAtDrain = speaker.position();
                speaker.expectBreak();  // the window paused the program,
                device.play(device.samples.size());  // and the device ran dry meanwhile
            }
            speaker.followTo(p.machine().now());
            owed += devicePerStep;
            device.play(static_cast<std::size_t>(owed));
            owed -= std::floor(owed);
        }
    }
    Speaker speaker;
    DeviceQueue device;
    testing::ToneLog tap;  // hears each item as queued and hands it on to the speaker
    std::size_t drainedAt = 0;
    std::uint64_t positionAtDrain = 0;
};

// The tune's notes: octave-1 frequencies, and each tone's length in ticks of
// 2048 timer cycles (u + u/2 ticks for u units: a half note 350 units, an eighth
// 87, a quarter 175).
struct Note {
    double frequency;
    int ticks;
};
constexpr Note kNotes[] = {{147, 525}, {147, 525}, {147, 130}, {147, 525}, {175, 525}, {165, 262},
                           {165, 262}, {147, 262}, {147, 262}, {139, 262}, {147, 525}};
double ticksToSamples(double ticks) { return ticks * 2048.0 / 1193180.0 * 48000.0; }

TEST(Speaker, EachNoteLastsItsSamplesAtItsFrequency) {
    for (int shift : {0, -2, 1}) {
        SCOPED_TRACE(shift);
        Feed const feed(shift);
        double const stretch = std::ldexp(1.0, -shift);
        std::vector<ToneRun> const runs = tonesIn(feed.device.samples);
        ASSERT_EQ(runs.size(), std::size(kNotes));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(runs[i].length, ticksToSamples(kNotes[i].ticks) * stretch, 1.0 * stretch + 0.5);
            EXPECT_NEAR(runs[i].frequency, kNotes[i].frequency / stretch, 0.01 * kNotes[i].frequency / stretch);
        }
        // The whole tune, rests included, is 4718 ticks; the sound runs from the
        // first tone's first sample to the last tone's last.
        ProgramTime const firstStart = feed.tap.items.front().start;
        ToneItem const& lastTone = feed.tap.items[feed.tap.items.size() - 2];
        EXPECT_EQ(feed.tap.items.back().end() - firstStart, 4718 * kMusicTick);
        EXPECT_NEAR(runs.back().start + runs.back().length - runs.front().start,
                    static_cast<double>(sampleAt(lastTone.end()) - sampleAt(firstStart)) * stretch, stretch);
    }
}

TEST(Speaker, TheStreamIsTheReplaysSamplesBehindOneLead) {
    Feed const feed(0);
    SquareWave wave;  // what projectile-replay writes to its WAV
    for (ToneItem const& item : feed.tap.items) wave.add(item);
    std::vector<std::int16_t> wav(wave.endSample());
    wave.render(wav.data(), wav.size());

    std::vector<std::int16_t> const& s = feed.device.samples;
    ASSERT_GT(s.size(), kLead);
    EXPECT_TRUE(std::all_of(s.begin(), s.begin() + kLead, [](std::int16_t v) { return v == 0; }));
    // The speaker was fed from program time 0, before the first tone; once the
    // last tone has ended it leaves the silence to the device.
    std::size_t const tuneLength = s.size() - kLead;
    std::uint64_t const lastTone = sampleAt(feed.tap.items[feed.tap.items.size() - 2].end());
    ASSERT_GE(tuneLength, lastTone);
    ASSERT_LE(tuneLength, wav.size());
    EXPECT_TRUE(std::equal(s.begin() + kLead, s.end(), wav.begin()));
}

TEST(Speaker, ADeviceThatRanDryGetsALeadAndTheTuneGoesOnWhereItWas) {
    Feed const plain(0);
    Feed const drained(0, 2000);  // 3 s into the tune
    std::vector<std::int16_t> const& a = plain.device.samples;
    std::vector<std::int16_t> const& b = drained.device.samples;
    std::size_t const at = drained.drainedAt;
    ASSERT_GT(at, kLead);
    ASSERT_EQ(b.size(), a.size() + kLead);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(at), b.begin()));
    EXPECT_TRUE(std::all_of(b.begin() + static_cast<std::ptrdiff_t>(at),
                            b.begin() + static_cast<std::ptrdiff_t>(at + kLead), [](std::int16_t v) { return v == 0; }));
    EXPECT_TRUE(std::equal(a.begin() + static_cast<std::ptrdiff_t>(at), a.end(),
                           b.begin() + static_cast<std::ptrdiff_t>(at + kLead)));
}

TEST(Speaker, ADeviceThatPlaysFasterThanProgramTimeGetsALongerLead) {
    Feed const fast(0, 0, 1.016);  // SDL's dummy driver: 1024 samples every 21 ms, not 21.33
    EXPECT_EQ(fast.speaker.lead(), 4 * kLead);
    // The first lead runs out once, 2.7 s in; the longer one lasts the tune.
    EXPECT_EQ(tonesIn(fast.device.samples).size(), std::size(kNotes) + 1);

    Feed const paused(0, 2000);  // running dry in a pause is no reason for more
    EXPECT_EQ(paused.speaker.lead(), kLead);
}

TEST(Speaker, SilenceIsLeftToTheDeviceAndNoSinkKeepsTheSameTime) {
    DeviceQueue device;
    Speaker speaker(&device, kLead);
    speaker.followTo(kTimeUnitsPerSecond);
    EXPECT_TRUE(device.samples.empty());
    EXPECT_EQ(speaker.position(), 48000u);

    Speaker silent;  // no device at all
    silent.toneQueued({kTimeUnitsPerSecond, kTimeUnitsPerSecond / 2, 440, 100});
    silent.followTo(2 * kTimeUnitsPerSecond);
    EXPECT_EQ(silent.position(), 96000u);
    EXPECT_FALSE(silent.sounding());
}

}  // namespace
}  // namespace pl::sdl
