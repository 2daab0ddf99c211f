// web_backend.cpp -- the browser back end; the only code besides lesson_main.cpp
// that knows emscripten. The page's side of every call is in page.js.
#include "backends/web/web_backend.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "backends/common/palette_pack.hpp"
#include "backends/common/presentation.hpp"
#include "backends/common/tap_rule.hpp"

namespace pl::web {
namespace {

constexpr WallTime kMillisecond = 1'000'000;
// How far ahead of the program the next deadline lies, in real time: the back
// end checks the pace, the page's frame and the tune this often, as the window does.
constexpr WallTime kDeadlineInterval = kPresentationCheckNs;
// A program this far behind real time starts again from where it is instead
// of racing to catch up.
constexpr WallTime kFallBehindLimit = 250 * kMillisecond;
// A program busy for this long without waiting yields to the browser once, so
// that the page stays responsive and shows its frames.
constexpr WallTime kLongestBusy = 20 * kMillisecond;
// Empty polls in a row, without drawing between them, after which the program
// is taken to be waiting for a key.
constexpr int kBusyPolls = 50;
// The longest single wait: the state shown and the tune's feeding stay fresh.
constexpr int kLongestWaitMs = 100;
// While a tune plays, items are handed to the audio clock at least this often,
// this far ahead (in real time).
constexpr int kSoundFeedMs = 40;
constexpr WallTime kSoundAhead = 200 * kMillisecond;

// Changed rows closer than this go onto the canvas as one piece.
constexpr int kRunGap = 8;
// The colours as ImageData's bytes.
constexpr PackedPalette kImageDataColours = packPalette(kPalette, kRgbaBytesLayout);

int clampMs(WallTime ns, int longest) {
    if (ns <= 0) return 0;
    return static_cast<int>(std::min<WallTime>(ns / kMillisecond, longest));
}

double programMs(ProgramTime t) { return toSeconds(t) * 1000.0; }

// clang-format off
EM_ASYNC_JS(int, plWait, (int timeoutMs, int wantFrame), {
    return await plPage.wait(timeoutMs, wantFrame !== 0);
});
EM_JS(int, plFrameDue, (), { return plPage.frameDue ? 1 : 0; });
EM_JS(void, plFrameTaken, (), { plPage.frameDue = false; });
EM_JS(void, plFramePresented, (), { plPage.presented(); });
EM_JS(void, plPresent, (std::uint32_t const* rgba, int firstRow, int rows), {
    plPage.present(rgba, firstRow, rows);
});
EM_JS(void, plShowState, (int paused, int paceShift, int hidden), {
    plPage.showState(paused !== 0, paceShift, hidden !== 0);
});
EM_JS(void, plNoteSettled, (double programMs), { plPage.noteSettled(programMs); });
EM_JS(void, plNoteKey, (double programMs), { plPage.noteKey(programMs); });
EM_JS(int, plAudioRunning, (), { return plAudio.running() ? 1 : 0; });
EM_JS(double, plAudioNow, (), { return plAudio.now(); });
EM_JS(void, plAudioPlay, (double at, double until, double frequency, double startMs, double durationMs,
                          double fromMs, int itemFrequency), {
    plAudio.play(at, until, frequency, startMs, durationMs, fromMs, itemFrequency);
});
EM_JS(void, plAudioCut, (), { plAudio.cut(); });
EM_JS(void, plToggleFullScreen, (), { plPage.toggleFullScreen(); });
EM_JS(int, plTabHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, plToggleMute, (), { plAudio.toggleMute(); });
EM_JS(void, plWaitBegin, (int kind), { plTouch.begin(kind); });
EM_JS(void, plWaitKey, (int key, char const* label, int active), { plTouch.add(key, UTF8ToString(label), active !== 0); });
EM_JS(void, plWaitEnd, (), { plTouch.end(); });
EM_JS(void, plClassSetUp, (char const* csvHeader), { plClass.start(UTF8ToString(csvHeader)); });
EM_JS(void, plTryMade, (char const* typed, char const* speed, int hit, int variant), {
    plClass.tryMade(UTF8ToString(typed), UTF8ToString(speed), hit !== 0, variant);
});
EM_JS(void, plNextTryAvailable, (int available), { plClass.nextTryAvailable(available !== 0); });
EM_JS(void, plTriesCommand, (int clear), { if (clear) plClass.clearTries(true); else plClass.toggleTries(); });
// clang-format on

}  // namespace

WallTime wallNow() { return static_cast<WallTime>(emscripten_get_now() * 1e6); }

bool BrowserAudio::running() { return plAudioRunning() != 0; }
double BrowserAudio::now() { return plAudioNow(); }
void BrowserAudio::play(double at, double until, double frequency, ToneItem const& item, ProgramTime from) {
    plAudioPlay(at, until, frequency, programMs(item.start), programMs(item.duration), programMs(from),
                static_cast<int>(item.frequency));
}
void BrowserAudio::cut() { plAudioCut(); }

WebBackend::WebBackend() : m_rgba(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}

void WebBackend::attach(Machine& machine) {
    m_machine = &machine;
    machine.setToneListener(&m_tones);
    machine.setTryListener(this);
    plClassSetUp(std::string(kTriesCsvHeader).c_str());
    m_clock = PaceClock(machine.now(), wallNow());
    m_lastYield = wallNow();
    if (plTabHidden() != 0) hold(false, true);  // opened in a tab behind others
    setNextDeadline(machine);
    showState();
}

void WebBackend::deadlineReached(Machine& machine) {
    showWait();
    service(machine);
}

void WebBackend::keyboardPolled(Machine& machine) {
    observeWait(machine.waitHint());
    showWait();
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
    if (++m_emptyPolls < kBusyPolls) return;
    idleWait(machine);
}

void WebBackend::service(Machine& machine) {
    pace(machine);
    followTones(machine);
    presentIfDue(machine);
    if (wallNow() - m_lastYield > kLongestBusy) wait(machine, 0);
    setNextDeadline(machine);
}

void WebBackend::setNextDeadline(Machine& machine) {
    machine.setDeadline(m_clock.nextDeadline(machine.now(), kDeadlineInterval));
}

// Waits while the program is ahead of real time, or paused.
void WebBackend::pace(Machine& machine) {
    for (;;) {
        WallTime const wall = wallNow();
        WallTime const due = m_clock.wallTimeOf(machine.now());
        if (due != PaceClock::kNever && due < wall + kMillisecond) break;
        int timeout = due == PaceClock::kNever ? kLongestWaitMs : clampMs(due - wall, kLongestWaitMs);
        if (m_tones.sounding() && !m_clock.paused()) timeout = std::min(timeout, kSoundFeedMs);
        wait(machine, std::max(timeout, 1));
        followTones(machine);
    }
    WallTime const wall = wallNow();
    m_clock.resyncIfBehind(machine.now(), wall, kFallBehindLimit);
}

// The program polls and nothing comes: wait for the page's events, then let
// program time catch up with real time, as a fast poll in a busy loop would have.
void WebBackend::idleWait(Machine& machine) {
    noteIfSettled();
    int timeout = kLongestWaitMs;
    if (m_tones.sounding() && !m_clock.paused()) timeout = kSoundFeedMs;
    wait(machine, timeout);
    machine.advanceTo(m_clock.target(wallNow()));
    followTones(machine);
    noteIfSettled();
}

// Yields to the browser until the timeout, a frame or an event of the page.
void WebBackend::wait(Machine& machine, int timeoutMs) {
    plWait(timeoutMs, pageDirty() && !m_hidden ? 1 : 0);
    m_lastYield = wallNow();
    presentIfDue(machine);
}

void WebBackend::followTones(Machine& machine) {
    if (m_clock.paused()) return;
    m_tones.followTo(machine.now(), m_clock.programDuration(kSoundAhead), m_clock.paceShift());
}

bool WebBackend::pageDirty() const {
    return m_machine != nullptr && (m_needsRedraw || m_machine->pageVersion() != m_shownVersion);
}

void WebBackend::presentIfDue(Machine& machine) {
    if (!m_hidden && pageDirty() && plFrameDue() != 0) present(machine);
}

// The rows that changed since the last frame, through the palette onto the
// canvas, one piece for each run of changed rows (runs a few rows apart as one).
void WebBackend::present(Machine& machine) {
    FrameBuffer const& page = machine.page();
    if (m_needsRedraw) m_shown.forget();
    std::vector<RowSpan> const runs = mergeRuns(m_shown.showRows(page), kRunGap);
    for (RowSpan const run : runs) {
        for (int y = run.first; y < run.end(); ++y)
            packRow(kImageDataColours, page.row(y).data(), m_rgba.data() + static_cast<std::size_t>(y) * kScreenWidth,
                    kScreenWidth);
        plPresent(m_rgba.data(), run.first, run.count);
    }
    if (runs.empty()) plFrameTaken();  // drawn over with the same pixels: nothing to put, and the frame is used
    else plFramePresented();
    m_shownVersion = machine.pageVersion();
    m_needsRedraw = false;
    noteIfSettled();
}

void WebBackend::finish(Machine& machine) {
    m_audio.cut();
    while (pageDirty()) wait(machine, kLongestWaitMs);
}

bool WebBackend::settled() const {
    return m_machine != nullptr && m_emptyPolls >= kBusyPolls && m_machine->keys().empty() && !pageDirty();
}

void WebBackend::noteIfSettled() {
    if (m_settledNoted || !settled()) return;
    m_settledNoted = true;
    plNoteSettled(programMs(m_machine->now()));
}

KeyOutcome WebBackend::keyDown(BrowserKey const& key) {
    KeyOutcome const outcome = translateKey(key);
    if (m_machine == nullptr) return outcome;
    if (!outcome.key.isEmpty()) {
        m_machine->keys().push(outcome.key);
        plNoteKey(programMs(std::max(m_machine->now(), m_clock.target(wallNow()))));
    }
    command(outcome.command);
    return outcome;
}

// The page offers the on-screen keys of the wait the program is in.
void WebBackend::showWait() {
    WaitHint const wait = m_machine->waitHint();
    if (m_waitShown && wait == m_shownWait) return;
    m_waitShown = true;
    m_shownWait = wait;
    plWaitBegin(static_cast<int>(wait.kind));
    for (ScreenKey const key : screenKeysFor(wait)) {
        std::string const label(screenKeyLabel(key));
        plWaitKey(static_cast<int>(key), label.c_str(), screenKeyActive(wait, key) ? 1 : 0);
    }
    plWaitEnd();
}

void WebBackend::queueTapKeys(std::vector<KeyCode> const& keys) {
    if (keys.empty()) return;
    for (KeyCode const& key : keys) m_machine->keys().push(key);
    plNoteKey(programMs(std::max(m_machine->now(), m_clock.target(wallNow()))));
}

void WebBackend::tapPage(int x, int y) {
    if (m_machine == nullptr || !m_machine->keys().empty()) return;
    queueTapKeys(keysForTap(m_machine->waitHint(), PageTap{x, y}));
}

void WebBackend::tapScreenKey(int key) {
    if (m_machine == nullptr || key < 0 || key >= kScreenKeyCount) return;
    queueTapKeys(keysForScreenKey(m_machine->waitHint(), static_cast<ScreenKey>(key)));
}

void WebBackend::command(PageCommand command) {
    if (m_machine == nullptr) return;
    ProgramTime const now = m_machine->now();
    WallTime const wall = wallNow();
    switch (command) {
    case PageCommand::none: return;
    case PageCommand::toggleFullScreen: plToggleFullScreen(); return;
    case PageCommand::toggleMute: plToggleMute(); return;
    case PageCommand::nextTry:
        if (auto const* keys = m_nextTry.take())
            for (KeyCode const key : *keys) m_machine->keys().push(key);
        observeWait(m_machine->waitHint());
        return;
    case PageCommand::toggleTries: plTriesCommand(0); return;
    case PageCommand::clearTries: plTriesCommand(1); return;
    case PageCommand::togglePause: hold(!m_teacherPaused, m_hidden); break;
    case PageCommand::step:
        if (m_teacherPaused && !m_hidden) {
            ProgramTime const from = std::max(now, m_clock.target(wall));
            m_clock.step(now);
            m_tones.step(from, m_clock.target(wall), m_clock.paceShift());
        }
        break;
    case PageCommand::slower: m_clock.setPaceShift(m_clock.paceShift() - 1, now, wall); break;
    case PageCommand::faster: m_clock.setPaceShift(m_clock.paceShift() + 1, now, wall); break;
    case PageCommand::normalPace: m_clock.setPaceShift(0, now, wall); break;
    }
    setNextDeadline(*m_machine);
    showState();
}

void WebBackend::tryMade(TryReport const& report) {
    plTryMade(report.typed.c_str(), speedText(report.speed).c_str(), report.hit ? 1 : 0, report.variant);
    m_nextTry.tryMade();
}

// The page's "Ещё попытка" button is live only where the command acts.
void WebBackend::observeWait(WaitHint hint) {
    m_nextTry.observe(hint);
    if (m_nextTry.available() == m_nextTryShown) return;
    m_nextTryShown = m_nextTry.available();
    plNextTryAvailable(m_nextTryShown ? 1 : 0);
}

void WebBackend::visibilityChanged(bool hidden) {
    if (m_machine == nullptr || hidden == m_hidden) return;
    hold(m_teacherPaused, hidden);
    // A hidden tab shows nothing; the canvas keeps what it had.
    setNextDeadline(*m_machine);
    showState();
}

// Program time stands still while the teacher pauses or nobody can see the tab.
void WebBackend::hold(bool teacherPaused, bool hidden) {
    bool const wasHeld = m_teacherPaused || m_hidden;
    m_teacherPaused = teacherPaused;
    m_hidden = hidden;
    bool const held = m_teacherPaused || m_hidden;
    if (held == wasHeld) return;
    ProgramTime const now = m_machine->now();
    m_clock.togglePause(now, wallNow());
    m_tones.interrupt(now);
}

void WebBackend::showState() const {
    plShowState(m_teacherPaused ? 1 : 0, m_clock.paceShift(), m_hidden ? 1 : 0);
}

}  // namespace pl::web
