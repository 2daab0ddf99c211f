// tone_schedule.hpp -- the tune's items, handed to the browser's audio clock at
// their program-time ticks.
//
// The program queues items ahead (a background tune queues all of its items
// at once). They are handed to the audio clock a little before they are due,
// each at the audio time that corresponds to its program-time start, so that
// consecutive items follow each other exactly as their ticks say. A run of
// items starts a short lead after the moment it is first handed over. A break
// (the lesson paused, the pace changed, the tab hidden) silences what was
// handed over; the rest of a cut item and the items after it start a new run
// when program time moves again, so a pause never loses or shifts the tune.
// A step while paused sounds its own slice of the tune.
// Before the audio clock runs (a browser starts it at the first key), items
// are held until they are due and dropped once they have ended.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/machine.hpp"

namespace pl::web {

// The browser's audio clock and its oscillators.
class AudioClock {
public:
    virtual ~AudioClock() = default;
    // The clock runs: audio may be scheduled on it.
    virtual bool running() = 0;
    // Seconds on the audio clock.
    virtual double now() = 0;
    // Sounds `frequency` Hz (silence when 0) from audio time `at` to `until`:
    // the program-time part [from, item.end()) of `item`.
    virtual void play(double at, double until, double frequency, ToneItem const& item, ProgramTime from) = 0;
    // Silences everything handed over that has not yet finished.
    virtual void cut() = 0;
};

class ToneSchedule : public ToneListener {
public:
    static constexpr double kLeadSeconds = 0.06;  // from handing over to sounding

    explicit ToneSchedule(AudioClock& clock) : m_clock(&clock) {}

    void toneQueued(ToneItem const& item) override { m_pending.push_back(item); }

    // Hands over the items that start before `now + ahead`, at the pace 2^paceShift.
    void followTo(ProgramTime now, ProgramTime ahead, int paceShift);
    // Program time stands still or jumps in pace: what sounds stops; what is left of
    // it sounds again when program time moves on from `now`.
    void interrupt(ProgramTime now);

    // While program time stands still, a step lets it move on from `from` to
    // `until`: that part of the tune sounds (after what earlier steps sounded),
    // and what follows waits for the next step or for program time to run again.
    void step(ProgramTime from, ProgramTime until, int paceShift);

    // Items are still to be handed over or to finish sounding.
    bool sounding() const { return !m_pending.empty() || !m_handed.empty(); }

private:
    AudioClock* m_clock;
    std::deque<ToneItem> m_pending;  // not yet handed over, in order
    std::deque<ToneItem> m_handed;   // handed over and not yet over in program time
    bool m_inRun = false;
    bool m_resumed = false;  // the next run continues cut items: it starts exactly at `now`
    ProgramTime m_anchorProgram = 0;
    double m_anchorAudio = 0;
    int m_paceShift = 0;
    double m_stepsSoundUntil = 0;  // audio time when the steps' sound so far ends
};

}  // namespace pl::web
