// live_pacer.hpp -- the one loop of a live back end (the window, the web page):
// program time paced to the wall clock, the page shown when a frame is due,
// the tune fed, and the teacher's commands.
//
// The program runs on the back end's thread and never waits for it: the pacer
// gets control at program-time deadlines it sets a little ahead (its looks at
// the page), and at every poll of the keyboard. A look costs no call into the
// host's desktop: the program runs on, ahead of the wall clock, until the look
// at which a frame falls due for a page that changed, or until it is
// kQuietRunAhead ahead. Only there the pacer wakes the host: it feeds the
// sound up to the program's moment, takes the host's events, waits until real
// time has caught up with the program, and shows the page. So the host wakes
// about once for each frame of a changed page and not between, and the page a
// frame shows is the program's page at that frame's moment (never a page of a
// moment still to come). A program that polls an empty keyboard again and again is taken
// to wait for a key: the pacer then waits for an event or the next frame, so
// waiting costs no processor time, and lets program time catch up afterwards
// as a fast poll in a busy loop would have.
//
// What differs between live back ends is behind LiveHost: the clock, the
// wait, the picture, the sound and what only that host's commands do. The
// pacer knows no window, browser or real clock, so it runs under a test's
// fake host too.
#pragma once

#include <cstdint>

#include "backends/common/pace_clock.hpp"
#include "backends/common/presentation.hpp"
#include "classroom/teacher_command.hpp"
#include "platform/machine.hpp"

namespace pl {

class LiveHost {
public:
    virtual ~LiveHost() = default;

    // A steady clock, in nanoseconds.
    virtual WallTime wallNow() = 0;
    // Takes the events the host has without waiting for any. Events may push
    // keys, give the pacer commands, or end the run (ProgramStop).
    virtual void takeEvents() = 0;
    // Waits up to `timeoutMs` (1 or more, or kUntilEvent) for an event, taking
    // it, and, when `frameWanted`, no longer than until a frame is due.
    virtual void wait(int timeoutMs, bool frameWanted) = 0;
    // A wait with no time limit: nothing is due until an event comes (a
    // host with timed things of its own bounds it by them).
    static constexpr int kUntilEvent = -1;
    // Somebody can see the picture (not minimised, not a hidden tab).
    virtual bool visible() = 0;
    // A frame may be shown at `wall` (now, or a moment still to come).
    virtual bool frameDue(WallTime wall) = 0;
    // Shows the page, all of it when `whole` (the picture was lost or the
    // teacher's state changed). False when nothing could be shown.
    virtual bool present(Machine const& machine, WallTime wall, bool whole) = 0;
    // Whether showing the page (not whole) would change the picture: a page
    // painted over with the pixels it had needs no frame, and no wake.
    virtual bool pageDiffers(Machine const& /*machine*/) { return true; }
    // The tune is fed up to program time `now`.
    virtual void feedSound(ProgramTime now) = 0;
    // Items are still to sound: the host must be fed while they play.
    virtual bool sounding() = 0;

    // Program time stops (the pause, a hidden page) or runs again from `now`.
    virtual void held(bool /*held*/, ProgramTime /*now*/) {}
    // While paused, program time may move on from `from` to `until`.
    virtual void stepped(ProgramTime /*from*/, ProgramTime /*until*/) {}
    // The pause or the pace changed: the host shows the teacher's state.
    virtual void stateChanged() {}
    // A command only the host carries out (full screen, mute, close, ...).
    virtual void hostCommand(TeacherCommand /*command*/) {}
    // The program waits for a key, and the page it drew is shown.
    virtual void settled(ProgramTime /*now*/) {}
};

// How a host wants to be paced.
struct LiveTiming {
    // While a tune plays, the host is fed at least this often.
    int soundFeedMs = 10;
    // Program time stands still while nobody can see the picture.
    bool holdWhileHidden = false;
};

class LivePacer : public Backend {
public:
    // How far ahead of the program the next deadline lies, in real time: the
    // pacer looks at the page this often.
    static constexpr WallTime kDeadlineInterval = kPresentationCheckNs;
    // How long the program goes at most without the host's events taken while
    // it works, and how far it may run ahead of real time once a frame has been
    // shown before it waits for real time to catch up.
    static constexpr WallTime kRunAhead = 20'000'000;
    // How far the program may run ahead of real time while nothing falls due:
    // a page that stays as it was needs no wake until it changes, and the tune
    // is queued up to the program's moment before each wait. A key typed
    // meanwhile is taken at once and answered at the program's moment.
    static constexpr WallTime kQuietRunAhead = 100'000'000;
    // While the program polls the keyboard, the host's events are taken at most this often.
    static constexpr WallTime kPollEventsInterval = 1'000'000;
    // The same while nobody can see the picture: no frame is due, only the
    // sound (fed well ahead) and the events, so the host wakes less often.
    static constexpr WallTime kHiddenDeadlineInterval = 8'000'000;
    // A program this far behind real time (held up by the desktop, say) starts
    // again from where it is instead of racing to catch up.
    static constexpr WallTime kFallBehindLimit = 250'000'000;
    // Empty polls in a row, without drawing between them, after which the
    // program is taken to be waiting for a key.
    static constexpr int kBusyPolls = 50;
    // The longest single wait with a time limit. While the program waits for a
    // key (or is paused) and nothing sounds, the host waits for an event with
    // no limit at all, so a still page costs no wake-ups.
    static constexpr int kLongestWaitMs = 100;

    LivePacer(LiveHost& host, LiveTiming timing);
    LivePacer(LivePacer const&) = delete;
    LivePacer& operator=(LivePacer const&) = delete;

    // Takes the machine's clock; call once, before the program runs.
    void attach(Machine& machine);

    void deadlineReached(Machine& machine) override;
    void keyboardPolled(Machine& machine) override;

    // A teacher's command, from the host's events (key or button).
    void command(TeacherCommand command);
    // The host's picture was shown or hidden (the pacer asks LiveHost::visible).
    void visibilityChanged();
    // The whole picture must be shown again (lost, resized, a badge changed).
    void redrawAll() { m_needsRedraw = true; }
    // Waits until the page on screen is the program's last (after the run).
    void flush();

    // The teacher has paused (a step is taken only then).
    bool paused() const { return m_teacherPaused; }
    // Program time stands still: paused, or hidden where the host holds then.
    bool held() const { return m_clock.paused(); }
    int paceShift() const { return m_clock.paceShift(); }
    PaceClock const& clock() const { return m_clock; }
    std::uint64_t framesShown() const { return m_framesShown; }
    // The page changed since it was last shown.
    bool dirty() const;
    // A frame is wanted: the page changed and somebody can see it.
    bool frameWanted() const { return dirty() && m_visible; }
    // The program waits for a key and the page it drew is shown.
    bool settled() const;
    // The program time a key typed now belongs to.
    ProgramTime typedAt();

private:
    void service(Machine& machine);
    bool runOn(Machine& machine);
    void takeEvents();
    void pace(Machine& machine);
    void idleWait(Machine& machine);
    void waitInHost(Machine& machine, int timeoutMs);
    bool pageEarly(Machine const& machine, WallTime wall) const;
    void feedSound(Machine& machine);
    void setNextDeadline(Machine& machine);
    void hold(bool teacherPaused, bool hidden);
    void presentIfDue(Machine& machine);
    bool nothingToShow(Machine const& machine);
    void noteIfSettled();

    LiveHost* m_host;
    LiveTiming m_timing;
    Machine* m_machine = nullptr;
    PaceClock m_clock;
    bool m_teacherPaused = false;
    bool m_visible = true;
    WallTime m_eventsTaken = 0;  // when the host's events were last taken
    WallTime m_soundFed = 0;     // when the sound was last fed

    std::uint64_t m_shownVersion = ~std::uint64_t{0};
    bool m_needsRedraw = true;
    std::uint64_t m_framesShown = 0;

    std::uint64_t m_pollVersion = 0;
    int m_emptyPolls = 0;
    bool m_settledNoted = false;
};

}  // namespace pl
