// square_wave.cpp -- the tone generator's samples.
#include "backends/common/square_wave.hpp"

#include <algorithm>

namespace pl {

namespace {
// Tone edges ramp over this many samples (about 0.7 ms) inside the tone, so
// that starting and stopping the speaker does not click.
constexpr std::uint64_t kRampSamples = 32;

// floor(a * b / d) and its remainder in 64-bit arithmetic, for any a and for
// b * d < 2^64: a = q * d + r, so a * b / d = q * b + r * b / d with r * b < 2^64.
// Where the quotient itself does not fit it wraps modulo 2^64, which keeps its
// parity (all a half-period count is needed for).
struct QuotientRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};
constexpr QuotientRemainder mulDiv(std::uint64_t a, std::uint64_t b, std::uint64_t d) {
    std::uint64_t const q = a / d, r = a % d;
    std::uint64_t const rb = r * b;
    return {q * b + rb / d, rb % d};
}
}  // namespace

std::uint64_t sampleAt(ProgramTime t) {
    // The first sample at or after t: ceil(t * rate / units per second).
    auto const [quotient, remainder] = mulDiv(t, kSampleRate, kTimeUnitsPerSecond);
    return quotient + (remainder != 0 ? 1 : 0);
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

// Half-period k of a tone starts at the sample where into * 2 * frequency
// reaches k * kSampleRate; this finds k's parity and the remainder for sample n.
void SquareWave::seekPhase(Span const& s, std::uint64_t n) {
    auto const [halves, remainder] = mulDiv(n - s.first, 2 * static_cast<std::uint64_t>(s.frequency), kSampleRate);
    std::uint64_t const step = 2 * static_cast<std::uint64_t>(s.frequency);
    m_phase = {n, s.first, true, (halves & 1) != 0, static_cast<std::uint32_t>(remainder),
               static_cast<std::uint32_t>(step % kSampleRate), (step / kSampleRate) % 2 != 0};
}

void SquareWave::render(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t const n = m_position + i;
        while (!m_items.empty() && m_items.front().last <= n) m_items.pop_front();
        std::int16_t value = 0;
        if (!m_items.empty() && m_items.front().first <= n) {
            Span const& s = m_items.front();
            if (!m_phase.valid || m_phase.at != n || m_phase.spanFirst != s.first) seekPhase(s, n);
            // High on even half-periods, low on odd ones.
            std::uint64_t const into = n - s.first;
            std::uint64_t const edge = std::min(into + 1, s.last - n);
            std::int32_t const gain = static_cast<std::int32_t>(
                kSpeakerAmplitude * std::min<std::uint64_t>(edge, kRampSamples) / kRampSamples);
            value = static_cast<std::int16_t>(m_phase.odd ? -gain : gain);
            // On to sample n + 1: 2 * frequency more, a new half-period at each kSampleRate.
            std::uint32_t remainder = m_phase.remainder + m_phase.stepRemainder;
            bool flip = m_phase.stepFlips;
            if (remainder >= kSampleRate) {
                remainder -= kSampleRate;
                flip = !flip;
            }
            m_phase.remainder = remainder;
            m_phase.odd = m_phase.odd != flip;
            m_phase.at = n + 1;
        }
        out[i] = value;
    }
    m_position += count;
}

}  // namespace pl
