// pace_clock.hpp -- how far program time may have run at a moment of real time.
//
// A back end that shows the lesson live (the window, the web page) paces the program clock to the wall clock: the program may reach
// target(wall) and waits when it gets ahead. The teacher's time controls live
// here too: the pace runs from 1/8 to 8 times real time in steps of two, and
// while paused program time stands still except for the steps of 1/30 s the
// teacher asks for. Wall time is passed in (nanoseconds of a steady clock), so
// this needs neither a window nor a real clock.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/program_time.hpp"

namespace pl {

using WallTime = std::int64_t;  // nanoseconds of a steady clock

class PaceClock {
public:
    static constexpr int kSlowestShift = -3;  // 1/8
    static constexpr int kFastestShift = 3;   // 8
    static constexpr ProgramTime kStep = (kTimeUnitsPerSecond + 15) / 30;  // 1/30 s
    static constexpr WallTime kNever = std::numeric_limits<WallTime>::max();

    // Program time `program` is due at wall time `wall`.
    explicit PaceClock(ProgramTime program = 0, WallTime wall = 0) { resync(program, wall); }

    // The program time the program may have reached at `wall`: frozen while paused
    // (apart from the steps asked for).
    ProgramTime target(WallTime wall) const;
    // The wall time when program time `t` is due; kNever while paused beyond the steps.
    WallTime wallTimeOf(ProgramTime t) const;
    // Program time `program` is due at `wall` from now on: after a pace change, or
    // when the program has fallen so far behind that racing to catch up would show.
    void resync(ProgramTime program, WallTime wall);

    bool paused() const { return m_paused; }
    // Pausing freezes program time where the program is; going on starts from there.
    void togglePause(ProgramTime program, WallTime wall);
    // While paused: program time may move on by kStep more. Ignored while running.
    void step(ProgramTime program);

    // log2 of the pace: -3 is 1/8 of real time, 3 eight times real time.
    int paceShift() const { return m_shift; }
    void setPaceShift(int shift, ProgramTime program, WallTime wall);
    // How much program time `wall` nanoseconds of real time are worth at this pace.
    ProgramTime programDuration(WallTime wall) const;
    // The next deadline for a live back end at program time `now`: `interval` of
    // real time on at this pace (at least one unit), and while paused no later
    // than the end of the steps asked for, so that a step is taken at once.
    ProgramTime nextDeadline(ProgramTime now, WallTime interval) const;
    // A program more than `limit` of real time behind is not raced forward (that
    // would show as a burst): program time `program` is due at `wall` from now on.
    void resyncIfBehind(ProgramTime program, WallTime wall, WallTime limit) {
        if (!m_paused && program + programDuration(limit) < target(wall)) resync(program, wall);
    }

private:
    ProgramTime m_anchorProgram = 0;
    WallTime m_anchorWall = 0;
    int m_shift = 0;
    bool m_paused = false;
    ProgramTime m_stepUntil = 0;  // while paused: how far program time may go
};

}  // namespace pl
