// web_backend.cpp -- the browser back end, a host of the live pacer; the only
// code besides lesson_main.cpp that knows emscripten. The page's side of every
// call is its bridge (page/bridge.js).
#include "backends/web/web_backend.hpp"

#include <emscripten.h>

#include <string>

#include "backends/common/high_contrast.hpp"
#include "backends/common/palette_pack.hpp"
#include "classroom/tap_rule.hpp"
#include "classroom/teacher_state.hpp"
#include "classroom/tries_record.hpp"
#include "backends/web/page_text.hpp"
#include "platform/utf8.hpp"

namespace pl::web {
namespace {

constexpr WallTime kMillisecond = 1'000'000;
// A program busy for this long without waiting yields to the browser once, so
// that the page stays responsive and shows its frames.
constexpr WallTime kLongestBusy = 20 * kMillisecond;
// While a tune plays, items are handed to the audio clock this far ahead (in real time).
constexpr WallTime kSoundAhead = 200 * kMillisecond;
// Changed rows closer than this go onto the canvas as one piece.
constexpr int kRunGap = 8;
// The colours as ImageData's bytes: the lesson's own and the high-contrast ones.
constexpr PackedPalette kImageDataColours = packPalette(kPalette, kRgbaBytesLayout);
constexpr PackedPalette kImageDataContrast = packPalette(kHighContrastPalette, kRgbaBytesLayout);

double programMs(ProgramTime t) { return toSeconds(t) * 1000.0; }


// clang-format off
EM_ASYNC_JS(int, plWait, (int timeoutMs, int wantFrame), {
    return await lessonPage.bridge.wait(timeoutMs, wantFrame !== 0);
});
EM_JS(int, plFrameDueAt, (double ms), { return lessonPage.bridge.frameDueAt(ms) ? 1 : 0; });
EM_JS(void, plFrameTaken, (), { lessonPage.bridge.frameTaken(); });
EM_JS(void, plFramePresented, (), { lessonPage.bridge.presented(); });
EM_JS(void, plShowText, (char const* lines, char const* news), {
    lessonPage.bridge.showText(UTF8ToString(lines), UTF8ToString(news));
});
EM_JS(void, plPresent, (std::uint32_t const* rgba, int left, int top, int width, int rows), {
    lessonPage.bridge.present(rgba, left, top, width, rows);
});
EM_JS(void, plShowState, (int paused, int paceShift, int hidden), {
    lessonPage.bridge.showState(paused !== 0, paceShift, hidden !== 0);
});
EM_JS(void, plNoteSettled, (double programMs), { lessonPage.bridge.settled(programMs); });
EM_JS(void, plNoteKey, (double programMs), { lessonPage.bridge.keyTaken(programMs); });
EM_JS(int, plAudioRunning, (), { return lessonPage.bridge.audioRunning() ? 1 : 0; });
EM_JS(double, plAudioNow, (), { return lessonPage.bridge.audioNow(); });
EM_JS(void, plAudioPlay, (double at, double until, double frequency, double startMs, double durationMs,
                          double fromMs, int itemFrequency), {
    lessonPage.bridge.audioPlay(at, until, frequency, startMs, durationMs, fromMs, itemFrequency);
});
EM_JS(void, plAudioCut, (), { lessonPage.bridge.audioCut(); });
EM_JS(void, plAudioWanted, (int wanted), { lessonPage.bridge.audioWanted(wanted !== 0); });
EM_JS(void, plToggleFullScreen, (), { lessonPage.bridge.toggleFullScreen(); });
EM_JS(int, plTabHidden, (), { return lessonPage.bridge.tabHidden() ? 1 : 0; });
EM_JS(void, plToggleMute, (), { lessonPage.bridge.toggleMute(); });
EM_JS(void, plWaitBegin, (int kind), { lessonPage.bridge.waitBegin(kind); });
EM_JS(void, plWaitKey, (int key, char const* label, int active), {
    lessonPage.bridge.waitKey(key, UTF8ToString(label), active !== 0);
});
EM_JS(void, plWaitEnd, (), { lessonPage.bridge.waitEnd(); });
EM_JS(void, plReadouts, (char const* heading, char const* numbers, char const* outcome), {
    lessonPage.bridge.readouts(UTF8ToString(heading), UTF8ToString(numbers), UTF8ToString(outcome));
});
EM_JS(void, plReadoutsCommand, (), { lessonPage.bridge.readoutsCommand(); });
EM_JS(void, plNextTryAvailable, (int available), { lessonPage.bridge.nextTryAvailable(available !== 0); });
EM_JS(void, plToggleTries, (), { lessonPage.bridge.toggleTries(); });
EM_JS(void, plTestRunning, (int running), { lessonPage.bridge.testRunning(running !== 0); });
EM_JS(int, plTriesShown, (), { return lessonPage.bridge.triesShown() ? 1 : 0; });
EM_JS(int, plStoredRecord, (), { return lessonPage.bridge.offer(lessonPage.bridge.storedRecord()); });
EM_JS(int, plStoreRecord, (char const* text), { return lessonPage.bridge.storeRecord(UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, plShowRecord, (char const* panel), { lessonPage.bridge.showRecord(UTF8ToString(panel)); });
EM_JS(void, plTryMade, (char const* typed, char const* speed, int hit, char const* time), {
    lessonPage.bridge.tryMade(UTF8ToString(typed), UTF8ToString(speed), hit !== 0, UTF8ToString(time));
});
EM_JS(double, plNowMs, (), { return Date.now(); });
EM_JS(int, plSecondOfDay, (), {
    var d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds();
});

// The browser's time of day, "14:05:09", that a try is stamped with.
std::string timeOfDay() {
    int const second = plSecondOfDay();
    return clockText(second / 3600, second / 60 % 60, second % 60);
}
EM_JS(int, plDateNumber, (), {
    var d = new Date();
    return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
});
EM_JS(void, plAskClear, (), { lessonPage.bridge.askClear(); });

// The browser's date, "2027-01-02".
std::string dateToday() {
    int const day = plDateNumber();
    return dateText(day / 10000, day / 100 % 100, day % 100);
}
EM_JS(int, plTabNumber, (), { return Math.floor(Math.random() * 1e9); });
// clang-format on

// The page's local storage, through the bridge.
class BrowserStorage : public RecordStorage {
public:
    std::string read() override { return takeOffered(plStoredRecord()); }
    bool write(std::string const& text) override { return plStoreRecord(text.c_str()) != 0; }
};

std::int64_t nowMs() { return static_cast<std::int64_t>(plNowMs()); }

std::string tabName() { return "t" + std::to_string(plTabNumber()) + "-" + std::to_string(nowMs()); }

}  // namespace

WallTime wallNow() { return static_cast<WallTime>(emscripten_get_now() * 1e6); }

bool BrowserAudio::running() { return plAudioRunning() != 0; }
double BrowserAudio::now() { return plAudioNow(); }
void BrowserAudio::play(double at, double until, double frequency, ToneItem const& item, ProgramTime from) {
    plAudioPlay(at, until, frequency, programMs(item.start), programMs(item.duration), programMs(from),
                static_cast<int>(item.frequency));
}
void BrowserAudio::cut() { plAudioCut(); }

WebBackend::WebBackend()
    : m_rgba(static_cast<std::size_t>(kScreenWidth) * kScreenHeight),
      m_colours(&kImageDataColours),
      m_classroom(timeOfDay, dateToday),
      m_storage(std::make_unique<BrowserStorage>()),
      m_record(*m_storage, tabName()) {}

WebBackend::~WebBackend() = default;

void WebBackend::attach(Machine& machine) {
    m_machine = &machine;
    machine.setToneListener(&m_tones);
    machine.setTryListener(this);
    machine.setReadoutListener(&m_readouts);
    recordChanged();
    m_hidden = plTabHidden() != 0;  // opened in a tab behind others
    if (machine.testRunning()) plTestRunning(1);  // the bar offers its end, the teacher's panels ask
    m_lastYield = wallNow();
    m_pacer.attach(machine);
}

WallTime WebBackend::wallNow() { return web::wallNow(); }

void WebBackend::deadlineReached(Machine& machine) {
    showWait();
    m_pacer.deadlineReached(machine);
}

void WebBackend::keyboardPolled(Machine& machine) {
    observeWait(machine.waitHint());
    showWait();
    m_readouts.waitChanged(machine.waitHint());
    showReadouts();  // the outcome may change the readouts and nothing on the page
    m_pacer.keyboardPolled(machine);
}

// The page's events come only while the program yields: a program busy for
// long yields once.
void WebBackend::takeEvents() {
    if (wallNow() - m_lastYield > kLongestBusy) wait(0, m_pacer.frameWanted());
}

// Yields to the browser until the timeout, a frame or an event of the page.
void WebBackend::wait(int timeoutMs, bool frameWanted) {
    plWait(timeoutMs, frameWanted ? 1 : 0);  // kUntilEvent (negative): until an event of the page
    m_lastYield = wallNow();
}

bool WebBackend::frameDue(WallTime wall) { return plFrameDueAt(static_cast<double>(wall) / 1e6) != 0; }

// The page's audio rests while nothing is to sound; a tune on its way wakes
// it before its first item is handed over, so that no item waits for it.
void WebBackend::feedSound(ProgramTime now) {
    bool const wanted = m_tones.sounding() && !m_pacer.held();
    if (wanted != m_audioWanted) plAudioWanted(wanted ? 1 : 0);
    m_audioWanted = wanted;
    if (m_pacer.held()) return;
    m_tones.followTo(now, m_pacer.clock().programDuration(kSoundAhead), m_pacer.paceShift());
}

void WebBackend::held(bool, ProgramTime now) { m_tones.interrupt(now); }

void WebBackend::stepped(ProgramTime from, ProgramTime until) { m_tones.step(from, until, m_pacer.paceShift()); }

// The pixels that changed since the last frame, through the palette onto the
// canvas, one piece for each box of a run of changed rows (runs a few rows
// apart as one).
bool WebBackend::present(Machine const& machine, WallTime, bool whole) {
    FrameBuffer const& page = machine.page();
    if (whole) m_shown.forget();
    std::vector<PixelBox> const boxes = mergeBoxes(m_shown.showRunBoxes(page), kRunGap);
    for (PixelBox const& box : boxes) {
        int const width = box.right - box.left + 1;
        for (int y = box.top; y <= box.bottom; ++y)
            packRow(*m_colours, page.row(y).data() + box.left,
                    m_rgba.data() + static_cast<std::size_t>(y) * kScreenWidth + box.left, width);
        plPresent(m_rgba.data(), box.left, box.top, width, box.bottom - box.top + 1);
    }
    showReadouts();  // with the frame they go with
    // The page's text goes with the frame that shows it: all its lines for the
    // page's text region, and what is new in them for the announcements.
    if (machine.text().version() != m_textVersion) {
        m_textVersion = machine.text().version();
        std::string const news = m_textNews.since(machine.text());
        plShowText(joinLines(machine.text().lines()).c_str(), news.c_str());
    }
    if (boxes.empty()) plFrameTaken();  // drawn over with the same pixels: nothing to put, and the frame is used
    else plFramePresented();
    return true;
}

void WebBackend::setHighContrast(bool on) {
    m_colours = on ? &kImageDataContrast : &kImageDataColours;
    m_pacer.redrawAll();
}

void WebBackend::finish() {
    m_ended = true;  // no key, typed or tapped, reaches a program that has ended
    m_audio.cut();
    m_pacer.flush();
}

void WebBackend::settled(ProgramTime now) { plNoteSettled(programMs(now)); }

KeyOutcome WebBackend::keyDown(BrowserKey const& key) {
    KeyOutcome const outcome = translateKey(key);
    if (m_machine == nullptr) return outcome;
    if (!outcome.key.isEmpty() && !m_ended) {
        m_machine->keys().push(outcome.key);
        plNoteKey(programMs(m_pacer.typedAt()));
    }
    m_pacer.command(outcome.command);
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
    plNoteKey(programMs(m_pacer.typedAt()));
}

void WebBackend::tapPage(int x, int y) {
    if (m_machine == nullptr || m_ended || !m_machine->keys().empty()) return;
    queueTapKeys(m_classroom.tapPage(m_machine->waitHint(), PageTap{x, y}));
}

void WebBackend::tapScreenKey(int key) {
    if (m_machine == nullptr || m_ended || key < 0 || key >= kScreenKeyCount) return;
    // The next try is the teacher's command, whichever way it is given.
    if (static_cast<ScreenKey>(key) == ScreenKey::nextTry) return command(TeacherCommand::nextTry);
    queueTapKeys(m_classroom.pressScreenKey(m_machine->waitHint(), static_cast<ScreenKey>(key)));
}

void WebBackend::hostCommand(TeacherCommand command) {
    switch (command) {
    case TeacherCommand::toggleFullScreen: plToggleFullScreen(); return;
    case TeacherCommand::toggleMute: plToggleMute(); return;
    case TeacherCommand::nextTry:
        if (m_machine == nullptr) return;
        for (KeyCode const key : m_classroom.takeNextTry()) m_machine->keys().push(key);
        observeWait(m_machine->waitHint());
        return;
    case TeacherCommand::toggleTries: plToggleTries(); return;
    case TeacherCommand::endTest:
        // The menu offers every item again from the next time it is drawn.
        if (m_machine == nullptr || !m_machine->testRunning()) return;
        m_machine->setTestRunning(false);
        plTestRunning(0);
        return;
    case TeacherCommand::clearTries:
        if (plTriesShown() != 0) plAskClear();  // only what the teacher sees, and only once confirmed
        return;
    case TeacherCommand::toggleReadouts: plReadoutsCommand(); return;
    default: return;
    }
}

// The readouts' words, when they changed, for the page's panel at its side:
// the numbers and the outcome's sentences a line each.
void WebBackend::showReadouts() {
    if (m_readouts.version() == m_readoutsShown) return;
    m_readoutsShown = m_readouts.version();
    ReadoutsPanel::Text const text = m_readouts.text();
    auto const lines = [](std::vector<std::string> const& parts) {
        std::string joined;
        for (std::string const& part : parts) joined += (joined.empty() ? "" : "\n") + part;
        return joined;
    };
    plReadouts(text.heading.c_str(), lines(text.numbers).c_str(), lines(text.outcome).c_str());
}

void WebBackend::tryMade(TryReport const& report) {
    m_classroom.tryMade(report);
    TryEntry const& entry = m_classroom.record().entries().back();
    std::string const& time = entry.time;
    m_record.add(report, nowMs(), time, entry.stamp.date);
    showRecord();
    plTryMade(report.typed.c_str(), speedText(report.speed).c_str(), report.hit ? 1 : 0, time.c_str());
}

void WebBackend::recordChanged() {
    m_record.load();
    if (m_record.unsaved()) m_record.save();
    showRecord();
}

void WebBackend::saveRecord() {
    m_record.save();
    showRecord();
}

void WebBackend::clearRecord() {
    m_record.clear(nowMs());
    showRecord();
}

bool WebBackend::undoClear() {
    bool const undone = m_record.undoClear();
    showRecord();
    return undone;
}

std::string WebBackend::nameStudent(std::string_view student, std::string_view group) {
    std::string why = m_record.name(student, group, nowMs());
    showRecord();
    return why;
}

std::string WebBackend::recordCsv() const { return web::recordCsv(m_record.record(), m_experimentColumns); }

std::string WebBackend::keyLayout(KeysRoom const& room, int extra) const {
    std::string out = "[";
    for (KeyBox const& box : layoutKeysIn(room, m_shownWait, 1, extra)) {
        if (out.size() > 1) out += ',';
        out += "[" + std::to_string(box.x) + "," + std::to_string(box.y) + "," + std::to_string(box.width) + "," +
               std::to_string(box.height) + "]";
    }
    return out + "]";
}

void WebBackend::showRecord() { plShowRecord(m_record.panel().c_str()); }

std::string WebBackend::badge(TeacherState state) const {
    state.variant = m_variant;
    state.unsaved = m_record.unsaved();
    std::string words;
    for (char32_t const u : badgeText(state)) encodeUtf8(words, u);
    return words;
}

// The page's "Ещё попытка" button is live only where the command acts.
void WebBackend::observeWait(WaitHint hint) {
    m_classroom.observe(hint);
    if (m_classroom.nextTryAvailable() == m_nextTryShown) return;
    m_nextTryShown = m_classroom.nextTryAvailable();
    plNextTryAvailable(m_nextTryShown ? 1 : 0);
}

// A hidden tab shows nothing, and program time stands still; the canvas keeps what it had.
void WebBackend::visibilityChanged(bool hidden) {
    m_hidden = hidden;
    m_pacer.visibilityChanged();
}

void WebBackend::stateChanged() { plShowState(m_pacer.paused() ? 1 : 0, m_pacer.paceShift(), m_hidden ? 1 : 0); }

}  // namespace pl::web
