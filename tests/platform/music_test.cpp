// The music notation, the queue of 38 items and the tone timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "backends/common/square_wave.hpp"
#include "support/page_fixture.hpp"
#include "support/tones.hpp"

namespace pl {
namespace {

using testing::Bench;

using testing::ToneLog;

// The lesson's tune, item by item; the other tests compare against parseMusic of it.
TEST(MusicNotation, TheVictoryTuneHasItsTwentyThreeItems) {
    // parseMusic updates the settings it is given, so they are checked after the parse as well as
    // the items.
    MusicSettings settings;
    std::vector<MusicItem> const items = parseMusic(victoryTune, settings);
    // D D D(eighth) D, rest, F E E D D C# D: tone then its eighth of silence.
    std::vector<MusicItem> const expected = {
        {147, 350}, {0, 50}, {147, 350}, {0, 50}, {147, 87}, {0, 12}, {147, 350}, {0, 50},
        {0, 50},
        {175, 350}, {0, 50}, {165, 175}, {0, 25}, {165, 175}, {0, 25}, {147, 175}, {0, 25},
        {147, 175}, {0, 25}, {139, 175}, {0, 25}, {147, 350}, {0, 50}};
    EXPECT_EQ(items, expected);
    std::uint32_t units = 0;
    ProgramTime duration = 0;
    for (MusicItem const& item : items) {
        units += item.units;
        duration += musicItemDuration(item.units);
    }
    // Units are cut to whole numbers for each item: the eighth's 100 units become 87 and 12, not
    // 87.5 and 12.5, so it adds 99 to this sum.
    EXPECT_EQ(units, 3149u);
    // A unit lasts one and a half ticks, cut to whole ticks item by item. 3149 units would make
    // 4723.5 ticks, but the eleven items with odd units lose half a tick each, which leaves 4718.
    EXPECT_EQ(duration, 4718 * kMusicTick);
    EXPECT_NEAR(toSeconds(duration), 8.098, 0.001);
    EXPECT_TRUE(settings.background);
    EXPECT_EQ(settings.octave, 1);
    EXPECT_EQ(settings.length, 2);
}

TEST(MusicNotation, FrequenciesShiftDownFromOctaveSixWithRounding) {
    struct Case { std::string_view tune; std::uint32_t frequency; };
    // Each octave below six halves the frequency, and a half rounds up: the plain c is in octave
    // 4, so 4186 / 4 = 1046.5 gives 1047. Notes given by number count from 1 at the C of octave 0,
    // so n34 is index 33 = 2 * 12 + 9, the A of octave 2.
    for (Case c : {Case{"o1c+", 139}, {"o1d", 147}, {"o1e", 165}, {"o1f", 175}, {"o6c", 4186},
                   {"o6b", 7902}, {"o4a", 1760}, {"O2 C", 262}, {"o3d-", 554}, {"o3c#", 554}, {"c", 1047}, {"n34", 440}})
    {
        MusicSettings settings;
        auto const items = parseMusic(c.tune, settings);
        ASSERT_FALSE(items.empty()) << c.tune;
        EXPECT_EQ(items[0].frequency, c.frequency) << c.tune;
    }
}

TEST(MusicNotation, LengthsTempoAndArticulation) {
    struct Case { std::string_view tune; std::vector<MusicItem> items; };
    // A note normally sounds for 7/8 of its length and rests for 1/8; ml leaves out the rest, and
    // ms splits it 3/4 to 1/4. Both parts are cut down separately: the dotted eighth's 150 units
    // give 131.25 and 18.75, stored as 131 and 18. At tempo 255 a quarter has 200 * 120 / 255 = 94
    // units, hence 82 and 11.
    Case const cases[] = {
        {"c", {{1047, 175}, {0, 25}}},             // a quarter at 120: 200 units
        {"c8.", {{1047, 131}, {0, 18}}},            // a dotted eighth: 150 units
        {"t60 c", {{1047, 350}, {0, 50}}},
        {"ml c", {{1047, 200}}},
        {"ms c", {{1047, 150}, {0, 50}}},
        {"p4", {{0, 200}}},
        {"l16 c", {{1047, 43}, {0, 6}}},
        {"xyz! c ?", {{1047, 175}, {0, 25}}},       // unknown characters are skipped
        {"o99 l0 c", {{4186, 700}, {0, 100}}},  // octave held at 6, length at 1
        {"t99999999999999999 c", {{1047, 82}, {0, 11}}},           // tempo held at 255
    };
    for (Case const& c : cases) {
        MusicSettings settings;
        EXPECT_EQ(parseMusic(c.tune, settings), c.items) << c.tune;
    }
}

TEST(MusicPlayer, SettingsAreKeptFromOnePlayToTheNext) {
    Bench b;
    ToneLog tones;
    b.p.machine().setToneListener(&tones);
    // This tune holds settings only and queues no item, so the two items logged below are the note
    // and the rest of the second call.
    b.p.music.playMusic("MB o2 l8");
    b.p.music.playMusic("c");
    ASSERT_EQ(tones.items.size(), 2u);
    EXPECT_EQ(tones.items[0].frequency, 262u);
    EXPECT_EQ(tones.items[0].units, 87u);
}

TEST(MusicPlayer, ABackgroundTuneReturnsAtOnceAndPlaysOnTheTimerTicks) {
    Bench b;
    ToneLog tones;
    b.p.machine().setToneListener(&tones);
    // The clock is put off the tick grid on purpose; the first item must then wait for a tick
    // boundary instead of starting at the time of the call.
    b.p.machine().advanceTo(12345);
    ProgramTime const before = b.p.machine().now();
    b.p.music.playMusic(victoryTune);
    EXPECT_LT(b.p.machine().now() - before, microseconds(1000));
    ASSERT_EQ(tones.items.size(), 23u);
    EXPECT_EQ(tones.items[0].start % kMusicTick, 0u);
    EXPECT_GE(tones.items[0].start, before);
    for (std::size_t i = 1; i < tones.items.size(); ++i) EXPECT_EQ(tones.items[i].start, tones.items[i - 1].end());
    EXPECT_EQ(tones.items.back().end() - tones.items[0].start, 4718 * kMusicTick);
    // An item leaves this count when it starts, and the clock has not yet reached the first one's
    // start.
    EXPECT_EQ(b.p.music.queuedItems(), 23u);
}

TEST(MusicPlayer, AForegroundTuneReturnsWhenTheQueueHasDrained) {
    Bench b;
    b.p.music.playMusic("MF o1 l2 d");
    // The call itself moves the machine's clock on to the end of the queue, so no advanceTo is
    // needed here.
    EXPECT_EQ(b.p.machine().now(), b.p.music.queueEnd());
    EXPECT_EQ(b.p.music.queuedItems(), 0u);
}

TEST(MusicPlayer, PlayingAgainWaitsUntilTheLastItemFitsAndLeavesNoGap) {
    Bench b;
    ToneLog tones;
    b.p.machine().setToneListener(&tones);
    b.p.music.playMusic(victoryTune);
    b.p.music.playMusic(victoryTune);
    ASSERT_EQ(tones.items.size(), 46u);
    // The second tune's 23rd item fits when the first tune's eighth item (index 7)
    // starts: then 15 of its items are still queued.
    EXPECT_EQ(b.p.machine().now(), tones.items[7].start);
    // The 15 items left of the first tune and the 23 of the second fill the queue exactly.
    EXPECT_EQ(b.p.music.queuedItems(), 38u);
    EXPECT_EQ(tones.items[23].start, tones.items[22].end());
    // With 15 items left the next tune fits at once.
    Bench c;
    c.p.music.playMusic(victoryTune);
    c.p.machine().advanceTo(c.p.music.queueEnd() - 1);
    ProgramTime const before = c.p.machine().now();
    c.p.music.playMusic(victoryTune);
    EXPECT_LT(c.p.machine().now() - before, microseconds(1000));
}

TEST(MusicPlayer, TenHoursOfTunesStartOnTheirTicksWithoutDrift) {
    Bench b;
    ToneLog tones;
    b.p.machine().setToneListener(&tones);
    ProgramTime const tenHours = 10 * 3600 * kTimeUnitsPerSecond;
    ProgramTime next = 0;
    int plays = 0;
    while (b.p.machine().now() < tenHours) {
        b.p.machine().advanceTo(next);
        b.p.music.playMusic(victoryTune);
        ++plays;
        // The step is not a whole number of ticks, so the calls fall at changing places between
        // two ticks.
        next += 197 * kTimeUnitsPerSecond + 12'345'678;  // every 3 min 17 s and a bit
    }
    EXPECT_GE(plays, 180);
    for (std::size_t i = 0; i < tones.items.size(); ++i) {
        ASSERT_EQ(tones.items[i].start % kMusicTick, 0u) << i;
        // Each play logs 23 items, so an index divisible by 23 begins a tune. Only there may a gap
        // come before the item, and there the whole tune's length is measured up to item i + 22.
        if (i % 23 != 0) ASSERT_EQ(tones.items[i].start, tones.items[i - 1].end()) << i;
        else ASSERT_EQ(tones.items[i + 22].end() - tones.items[i].start, 4718 * kMusicTick);
    }
    // At the end of the day an item still lasts its exact time in samples, to the sample.
    ToneItem const& last = tones.items.back();
    double const exact = toSeconds(last.duration) * kSampleRate;
    // Both ends are rounded up to a sample number, each by less than one, so their difference
    // stays within one sample of the exact length.
    EXPECT_NEAR(static_cast<double>(sampleAt(last.end()) - sampleAt(last.start)), exact, 1.0);
}

TEST(SquareWave, ItemsBecomeSamplesOfTheirFrequency) {
    SquareWave wave;
    ToneItem const tone{0, musicItemDuration(350), 147, 350};
    ToneItem const rest{tone.end(), musicItemDuration(50), 0, 50};
    wave.add(tone);
    wave.add(rest);
    std::vector<std::int16_t> samples(wave.endSample());
    wave.render(samples.data(), samples.size());
    std::uint64_t const toneSamples = sampleAt(tone.end());
    // 350 units are 525 ticks of 2048 / 1193180 seconds, about 0.901 s or 43254 samples.
    EXPECT_NEAR(static_cast<double>(toneSamples), 525 * 2048.0 / 1193180.0 * 48000, 1.0);
    // Zero crossings: two per period.
    int crossings = 0;
    for (std::uint64_t i = 1; i < toneSamples; ++i)
        if ((samples[i - 1] > 0) != (samples[i] > 0)) ++crossings;
    double const seconds = static_cast<double>(toneSamples) / kSampleRate;
    EXPECT_NEAR(crossings / 2.0 / seconds, 147.0, 1.0);
    for (std::uint64_t i = toneSamples; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << i;
    int peak = 0;
    for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_EQ(peak, kSpeakerAmplitude);
}

TEST(SquareWave, SampleBoundariesAreExactOverTheWholeClock) {
    // ceil(t * 48000 / 1193180000), worked out exactly; the last ones exceed
    // 64 bits in the product.
    struct Case {
        ProgramTime t;
        std::uint64_t sample;
    };
    // 24857 * 48000 is just below 1193180000 and gives sample 1; one time unit more passes it and
    // gives 2. The last case is the largest 64-bit time, so the product needs a wider type or a
    // split calculation.
    for (Case const c : {Case{0, 0}, Case{1, 1}, Case{24857, 1}, Case{24858, 2}, Case{1'193'180'000, 48000},
                         Case{1'193'180'001, 48001}, Case{42'954'480'012'345, 1'728'000'001},
                         Case{9'223'372'037'842'430'129u, 371'043'646'236'475},
                         Case{18'446'744'073'709'551'615u, 742'087'292'393'486}})
        EXPECT_EQ(sampleAt(c.t), c.sample) << c.t;
}

TEST(SquareWave, EverySampleIsHighOnEvenHalfPeriodsAndLowOnOddOnes) {
    // Tones late in a long run, one above half the sample rate, rendered in
    // uneven pieces with a skip into the middle of one: each sample is what
    // the definition gives, half-period floor(into * 2f / 48000), whatever the pieces.
    ProgramTime const hour = 3600 * kTimeUnitsPerSecond;
    // The items follow one another without a gap. At 30011 Hz more than one half period passes per
    // sample, so a renderer must be able to step over several edges at once; the 1 Hz tone ends
    // within its first half period and stays high throughout.
    std::vector<ToneItem> const items{{hour, kTimeUnitsPerSecond / 10, 147, 0},
                                      {hour + kTimeUnitsPerSecond / 10, kTimeUnitsPerSecond / 20, 0, 0},
                                      {hour + kTimeUnitsPerSecond * 3 / 20, kTimeUnitsPerSecond / 10, 4699, 0},
                                      {hour + kTimeUnitsPerSecond / 4, kTimeUnitsPerSecond / 50, 30011, 0},
                                      {hour + kTimeUnitsPerSecond * 27 / 100, kTimeUnitsPerSecond / 10, 1, 0}};
    auto expected = [&](std::uint64_t n) -> std::int16_t {
        for (ToneItem const& item : items) {
            std::uint64_t const first = sampleAt(item.start), last = sampleAt(item.end());
            if (item.frequency == 0 || n < first || n >= last) continue;
            std::uint64_t const into = n - first;
            std::uint64_t const half = into * 2 * item.frequency / kSampleRate;
            // The level climbs over the first 32 samples of a tone and falls over its last 32: the
            // first and the last sample both have edge 1, a 32nd of the amplitude.
            std::uint64_t const edge = std::min<std::uint64_t>({into + 1, last - n, 32});
            auto const gain = static_cast<std::int16_t>(kSpeakerAmplitude * static_cast<std::int64_t>(edge) / 32);
            return half % 2 == 0 ? gain : static_cast<std::int16_t>(-gain);
        }
        return 0;
    };
    SquareWave wave;
    for (ToneItem const& item : items) wave.add(item);
    std::uint64_t const start = sampleAt(hour) - 5;
    // The tone runs from 0.15 to 0.25 s after the hour. At most 1009 samples of overshoot and the
    // 777 skipped stay below the 2400 left, so rendering resumes inside it and the phase must
    // still count from the tone's start.
    std::uint64_t const skipFrom = sampleAt(hour + kTimeUnitsPerSecond / 5);  // inside the 4699 Hz tone
    bool skipped = false;
    wave.skipTo(start);
    std::size_t piece = 1;
    std::vector<std::int16_t> out;
    while (wave.position() < wave.endSample() + 10) {
        if (!skipped && wave.position() >= skipFrom) {
            wave.skipTo(wave.position() + 777);
            skipped = true;
        }
        std::uint64_t const at = wave.position();
        // The buffer is filled with ones so that a silent sample which render fails to write does
        // not pass for a zero.
        out.assign(piece, 1);
        wave.render(out.data(), out.size());
        for (std::size_t i = 0; i < piece; ++i) ASSERT_EQ(out[i], expected(at + i)) << "sample " << at + i;
        // The sizes run 1, 14, 27 and so on, wrapping to stay between 13 and 1009, so piece
        // borders fall at varied places in the ramps and half periods.
        piece = piece % 997 + 13;
    }
}

}  // namespace
}  // namespace pl
