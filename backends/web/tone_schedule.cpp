// tone_schedule.cpp -- program time to audio time, run by run.
#include "backends/web/tone_schedule.hpp"

#include <algorithm>
#include <cmath>

namespace pl::web {

void ToneSchedule::followTo(ProgramTime now, ProgramTime ahead, int paceShift) {
    while (!m_handed.empty() && m_handed.front().end() <= now) m_handed.pop_front();
    if (m_handed.empty() && m_inRun && (m_pending.empty() || m_pending.front().start > now)) m_inRun = false;
    if (m_pending.empty()) return;

    if (!m_clock->running()) {
        // Nothing can sound yet: what is over is lost, the rest waits for the clock.
        while (!m_pending.empty() && m_pending.front().end() <= now) m_pending.pop_front();
        m_inRun = false;
        return;
    }
    if (m_inRun && paceShift != m_paceShift) interrupt(now);
    if (!m_inRun) {
        if (m_pending.front().start > now + ahead) return;
        // A fresh run may begin with an item queued a moment ago; continued items
        // go on from where program time stands.
        ProgramTime const lead = static_cast<ProgramTime>(kLeadSeconds * static_cast<double>(kTimeUnitsPerSecond));
        ProgramTime anchor = now;
        if (!m_resumed && m_pending.front().start < now) anchor = std::max(m_pending.front().start, now > lead ? now - lead : 0);
        m_anchorProgram = anchor;
        m_anchorAudio = m_clock->now() + kLeadSeconds;
        m_paceShift = paceShift;
        m_inRun = true;
        m_resumed = false;
    }
    double const pace = std::ldexp(1.0, m_paceShift);
    auto audioAt = [&](ProgramTime t) {
        return m_anchorAudio + toSeconds(t - m_anchorProgram) / pace;
    };
    while (!m_pending.empty() && m_pending.front().start < now + ahead) {
        ToneItem const item = m_pending.front();
        m_pending.pop_front();
        ProgramTime const from = std::max(item.start, m_anchorProgram);
        if (from >= item.end()) continue;
        m_clock->play(audioAt(from), audioAt(item.end()), item.frequency * pace, item, from);
        m_handed.push_back(item);
    }
}

void ToneSchedule::step(ProgramTime from, ProgramTime until, int paceShift) {
    while (!m_pending.empty() && m_pending.front().end() <= from) m_pending.pop_front();
    if (!m_clock->running() || until <= from) return;
    double const pace = std::ldexp(1.0, paceShift);
    double const start = std::max(m_clock->now() + kLeadSeconds, m_stepsSoundUntil);
    auto audioAt = [&](ProgramTime t) { return start + toSeconds(t - from) / pace; };
    for (ToneItem const& item : m_pending) {
        if (item.start >= until) break;
        ProgramTime const begin = std::max(item.start, from);
        m_clock->play(audioAt(begin), audioAt(std::min(item.end(), until)), item.frequency * pace, item, begin);
    }
    m_stepsSoundUntil = audioAt(until);
    m_resumed = true;
}

void ToneSchedule::interrupt(ProgramTime now) {
    if (!m_handed.empty()) m_clock->cut();
    // What was handed over and is not yet over goes back, ahead of the rest.
    while (!m_handed.empty()) {
        ToneItem const item = m_handed.back();
        m_handed.pop_back();
        if (item.end() > now) m_pending.push_front(item);
    }
    m_resumed = m_inRun || m_resumed;
    m_inRun = false;
}

}  // namespace pl::web
