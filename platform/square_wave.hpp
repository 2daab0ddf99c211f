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
    std::deque<Span> m_items;
    std::uint64_t m_position = 0;
    std::uint64_t m_endSample = 0;
};

}  // namespace pl
