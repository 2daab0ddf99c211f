// machine.hpp -- the state the services keep, and the narrow seam to a back end.
//
// Everything that passes between the lesson's procedures lives here: the page of
// colour numbers, the keys waiting to be read, the program clock and the tune
// still queued. A Backend (the window, or the headless replay) sees this state
// at two moments only: when the clock reaches the deadline the back end asked
// for, and whenever the program polls the keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>

#include "platform/frame_buffer.hpp"
#include "platform/key_code.hpp"
#include "platform/key_queue.hpp"
#include "platform/program_time.hpp"
#include "platform/text_page.hpp"
#include "platform/tries.hpp"
#include "platform/wait_hint.hpp"

namespace pl {

// One item the tone generator plays: a square wave of `frequency` Hz, or silence
// when it is 0, from `start` for `duration` (both in program time).
struct ToneItem {
    ProgramTime start;
    ProgramTime duration;
    std::uint32_t frequency;
    std::uint32_t units;  // the item's length in the music notation's units
    ProgramTime end() const { return start + duration; }
};

// Told of every item the moment it is queued, in order: the window's speaker and
// the replay tool's WAV and tone list are fed from here.
class ToneListener {
public:
    virtual ~ToneListener() = default;
    virtual void toneQueued(ToneItem const& item) = 0;
};

class Machine;
struct ServiceCall;

// Told of every service call the program makes, before it takes effect: tests
// count frames and passes with it. Nothing is told when no observer is set.
class CallObserver {
public:
    virtual ~CallObserver() = default;
    virtual void serviceCalled(ServiceCall const& call) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // The program clock has reached machine.deadline(). The back end may show
    // the page, pace program time to real time, take keys from the desktop and
    // set the next deadline. Called from inside any service call.
    virtual void deadlineReached(Machine& machine) = 0;
    // The program polls the keyboard; called before the oldest key is taken.
    // The back end puts keys typed meanwhile into machine.keys(); it may wait
    // here while none is waiting, and may advance the clock as it waits.
    virtual void keyboardPolled(Machine& machine) = 0;
};

// Thrown by a back end to end the program at once from inside any service call
// (the window was closed, or a replay has used up its keys). The program's
// procedures hold nothing that needs more than their destructors to release.
struct ProgramStop {
    enum class Reason { closed, waitingForKey };
    Reason reason;
};

class Machine {
public:
    explicit Machine(Backend& backend) : m_backend(&backend) {}
    Machine(Machine const&) = delete;
    Machine& operator=(Machine const&) = delete;

    FrameBuffer& page() { return m_page; }
    FrameBuffer const& page() const { return m_page; }
    // The page's printed text, kept by the services beside the pixels.
    TextPage& text() { return m_text; }
    TextPage const& text() const { return m_text; }
    KeyQueue& keys() { return m_keys; }
    Backend& backend() { return *m_backend; }

    ProgramTime now() const { return m_now; }
    // Program time passes: every service call spends its cost here.
    void spend(ProgramTime cost) {
        m_now += cost;
        if (m_now >= m_deadline) m_backend->deadlineReached(*this);
    }
    // Program time moves on to `t` (never back): waiting for the tune, or the
    // window catching up with real time while the program waits for a key.
    void advanceTo(ProgramTime t) {
        if (t > m_now) spend(t - m_now);
    }
    ProgramTime deadline() const { return m_deadline; }
    void setDeadline(ProgramTime t) { m_deadline = t; }

    // Counts changes to the page, so that a back end can tell whether it must show it again.
    std::uint64_t pageVersion() const { return m_pageVersion; }
    void pageChanged() { ++m_pageVersion; }

    ToneListener* toneListener() const { return m_toneListener; }
    void setToneListener(ToneListener* listener) { m_toneListener = listener; }
    // What the program waits for (see wait_hint.hpp); busy between waits.
    WaitHint waitHint() const { return m_waitHint; }
    void setWaitHint(WaitHint hint) { m_waitHint = hint; }

    CallObserver* callObserver() const { return m_callObserver; }
    void setCallObserver(CallObserver* observer) { m_callObserver = observer; }
    // Told of each try of the short statement once its outcome is on the page.
    TryListener* tryListener() const { return m_tryListener; }
    void setTryListener(TryListener* listener) { m_tryListener = listener; }
    void tellTry(TryReport const& report) {
        if (m_tryListener != nullptr) m_tryListener->tryMade(report);
    }
    // Whether a test runs: the menu, each time it is drawn, offers only the
    // statements while it does. Set at the start from the lesson's settings;
    // the back end ends it when the teacher says so.
    bool testRunning() const { return m_testRunning; }
    void setTestRunning(bool running) { m_testRunning = running; }

private:
    Backend* m_backend;
    FrameBuffer m_page{};
    TextPage m_text;
    KeyQueue m_keys;
    ProgramTime m_now = 0;
    ProgramTime m_deadline = std::numeric_limits<ProgramTime>::max();
    std::uint64_t m_pageVersion = 0;
    ToneListener* m_toneListener = nullptr;
    CallObserver* m_callObserver = nullptr;
    TryListener* m_tryListener = nullptr;
    WaitHint m_waitHint{};
    bool m_testRunning = false;
};

}  // namespace pl
