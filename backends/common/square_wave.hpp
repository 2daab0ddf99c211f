// square_wave.hpp -- the speaker: queued tone items turned into 48 kHz samples.
//
// Both the window's audio and the replay tool's WAV come from this one
// generator, so tests hear what the speaker plays. Item boundaries fall on the
// first sample at or after the item's start in program time, computed from the
// absolute time each time, so long runs never drift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/machine.hpp"

namespace pl {

inline constexpr std::uint32_t kSampleRate = 48000;
inline constexpr std::int16_t kSpeakerAmplitude = 6000;

// The first sample at or after program time t.
std::uint64_t sampleAt(ProgramTime t);

class SquareWave {
public:
    // Items must come in order and must not overlap, as the music queue makes them.
    void add(ToneItem const& item);
    // Renders the next out.size() samples and moves on; silence where no tone sounds.
    void render(std::int16_t* out, std::size_t count);
    std::uint64_t position() const { return m_position; }
    // Moves on without rendering (the program was paused, or audio fell behind).
    void skipTo(std::uint64_t sample);
    // The sample after the last one of the last item added (0 if none).
    std::uint64_t endSample() const { return m_endSample; }
    bool idle() const { return m_items.empty(); }

private:
    struct Span {
        std::uint64_t first;  // first sample
        std::uint64_t last;   // one past the last sample
        std::uint32_t frequency;
    };
    // Where the front tone's wave stands at sample `at`: the parity of its
    // half-period and how far into that half-period it is. Found once by
    // division where a tone starts (or rendering jumps), then stepped on by
    // addition, so samples in order need no division.
    struct Phase {
        std::uint64_t at = 0;         // the sample this phase belongs to
        std::uint64_t spanFirst = 0;  // the tone it belongs to (its first sample)
        bool valid = false;
        bool odd = false;             // in an odd half-period: low
        std::uint32_t remainder = 0;  // (samples into the tone * 2 * frequency) mod kSampleRate
        std::uint32_t stepRemainder = 0;  // (2 * frequency) mod kSampleRate: added each sample
        bool stepFlips = false;           // (2 * frequency) / kSampleRate is odd
    };
    void seekPhase(Span const& s, std::uint64_t n);
    std::deque<Span> m_items;
    Phase m_phase;
    std::uint64_t m_position = 0;
    std::uint64_t m_endSample = 0;
};

}  // namespace pl
