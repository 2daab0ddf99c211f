// web_backend.hpp -- the browser: the page on a canvas, keys from the page's
// key events, the tune through Web Audio, and program time paced to real time.
//
// The program runs as straight-line code; whenever the back end waits it
// yields to the browser (the build's ASYNCIFY turns the wait into a return to
// the event loop and back). It gets control at program-time deadlines it sets
// a little ahead, and at every poll of the keyboard. There it shows the page
// when the browser offers a frame (at most once per display refresh, and
// never while the tab is hidden), hands the tune's items to the audio clock,
// and, when the program has run ahead of the wall clock, waits until real
// time catches up. The page's events (keys, buttons, the tab hidden or shown)
// arrive while the program waits, through the entry points below.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.hpp"
#include "backends/common/next_try.hpp"
#include "backends/common/pace_clock.hpp"
#include "backends/common/shown_page.hpp"
#include "backends/web/tone_schedule.hpp"
#include "backends/web/web_keys.hpp"

namespace pl::web {

// The page's Web Audio context.
class BrowserAudio : public AudioClock {
public:
    bool running() override;
    double now() override;
    void play(double at, double until, double frequency, ToneItem const& item, ProgramTime from) override;
    void cut() override;
};

class WebBackend : public Backend, public TryListener {
public:
    WebBackend();
    WebBackend(WebBackend const&) = delete;
    WebBackend& operator=(WebBackend const&) = delete;

    // Takes the machine's clock and its tune; call once, before the program runs.
    void attach(Machine& machine);

    void deadlineReached(Machine& machine) override;
    void keyboardPolled(Machine& machine) override;
    // Each try goes to the page's record and makes "Ещё попытка" possible.
    void tryMade(TryReport const& report) override;

    // The program has ended: its last page goes on screen, the tune stops.
    void finish(Machine& machine);

    // Entry points for the page, called while the program waits.
    KeyOutcome keyDown(BrowserKey const& key);
    // A tap on the page (page pixels) or on an on-screen key (ScreenKey's
    // number): the keys it means at the current wait. A tap on the page
    // while keys still wait to be read is dropped, as the wait it was aimed
    // at may be over.
    void tapPage(int x, int y);
    void tapScreenKey(int key);
    void command(PageCommand command);
    void visibilityChanged(bool hidden);
    // The program waits for a key and the page it drew is on screen.
    bool settled() const;
    ProgramTime programTime() const { return m_machine != nullptr ? m_machine->now() : 0; }

private:
    void service(Machine& machine);
    void pace(Machine& machine);
    void idleWait(Machine& machine);
    void wait(Machine& machine, int timeoutMs);
    void followTones(Machine& machine);
    void setNextDeadline(Machine& machine);
    void hold(bool teacherPaused, bool hidden);

    bool pageDirty() const;
    void presentIfDue(Machine& machine);
    void present(Machine& machine);
    void noteIfSettled();
    void showState() const;
    void showWait();
    void queueTapKeys(std::vector<KeyCode> const& keys);
    void observeWait(WaitHint hint);

    Machine* m_machine = nullptr;
    PaceClock m_clock;
    bool m_teacherPaused = false;
    bool m_hidden = false;

    BrowserAudio m_audio;
    ToneSchedule m_tones{m_audio};

    ShownPage m_shown;
    std::vector<std::uint32_t> m_rgba;
    std::uint64_t m_shownVersion = ~std::uint64_t{0};
    bool m_needsRedraw = true;

    std::uint64_t m_pollVersion = 0;
    int m_emptyPolls = 0;
    bool m_settledNoted = false;
    WallTime m_lastYield = 0;
    WaitHint m_shownWait{};
    bool m_waitShown = false;
    NextTry m_nextTry;
    bool m_nextTryShown = false;
};

WallTime wallNow();

}  // namespace pl::web
