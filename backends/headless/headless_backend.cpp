// headless_backend.cpp -- keys from a script, time from the program clock alone.
#include "backends/headless/headless_backend.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "classroom/messages.hpp"

namespace pl {

HeadlessBackend::HeadlessBackend(KeyScript script, bool typeAhead)
    : m_script(std::move(script)), m_typeAhead(typeAhead) {}

void HeadlessBackend::setPresenter(ProgramTime frameInterval, Presenter presenter) {
    m_presenter = std::move(presenter);
    m_schedule = PresentationSchedule<ProgramTime>(frameInterval);
}

std::size_t HeadlessBackend::keysLeft() const {
    std::size_t n = 0;
    for (std::size_t i = m_next; i < m_script.size(); ++i)
        if (m_script.isTyped(i)) ++n;
    return n;
}

std::optional<ScriptToken> HeadlessBackend::firstUnreachedMark() const {
    for (std::size_t i = m_next; i < m_script.size(); ++i)
        if (!m_script.isTyped(i)) return m_script[i];
    return std::nullopt;
}

// The moment the script's token `i` is due; max() for a key or an untimed token.
ProgramTime HeadlessBackend::momentOf(std::size_t i) const {
    std::optional<ProgramTime> const delay = m_script.delay(i);
    return delay ? m_lastKeyAt + *delay : std::numeric_limits<ProgramTime>::max();
}

void HeadlessBackend::fire(std::size_t i, Machine& machine) {
    ScriptToken const token = m_script[i];
    if (auto const* s = std::get_if<SnapshotToken>(&token)) {
        if (m_onSnapshot) m_onSnapshot(s->name, machine.page());
    } else if (auto const* r = std::get_if<RecordToken>(&token)) {
        if (m_onRecord) m_onRecord(r->start, r->delay ? momentOf(i) : machine.now(), machine);
    } else if (std::holds_alternative<EndTestToken>(token)) {
        machine.setTestRunning(false);
    } else if (auto const* n = std::get_if<NameToken>(&token)) {
        if (m_onName) m_onName(*n);
    }
}

void HeadlessBackend::fireTimedMarks(Machine& machine) {
    if (m_typeAhead) return;
    while (m_next < m_script.size() && momentOf(m_next) <= machine.now()) fire(m_next++, machine);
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
    if (!m_typeAhead && m_next < m_script.size()) next = momentOf(m_next);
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

// The keys a tap gives at the wait the program is in now.
std::vector<KeyCode> HeadlessBackend::keysOf(TapToken const& tap, Machine const& machine) {
    WaitHint const wait = machine.waitHint();
    return tap.page ? keysForTap(wait, *tap.page) : keysForScreenKey(wait, tap.key);
}

void HeadlessBackend::keyboardPolled(Machine& machine) {
    KeyQueue& keys = machine.keys();
    presentIfDue(machine);
    if (m_typeAhead) {
        while (!keys.full() && m_next < m_script.size()) {
            if (!m_script.isKey(m_next) && m_script.isTyped(m_next)) {
                if (!keys.empty()) break;  // a tap needs the wait it lands in
                for (KeyCode const& key : keysOf(std::get<TapToken>(m_script[m_next]), machine)) keys.push(key);
            } else if (m_script.isKey(m_next)) {
                keys.push(m_script.key(m_next));
            } else {
                fire(m_next, machine);  // the end of a test, as soon as it is read
            }
            ++m_next;
        }
    } else if (keys.empty()) {
        while (m_next < m_script.size()) {
            if (m_script.isKey(m_next)) {
                keys.push(m_script.key(m_next));
                m_lastKeyAt = machine.now();
                ++m_next;
                break;
            }
            if (m_script.isTyped(m_next)) {
                // A tap that means nothing here is taken and gives no key: the
                // lesson goes on waiting, for the next token.
                std::vector<KeyCode> const given = keysOf(std::get<TapToken>(m_script[m_next]), machine);
                ++m_next;
                m_lastKeyAt = machine.now();
                for (KeyCode const& key : given) keys.push(key);
                if (!given.empty()) break;
                continue;
            }
            ProgramTime const moment = momentOf(m_next);
            if (moment == std::numeric_limits<ProgramTime>::max() || moment == machine.now()) {
                fire(m_next++, machine);
                continue;
            }
            if (moment < machine.now())
                throw ScriptError(fill(tr("'{}' comes too late in the script: the lesson already waited for a key {} s after "
                                          "the previous key"),
                                       {spellToken(m_script[m_next]), spellSeconds(machine.now() - m_lastKeyAt)}));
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
