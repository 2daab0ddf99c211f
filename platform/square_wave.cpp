// square_wave.cpp -- the tone generator's samples.
#include "platform/square_wave.hpp"

#include <algorithm>

namespace pl {

namespace {
__extension__ using Wide = unsigned __int128;

// Tone edges ramp over this many samples (about 0.7 ms) inside the tone, so
// that starting and stopping the speaker does not click.
constexpr std::uint64_t kRampSamples = 32;
}  // namespace

std::uint64_t sampleAt(ProgramTime t) {
    Wide const scaled = static_cast<Wide>(t) * kSampleRate;
    return static_cast<std::uint64_t>((scaled + kTimeUnitsPerSecond - 1) / kTimeUnitsPerSecond);
}

void SquareWave::add(ToneItem const& item) {
    std::uint64_t const first = sampleAt(item.start);
    std::uint64_t const last = sampleAt(item.end());
    m_endSample = std::max(m_endSample, last);
    if (item.frequency == 0 || last <= first) return;  // silence is the absence of a tone
    m_items.push_back({first, last, item.frequency});
}

void SquareWave::skipTo(std::uint64_t sample) {
    m_position = std::max(m_position, sample);
    while (!m_items.empty() && m_items.front().last <= m_position) m_items.pop_front();
}

void SquareWave::render(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t const n = m_position + i;
        while (!m_items.empty() && m_items.front().last <= n) m_items.pop_front();
        std::int16_t value = 0;
        if (!m_items.empty() && m_items.front().first <= n) {
            Span const& s = m_items.front();
            std::uint64_t const into = n - s.first;
            // Half-period k of the tone: high on even halves, low on odd ones.
            std::uint64_t const half = static_cast<std::uint64_t>(static_cast<Wide>(into) * 2 * s.frequency / kSampleRate);
            std::uint64_t const edge = std::min(into + 1, s.last - n);
            std::int32_t const gain = static_cast<std::int32_t>(
                kSpeakerAmplitude * std::min<std::uint64_t>(edge, kRampSamples) / kRampSamples);
            value = static_cast<std::int16_t>((half % 2 == 0) ? gain : -gain);
        }
        out[i] = value;
    }
    m_position += count;
}

}  // namespace pl
