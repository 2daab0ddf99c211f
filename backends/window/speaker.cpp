// speaker.cpp -- program samples to device samples.
#include "backends/window/speaker.hpp"

#include <algorithm>

namespace pl::sdl {
namespace {

constexpr std::size_t kChunk = 4096;  // program samples rendered at a time

}  // namespace

Speaker::Speaker(AudioSink* sink, std::size_t lead) : m_sink(sink), m_lead(lead) {
    m_program.resize(kChunk);
}

void Speaker::followTo(ProgramTime now) {
    std::uint64_t const target = sampleAt(now);
    if (target <= m_wave.position()) return;
    if (m_sink == nullptr || m_wave.idle()) {
        // Nothing but silence to come: the device plays its own.
        m_wave.skipTo(target);
        m_continuous = false;
        return;
    }
    m_sink->wake();
    // The device (nearly) ran dry: start again a lead ahead.
    std::size_t const queued = m_sink->queuedSamples();
    if (queued < m_lead / 8) {
        if (m_continuous) m_lead = std::min(m_lead * 4, std::max(m_lead, kLongestLead));
        m_device.assign(m_lead - std::min(queued, m_lead), 0);
        m_sink->queue(m_device.data(), m_device.size());
    }
    m_continuous = true;
    while (m_wave.position() < target) {
        std::uint64_t const first = m_wave.position();
        auto const count = static_cast<std::size_t>(std::min<std::uint64_t>(target - first, kChunk));
        m_wave.render(m_program.data(), count);
        queueStretched(first, count);
    }
}

void Speaker::queueStretched(std::uint64_t first, std::size_t count) {
    m_device.clear();
    if (m_paceShift <= 0) {
        std::size_t const repeat = std::size_t{1} << -m_paceShift;
        for (std::size_t i = 0; i < count; ++i) m_device.insert(m_device.end(), repeat, m_program[i]);
    } else {
        // Keep every 2^shift-th sample, counted from program time 0, so the choice
        // does not depend on how the samples were cut into chunks.
        std::uint64_t const mask = (std::uint64_t{1} << m_paceShift) - 1;
        for (std::size_t i = 0; i < count; ++i)
            if (((first + i) & mask) == 0) m_device.push_back(m_program[i]);
    }
    if (m_muted) std::fill(m_device.begin(), m_device.end(), std::int16_t{0});
    if (!m_device.empty()) m_sink->queue(m_device.data(), m_device.size());
}

}  // namespace pl::sdl
