// headless_backend.cpp -- keys from a script, time from the program clock alone.
#include "backends/headless/headless_backend.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace pl {

HeadlessBackend::HeadlessBackend(std::vector<ScriptToken> script, bool typeAhead)
    : m_script(std::move(script)), m_typeAhead(typeAhead) {}

void HeadlessBackend::setPresenter(ProgramTime frameInterval, Presenter presenter) {
    m_presenter = std::move(presenter);
    m_schedule = PresentationSchedule<ProgramTime>(frameInterval);
}

std::size_t HeadlessBackend::keysLeft() const {
    std::size_t n = 0;
    for (std::size_t i = m_next; i < m_script.size(); ++i)
        if (std::holds_alternative<KeyCode>(m_script[i])) ++n;
    return n;
}

std::optional<ScriptToken> HeadlessBackend::firstUnreachedMark() const {
    for (std::size_t i = m_next; i < m_script.size(); ++i)
        if (!std::holds_alternative<KeyCode>(m_script[i])) return m_script[i];
    return std::nullopt;
}

// The moment a timed token is due; max() for a key or an untimed token.
ProgramTime HeadlessBackend::momentOf(ScriptToken const& token) const {
    std::optional<ProgramTime> delay;
    if (auto const* s = std::get_if<SnapshotToken>(&token)) delay = s->delay;
    if (auto const* r = std::get_if<RecordToken>(&token)) delay = r->delay;
    return delay ? m_lastKeyAt + *delay : std::numeric_limits<ProgramTime>::max();
}

void HeadlessBackend::fire(ScriptToken const& token, Machine& machine) {
    if (auto const* s = std::get_if<SnapshotToken>(&token)) {
        if (m_onSnapshot) m_onSnapshot(s->name, machine.page());
    } else if (auto const* r = std::get_if<RecordToken>(&token)) {
        if (m_onRecord) m_onRecord(r->start, r->delay ? momentOf(token) : machine.now(), machine);
    }
}

void HeadlessBackend::fireTimedMarks(Machine& machine) {
    if (m_typeAhead) return;
    while (m_next < m_script.size() && momentOf(m_script[m_next]) <= machine.now()) {
        ScriptToken const& token = m_script[m_next++];
        fire(token, machine);
    }
}

void HeadlessBackend::presentIfDue(Machine& machine) {
    if (!m_presenter) return;
    if (!m_schedule.due(machine.now(), machine.pageVersion() != m_shownVersion)) return;
    m_shownVersion = machine.pageVersion();
    m_schedule.shown(machine.now());
    m_presenter(machine);
}

void HeadlessBackend::setNextDeadline(Machine& machine) {
    // No wall clock: program time runs as fast as the work is done, and stops
    // only where a timed token or a look at the page is due.
    ProgramTime next = std::numeric_limits<ProgramTime>::max();
    if (!m_typeAhead && m_next < m_script.size()) next = momentOf(m_script[m_next]);
    if (m_presenter) {
        constexpr ProgramTime kCheck = kPresentationCheckNs * kTimeUnitsPerSecond / 1'000'000'000;
        next = std::min(next, machine.now() + kCheck);
    }
    machine.setDeadline(next);
}

void HeadlessBackend::deadlineReached(Machine& machine) {
    fireTimedMarks(machine);
    presentIfDue(machine);
    setNextDeadline(machine);
}

void HeadlessBackend::keyboardPolled(Machine& machine) {
    KeyQueue& keys = machine.keys();
    presentIfDue(machine);
    if (m_typeAhead) {
        while (!keys.full() && m_next < m_script.size()) {
            if (auto const* key = std::get_if<KeyCode>(&m_script[m_next])) keys.push(*key);
            ++m_next;
        }
    } else if (keys.empty()) {
        while (m_next < m_script.size()) {
            ScriptToken const& token = m_script[m_next];
            if (auto const* key = std::get_if<KeyCode>(&token)) {
                keys.push(*key);
                m_lastKeyAt = machine.now();
                ++m_next;
                break;
            }
            ProgramTime const moment = momentOf(token);
            if (moment == std::numeric_limits<ProgramTime>::max() || moment == machine.now()) {
                ++m_next;
                fire(token, machine);
                continue;
            }
            if (moment < machine.now())
                throw ScriptError("'" + spellToken(token) + "' comes too late in the script: the lesson already waited for a key " +
                                  spellSeconds(machine.now() - m_lastKeyAt) + " s after the previous key");
            // The program waits for a key before the token is due: time passes
            // as it waits, and the token is taken when it is due.
            machine.setDeadline(moment);
            machine.advanceTo(moment);
        }
        setNextDeadline(machine);
    }
    if (keys.empty()) {
        ++m_emptyPolls;
        if (m_next >= m_script.size()) throw ProgramStop{ProgramStop::Reason::waitingForKey};
    }
}

}  // namespace pl
