// live_pacer.cpp -- pacing, waiting, presenting and the teacher's commands,
// once for every live back end.
#include "backends/common/live_pacer.hpp"

#include <algorithm>

namespace pl {
namespace {

constexpr WallTime kMillisecond = 1'000'000;
constexpr WallTime kPageMomentSlack = LivePacer::kDeadlineInterval;

// Whole milliseconds, rounded up: a wait that ends a little late costs nothing,
// one that ends a little early costs another wait.
int clampMs(WallTime ns, int longest) {
    if (ns <= 0) return 0;
    return static_cast<int>(std::min<WallTime>((ns + kMillisecond - 1) / kMillisecond, longest));
}

// The shorter of two waits, either of which may be LiveHost::kUntilEvent.
int soonerOf(int a, int b) {
    if (a == LiveHost::kUntilEvent) return b;
    if (b == LiveHost::kUntilEvent) return a;
    return std::min(a, b);
}

}  // namespace

LivePacer::LivePacer(LiveHost& host, LiveTiming timing) : m_host(&host), m_timing(timing) {}

void LivePacer::attach(Machine& machine) {
    m_machine = &machine;
    m_clock = PaceClock(machine.now(), m_host->wallNow());
    m_visible = m_host->visible();
    if (!m_visible && m_timing.holdWhileHidden) {  // opened behind other windows or tabs
        m_clock.togglePause(machine.now(), m_host->wallNow());
        m_host->held(true, machine.now());
    }
    setNextDeadline(machine);
    m_host->stateChanged();
}

void LivePacer::deadlineReached(Machine& machine) { service(machine); }

void LivePacer::keyboardPolled(Machine& machine) {
    if (m_clock.paused()) pace(machine);  // a key typed while paused waits until the pause ends
    if (!machine.keys().empty()) {
        m_emptyPolls = 0;
        m_settledNoted = false;
        return;
    }
    if (machine.pageVersion() != m_pollVersion) {
        m_pollVersion = machine.pageVersion();
        m_emptyPolls = 0;
        m_settledNoted = false;
    }
    if (m_host->wallNow() - m_eventsTaken >= kPollEventsInterval) takeEvents();
    if (!machine.keys().empty() || ++m_emptyPolls < kBusyPolls) return;
    idleWait(machine);
}

void LivePacer::service(Machine& machine) {
    if (!runOn(machine)) {
        WallTime const taken = m_eventsTaken;
        pace(machine);
        if (m_eventsTaken == taken) takeEvents();  // pace did not wait, which takes them
        feedSound(machine);
        presentIfDue(machine);
    }
    setNextDeadline(machine);
}

// Whether the program may run on from this look without waking the host: it
// is less than kRunAhead ahead of real time, no frame falls due for a changed
// page by the moment it has reached, and the events are fresh. The sound is
// fed here while a tune plays, which takes no wait.
bool LivePacer::runOn(Machine& machine) {
    if (m_clock.paused()) return false;
    WallTime const wall = m_host->wallNow();
    WallTime const moment = m_clock.wallTimeOf(machine.now());
    if (moment >= wall + kQuietRunAhead || wall - m_eventsTaken >= kRunAhead) return false;
    if (frameWanted() && m_host->frameDue(std::max(moment, wall)) && !nothingToShow(machine)) return false;
    if (m_host->sounding() && wall - m_soundFed >= m_timing.soundFeedMs * kMillisecond) feedSound(machine);
    return true;
}

void LivePacer::takeEvents() {
    m_eventsTaken = m_host->wallNow();
    m_host->takeEvents();
}

void LivePacer::setNextDeadline(Machine& machine) {
    WallTime const interval = m_visible ? kDeadlineInterval : kHiddenDeadlineInterval;
    machine.setDeadline(m_clock.nextDeadline(machine.now(), interval));
}

// Waits while the program is ahead of real time, or held, showing the page and
// taking events meanwhile; and while a frame of a changed page falls due by
// the program's present moment, until it has been shown. Once a frame has been
// shown the program need not catch up to the last millisecond: it runs on from there.
void LivePacer::pace(Machine& machine) {
    std::uint64_t const framesBefore = m_framesShown;
    for (;;) {
        presentIfDue(machine);
        WallTime const wall = m_host->wallNow();
        WallTime const due = m_clock.wallTimeOf(machine.now());
        WallTime const slack = m_framesShown != framesBefore ? kRunAhead / 2 : kMillisecond;
        // A frame whose moment is still to come is waited for; one that could
        // not be shown at its moment is not waited for again.
        bool const frameComing = due != PaceClock::kNever && due > wall && frameWanted() && m_host->frameDue(due);
        if (due != PaceClock::kNever && due < wall + slack && !frameComing) break;
        int const timeout = due == PaceClock::kNever ? LiveHost::kUntilEvent : clampMs(due - wall, kLongestWaitMs);
        // Program time stands while the host waits: the tune queued up to the
        // program's moment lasts the wait out, which needs no wake to feed it.
        feedSound(machine);
        waitInHost(machine, timeout);
    }
    m_clock.resyncIfBehind(machine.now(), m_host->wallNow(), kFallBehindLimit);
}

// The program polls and nothing comes: wait for the host's events, then let
// program time catch up with real time, as a fast poll in a busy loop would have.
void LivePacer::idleWait(Machine& machine) {
    presentIfDue(machine);
    noteIfSettled();
    // The program waits for a key: with nothing sounding, nothing is due until
    // an event (a key, a command, the window shown) comes.
    int timeout = LiveHost::kUntilEvent;
    if (m_host->sounding() && !m_clock.paused()) timeout = m_timing.soundFeedMs;
    waitInHost(machine, timeout);
    machine.advanceTo(m_clock.target(m_host->wallNow()));
    feedSound(machine);
    presentIfDue(machine);
    noteIfSettled();
}

void LivePacer::feedSound(Machine& machine) {
    m_host->feedSound(machine.now());
    m_soundFed = m_host->wallNow();
}

// A frame of a changed page is waited for at its moment: the frame's turn
// may come sooner, but the page is not shown before the moment it belongs to.
void LivePacer::waitInHost(Machine& machine, int timeoutMs) {
    WallTime const wall = m_host->wallNow();
    bool frameTurn = frameWanted();
    if (frameTurn && pageEarly(machine, wall)) {
        // Woken at the frame's turn only where the page is no longer early
        // then, else when it is no longer early.
        WallTime const moment = m_clock.wallTimeOf(machine.now());
        frameTurn = !m_host->frameDue(moment - kPageMomentSlack);
        WallTime const until = frameTurn ? moment : moment - kPageMomentSlack;
        timeoutMs = soonerOf(timeoutMs, clampMs(until - wall, kLongestWaitMs));
    }
    m_host->wait(timeoutMs == LiveHost::kUntilEvent ? timeoutMs : std::max(timeoutMs, 1), frameTurn);
    m_eventsTaken = m_host->wallNow();  // a wait takes the events that came
    presentIfDue(machine);
}

// The page's moment is still to come (the program has run ahead of real time).
// It is known to within one look at the page: a page up to a look ahead is
// the page of a frame due now.
bool LivePacer::pageEarly(Machine const& machine, WallTime wall) const {
    return !m_clock.paused() && m_clock.wallTimeOf(machine.now()) > wall + kPageMomentSlack;
}

bool LivePacer::dirty() const {
    return m_machine != nullptr && (m_needsRedraw || m_machine->pageVersion() != m_shownVersion);
}

// A frame is due for a page whose pixels are those on screen: it counts as
// shown without being shown.
bool LivePacer::nothingToShow(Machine const& machine) {
    if (m_needsRedraw || m_host->pageDiffers(machine)) return false;
    m_shownVersion = machine.pageVersion();
    return true;
}

void LivePacer::presentIfDue(Machine& machine) {
    WallTime const wall = m_host->wallNow();
    if (!frameWanted() || !m_host->frameDue(wall)) return;
    if (nothingToShow(machine)) {
        noteIfSettled();
        return;
    }
    if (pageEarly(machine, wall)) return;
    if (!m_host->present(machine, wall, m_needsRedraw)) return;
    m_shownVersion = machine.pageVersion();
    m_needsRedraw = false;
    ++m_framesShown;
    noteIfSettled();
}

void LivePacer::flush() {
    if (m_machine == nullptr) return;
    while (frameWanted()) waitInHost(*m_machine, kLongestWaitMs);
}

bool LivePacer::settled() const {
    return m_machine != nullptr && m_emptyPolls >= kBusyPolls && m_machine->keys().empty() && !dirty();
}

void LivePacer::noteIfSettled() {
    if (m_settledNoted || !settled()) return;
    m_settledNoted = true;
    m_host->settled(m_machine->now());
}

ProgramTime LivePacer::typedAt() {
    if (m_machine == nullptr) return 0;
    return std::max(m_machine->now(), m_clock.target(m_host->wallNow()));
}

void LivePacer::command(TeacherCommand command) {
    if (m_machine == nullptr || command == TeacherCommand::none) return;
    ProgramTime const now = m_machine->now();
    // A program that has run ahead keeps its lead through a change of pace: the
    // new pace starts from the moment its present program time is due.
    WallTime const wall = m_clock.paused() ? m_host->wallNow() : std::max(m_host->wallNow(), m_clock.wallTimeOf(now));
    switch (command) {
    case TeacherCommand::togglePause: hold(!m_teacherPaused, !m_visible); break;
    case TeacherCommand::step:
        if (m_teacherPaused && (m_visible || !m_timing.holdWhileHidden)) {
            ProgramTime const from = std::max(now, m_clock.target(wall));
            m_clock.step(now);
            m_host->stepped(from, m_clock.target(wall));
        }
        setNextDeadline(*m_machine);
        return;
    case TeacherCommand::slower: m_clock.setPaceShift(m_clock.paceShift() - 1, now, wall); break;
    case TeacherCommand::faster: m_clock.setPaceShift(m_clock.paceShift() + 1, now, wall); break;
    case TeacherCommand::normalPace: m_clock.setPaceShift(0, now, wall); break;
    default: m_host->hostCommand(command); return;
    }
    setNextDeadline(*m_machine);
    m_host->stateChanged();
}

void LivePacer::visibilityChanged() {
    bool const visible = m_host->visible();
    if (m_machine == nullptr || visible == m_visible) return;
    m_visible = visible;
    hold(m_teacherPaused, !visible);
    setNextDeadline(*m_machine);
    m_host->stateChanged();
}

// Program time stands still while the teacher pauses, or, where the host
// wants it, while nobody can see the picture.
void LivePacer::hold(bool teacherPaused, bool hidden) {
    m_teacherPaused = teacherPaused;
    bool const held = teacherPaused || (hidden && m_timing.holdWhileHidden);
    if (held == m_clock.paused()) return;
    ProgramTime const now = m_machine->now();
    m_clock.togglePause(now, m_host->wallNow());
    m_host->held(held, now);
}

}  // namespace pl
