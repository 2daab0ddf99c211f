// speaker.hpp -- the window's speaker: the tone generator's samples, in step
// with program time, handed to an audio sink.
//
// The samples are rendered on the program's own thread, exactly up to the
// sample of the program's present moment, and queued to the device, which
// plays them a fixed lead later. So the tune follows program time: it stops
// while the program is paused, a step lets 1/30 s of it sound, and every item
// lasts the samples the replay tool's WAV gives it. At another pace the samples
// are stretched or thinned by the pace (as a tape played slower or faster), so
// that the device is fed as fast as it plays. While nothing sounds the device
// rests (SDL's sound thread would wake for every buffer of silence); the first
// item of a tune wakes it, and it plays from a lead of silence as it does
// whenever it ran dry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/machine.hpp"
#include "backends/common/square_wave.hpp"

namespace pl::sdl {

// Where the samples go: the audio device's queue, or a test's buffer.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Samples queued and not yet played.
    virtual std::size_t queuedSamples() const = 0;
    // Queues samples, waking the device first if it rests.
    virtual void queue(std::int16_t const* samples, std::size_t count) = 0;
    // With its queue empty, the device may rest: it plays nothing and costs
    // nothing until it is woken. A sink that cannot rest ignores both.
    virtual void rest() {}
    virtual void wake() {}
    virtual bool resting() const { return false; }
};

class Speaker : public ToneListener {
public:
    static constexpr std::size_t kLongestLead = 16384;  // about 0.34 s

    // `lead`: samples of silence put ahead of the sound whenever the device has
    // (nearly) run dry, so that it never runs dry between two feeds. A device
    // that runs dry while it is fed without a break plays faster than program
    // time runs (SDL's dummy and disk drivers wait whole milliseconds per
    // buffer), or the program was held up: the lead grows, up to kLongestLead.
    explicit Speaker(AudioSink* sink = nullptr, std::size_t lead = 2048);

    // No sink: the samples are passed over, with the same timing.
    void setSink(AudioSink* sink, std::size_t lead = 2048) {
        m_sink = sink;
        m_lead = lead;
    }
    AudioSink* sink() const { return m_sink; }

    // A tune on its way wakes a resting device at once, so that it is awake
    // before the first sample is due; the lead of silence comes before it.
    void toneQueued(ToneItem const& item) override {
        m_wave.add(item);
        if (m_sink != nullptr) m_sink->wake();
    }

    // log2 of the pace (see PaceClock).
    void setPaceShift(int shift) { m_paceShift = shift; }
    // The program was paused or stepped: the device may run dry, as it should.
    void expectBreak() { m_continuous = false; }
    // Program time stands still (or runs again): nothing is rendered meanwhile.
    void setHeld(bool held) { m_held = held; }

    // The device has played all it was given and nothing is to be rendered
    // (the tune is over, or program time stands still): it may rest.
    bool mayRest() const {
        return m_sink != nullptr && !m_sink->resting() && (m_wave.idle() || m_held) && m_sink->queuedSamples() == 0;
    }
    // How many samples the device still plays before it may rest, while
    // nothing more is to be rendered; 0 otherwise.
    std::size_t samplesBeforeRest() const {
        if (m_sink == nullptr || m_sink->resting() || !(m_wave.idle() || m_held)) return 0;
        return m_sink->queuedSamples();
    }
    void restIfDrained() {
        if (mayRest()) m_sink->rest();
    }
    // Muted, the device is fed silence in place of the tune, sample for sample,
    // so the tune keeps its time and sounds again from where it has got to.
    void setMuted(bool muted) { m_muted = muted; }
    bool muted() const { return m_muted; }
    // Samples of silence put ahead of the sound when the device runs dry.
    std::size_t lead() const { return m_lead; }

    // Renders and queues the samples up to the one at program time `now`.
    void followTo(ProgramTime now);

    // Items are still to be played: the window must keep feeding the device.
    bool sounding() const { return !m_wave.idle(); }
    // The next sample to render, counted in program samples from program time 0.
    std::uint64_t position() const { return m_wave.position(); }

private:
    void queueStretched(std::uint64_t first, std::size_t count);

    SquareWave m_wave;
    AudioSink* m_sink;
    std::size_t m_lead;
    int m_paceShift = 0;
    bool m_muted = false;
    bool m_held = false;
    bool m_continuous = false;  // fed without a break since the lead was last put in
    std::vector<std::int16_t> m_program;
    std::vector<std::int16_t> m_device;
};

}  // namespace pl::sdl
