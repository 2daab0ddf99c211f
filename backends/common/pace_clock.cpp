// pace_clock.cpp -- program time against the wall clock, at the teacher's pace.
#include "backends/common/pace_clock.hpp"

#include <algorithm>
#include <cmath>

namespace pl {
namespace {

// Program time units in one nanosecond of real time at pace 1.
constexpr long double kUnitsPerNanosecond = static_cast<long double>(kTimeUnitsPerSecond) / 1e9L;

// Each shift step doubles or halves the pace: -1 gives 0.5, 2 gives 4.
long double paceFactor(int shift) { return std::ldexp(1.0L, shift); }

}  // namespace

ProgramTime PaceClock::target(WallTime wall) const {
    if (m_paused) return m_stepUntil;
    // The anchor can lie ahead of the wall clock when the pace changes while the program has a
    // lead; time then holds at the anchor.
    if (wall <= m_anchorWall) return m_anchorProgram;
    return m_anchorProgram + programDuration(wall - m_anchorWall);
}

ProgramTime PaceClock::programDuration(WallTime wall) const {
    if (wall <= 0) return 0;
    return static_cast<ProgramTime>(static_cast<long double>(wall) * kUnitsPerNanosecond * paceFactor(m_shift));
}

ProgramTime PaceClock::nextDeadline(ProgramTime now, WallTime interval) const {
    // At least one unit, since a short interval at a slow pace can truncate to zero and the
    // deadline would not advance.
    ProgramTime next = now + std::max<ProgramTime>(1, programDuration(interval));
    if (m_paused) next = std::min(next, std::max(now, m_stepUntil));
    return next;
}

WallTime PaceClock::wallTimeOf(ProgramTime t) const {
    // While paused, moments within the granted step count as long due, so LivePacer::pace lets
    // them through; later ones never fall due.
    if (m_paused) return t <= m_stepUntil ? std::numeric_limits<WallTime>::min() : kNever;
    long double const units = static_cast<long double>(t) - static_cast<long double>(m_anchorProgram);
    // Rounded up, so a moment is not reported due early.
    return m_anchorWall + static_cast<WallTime>(std::ceil(units / (kUnitsPerNanosecond * paceFactor(m_shift))));
}

void PaceClock::resync(ProgramTime program, WallTime wall) {
    m_anchorProgram = program;
    m_anchorWall = wall;
}

void PaceClock::togglePause(ProgramTime program, WallTime wall) {
    m_paused = !m_paused;
    // Pausing freezes target at this moment; resuming re-anchors, so the time spent paused is not
    // caught up.
    if (m_paused) m_stepUntil = program;
    else resync(program, wall);
}

void PaceClock::step(ProgramTime program) {
    // Steps add up: two quick ones allow twice kStep.
    if (m_paused) m_stepUntil = std::max(m_stepUntil, program) + kStep;
}

void PaceClock::setPaceShift(int shift, ProgramTime program, WallTime wall) {
    m_shift = std::clamp(shift, kSlowestShift, kFastestShift);
    // Without a new anchor, time already elapsed would be rescaled at the new pace and program
    // time would jump.
    if (!m_paused) resync(program, wall);
}

}  // namespace pl
