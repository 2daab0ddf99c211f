// sdl_backend.cpp -- the window back end: takes the desktop's events, feeds the
// speaker, shows the page when a frame is due and paces program time to real
// time. The window itself is in video.cpp, the sound device in audio_device.cpp,
// the stop signals in signals.cpp.
#include "backends/sdl/sdl_backend.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "backends/sdl/signals.hpp"

namespace pl::sdl {
namespace {

constexpr WallTime kMillisecond = 1'000'000;
// How far ahead of the program the next deadline lies, in real time: the window
// takes events, feeds the speaker, checks the pace and looks at the page this often.
constexpr WallTime kDeadlineInterval = kPresentationCheckNs;
// The same while nobody can see the window: no frame is due, only the speaker
// (fed well ahead) and the desktop's events, so the window wakes less often.
constexpr WallTime kHiddenDeadlineInterval = 8'000'000;
// A program this far behind real time (held up by the desktop, say) starts
// again from where it is instead of racing to catch up.
constexpr WallTime kFallBehindLimit = 250 * kMillisecond;
// Empty polls in a row, without drawing between them, after which the program
// is taken to be waiting for a key, and the window waits for the desktop.
constexpr int kBusyPolls = 50;
// The longest wait for the desktop: a signal is noticed within it.
constexpr int kLongestWaitMs = 100;
// While a tune plays the speaker is fed at least this often.
constexpr int kSoundFeedMs = 10;

int clampMs(WallTime ns, int longest) {
    if (ns <= 0) return 0;
    return static_cast<int>(std::min<WallTime>(ns / kMillisecond, longest));
}

}  // namespace

WallTime wallNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The stop signals are caught from before the window opens (the comma
// operator runs the install first), so that one sent while it opens still
// ends the lesson as closing the window would.
SdlBackend::SdlBackend(WindowOptions const& options)
    : m_video((installSignalHandlers(), windowTitle(TeacherState{.muted = options.muted, .variant = options.variant})),
              options.fullScreen),
      m_presentation(m_video.frameInterval()),
      m_variant(options.variant) {
    m_speaker.setMuted(options.muted);
    SDL_StartTextInput();  // characters come from text input, per layout
    m_screenKeys.start(SDL_GetNumTouchDevices() > 0);
    m_sink = openAudioDevice(m_speaker);
    if (m_sink == nullptr) updateTitle();  // "нет звука" from the first moment
}

TeacherState SdlBackend::teacherState() const {
    return TeacherState{m_clock.paused(), m_clock.paceShift(), m_speaker.muted(), m_sink == nullptr, m_variant};
}

SdlBackend::~SdlBackend() {
    restoreSignalHandlers();
    closeSound();
}

void SdlBackend::closeSound() {
    m_speaker.setSink(nullptr);
    m_sink.reset();
}

void SdlBackend::attach(Machine& machine) {
    machine.setToneListener(&m_speaker);
    machine.setTryListener(this);
    m_clock = PaceClock(machine.now(), wallNow());
    m_speaker.setPaceShift(0);
    setNextDeadline(machine);
}

void SdlBackend::deadlineReached(Machine& machine) { service(machine); }

void SdlBackend::keyboardPolled(Machine& machine) {
    m_nextTry.observe(machine.waitHint());
    stopIfClosed();
    if (m_clock.paused()) pace(machine);  // a key typed while paused waits until the pause ends
    if (!machine.keys().empty()) {
        m_emptyPolls = 0;
        return;
    }
    if (machine.pageVersion() != m_pollVersion) {
        m_pollVersion = machine.pageVersion();
        m_emptyPolls = 0;
    }
    pumpEvents(machine);
    if (m_screenKeys.needsFrame(machine.waitHint(), wallNow())) m_needsRedraw = true;
    if (!machine.keys().empty() || ++m_emptyPolls < kBusyPolls) return;
    idleWait(machine);
}

void SdlBackend::service(Machine& machine) {
    pumpEvents(machine);
    if (m_screenKeys.needsFrame(machine.waitHint(), wallNow())) m_needsRedraw = true;
    pace(machine);
    m_speaker.followTo(machine.now());
    showIfDue(machine, wallNow());
    setNextDeadline(machine);
}

void SdlBackend::setNextDeadline(Machine& machine) {
    WallTime const interval = m_video.visible() ? kDeadlineInterval : kHiddenDeadlineInterval;
    machine.setDeadline(m_clock.nextDeadline(machine.now(), interval));
}

// Waits while the program is ahead of real time, or paused, showing the page and
// taking events meanwhile.
void SdlBackend::pace(Machine& machine) {
    for (;;) {
        WallTime const wall = wallNow();
        WallTime const due = m_clock.wallTimeOf(machine.now());
        if (due != PaceClock::kNever && due < wall + kMillisecond) break;
        showIfDue(machine, wall);
        int timeout = due == PaceClock::kNever ? kLongestWaitMs : clampMs(due - wall, kLongestWaitMs);
        if (frameWanted(machine)) timeout = std::min(timeout, msUntilFrame(machine, wall));
        waitForEvents(machine, std::max(timeout, 1));
    }
    WallTime const wall = wallNow();
    m_clock.resyncIfBehind(machine.now(), wall, kFallBehindLimit);
}

// The program polls and nothing comes: wait for the desktop, then let program
// time catch up with real time, as a fast poll in a busy loop would have.
void SdlBackend::idleWait(Machine& machine) {
    WallTime const wall = wallNow();
    showIfDue(machine, wall);
    int timeout = kLongestWaitMs;
    if (frameWanted(machine)) timeout = std::min(timeout, msUntilFrame(machine, wall));
    if (m_speaker.sounding() && !m_clock.paused()) timeout = std::min(timeout, kSoundFeedMs);
    waitForEvents(machine, std::max(timeout, 1));
    machine.advanceTo(m_clock.target(wallNow()));
    m_speaker.followTo(machine.now());
    showIfDue(machine, wallNow());
}

void SdlBackend::pumpEvents(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, machine);
    stopIfClosed();
}

void SdlBackend::waitForEvents(Machine& machine, int timeoutMs) {
    SDL_Event event;
    // Always a real event: SDL 2.26 can lose track of a queue waited on with none.
    if (SDL_WaitEventTimeout(&event, timeoutMs)) {
        handle(event, machine);
        while (SDL_PollEvent(&event)) handle(event, machine);
    }
    stopIfClosed();
}

void SdlBackend::handle(SDL_Event const& event, Machine& machine) {
    switch (event.type) {
    case SDL_QUIT: m_closed = true; return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) m_closed = true;
        else m_needsRedraw = true;  // shown, exposed, resized, ...: show the page again
        return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        m_video.resetTextures();
        m_screenKeys.resetTextures();
        m_needsRedraw = true;
        return;
    case SDL_AUDIODEVICEREMOVED:
        if (m_sink != nullptr && !event.adevice.iscapture && event.adevice.which == m_sink->device()) {
            std::fprintf(stderr, "no sound: the sound device was removed\n");
            closeSound();
            m_needsRedraw = true;  // the badge
            updateTitle();
        }
        return;
    case SDL_MOUSEBUTTONDOWN: {
        // A finger's press also comes as a mouse press; the finger's own event counts.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
        int const unit = pixelsPerPoint();
        pointer(machine, event.button.x * unit, event.button.y * unit);
        return;
    }
    case SDL_FINGERDOWN:
        pointer(machine, static_cast<int>(event.tfinger.x * static_cast<float>(m_video.outputWidth())),
                static_cast<int>(event.tfinger.y * static_cast<float>(m_video.outputHeight())));
        return;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT: {
        KeyTranslation const typed = m_keys.translate(event);
        for (std::size_t i = 0; i < typed.count; ++i) machine.keys().push(typed.keys[i]);
        command(typed.command, machine);
        return;
    }
    default: return;
    }
}

// Output pixels per window coordinate: more than 1 on a HiDPI desktop.
int SdlBackend::pixelsPerPoint() const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_video.window(), &windowWidth, &windowHeight);
    if (windowWidth <= 0 || m_video.outputWidth() <= 0) return 1;
    return std::max(1, (m_video.outputWidth() + windowWidth / 2) / windowWidth);
}

// A press of a pointer at output pixel (x, y): a key on the window's strip or
// bar, or a tap on the picture, by the tap rule. A tap on the picture while
// keys still wait to be read is dropped: the wait it was aimed at may be over.
void SdlBackend::pointer(Machine& machine, int x, int y) {
    PictureFit const& fit = m_video.fit();
    if (fit.width <= 0) return;  // nothing shown yet
    std::vector<KeyCode> const keys =
        m_screenKeys.pressed(x, y, fit, m_video.outputWidth(), m_video.outputHeight(), machine.waitHint(),
                             pixelsPerPoint(), wallNow(), machine.keys().empty());
    for (KeyCode const& key : keys) machine.keys().push(key);
    m_needsRedraw = true;  // the keys may come up or go
}

void SdlBackend::command(WindowCommand command, Machine& machine) {
    WallTime const wall = wallNow();
    switch (command) {
    case WindowCommand::none: return;
    case WindowCommand::close: m_closed = true; return;
    case WindowCommand::toggleFullScreen:
        m_video.toggleFullScreen();
        m_needsRedraw = true;
        return;
    case WindowCommand::nextTry:
        if (auto const* keys = m_nextTry.take())
            for (KeyCode const key : *keys) machine.keys().push(key);
        return;
    case WindowCommand::toggleTries: showTries(!m_triesShown); return;
    case WindowCommand::clearTries:
        if (!m_triesShown) return;
        m_tries->record().clear();
        showTries(true);
        return;
    case WindowCommand::toggleScaling:
        m_video.toggleScaleMode();
        m_needsRedraw = true;
        return;
    case WindowCommand::toggleMute: m_speaker.setMuted(!m_speaker.muted()); break;
    case WindowCommand::togglePause:
        m_clock.togglePause(machine.now(), wall);
        m_speaker.expectBreak();
        break;
    case WindowCommand::step:
        m_clock.step(machine.now());
        m_speaker.expectBreak();
        return;
    case WindowCommand::slower: m_clock.setPaceShift(m_clock.paceShift() - 1, machine.now(), wall); break;
    case WindowCommand::faster: m_clock.setPaceShift(m_clock.paceShift() + 1, machine.now(), wall); break;
    case WindowCommand::normalPace: m_clock.setPaceShift(0, machine.now(), wall); break;
    }
    m_speaker.setPaceShift(m_clock.paceShift());
    m_needsRedraw = true;  // the badge
    updateTitle();
}

void SdlBackend::tryMade(TryReport const& report) {
    m_tries->tryMade(report);
    m_nextTry.tryMade();
    if (m_triesShown) showTries(true);
}

// The panel stands over the picture, never in the page.
void SdlBackend::showTries(bool shown) {
    m_triesShown = shown;
    if (shown) {
        BadgeImage const panel = drawTextBox(triesPanel(m_tries->record(), 20));
        m_video.setPanel(&panel);
    } else {
        m_video.setPanel(nullptr);
    }
    m_needsRedraw = true;
}

void SdlBackend::stopIfClosed() {
    if (!m_closed && !stopRequested()) return;
    m_closed = true;
    closeSound();  // silent at once, not when the program has unwound
    throw ProgramStop{ProgramStop::Reason::closed};
}

void SdlBackend::updateTitle() { m_video.setTitle(windowTitle(teacherState())); }

bool SdlBackend::pageDirty(Machine const& machine) const {
    return m_needsRedraw || machine.pageVersion() != m_shownVersion;
}

int SdlBackend::msUntilFrame(Machine const&, WallTime wall) const {
    WallTime const next = m_presentation.nextFrame();
    if (next <= wall) return 0;
    return static_cast<int>((next - wall + kMillisecond - 1) / kMillisecond);
}

// A frame is wanted when the page or the window changed and somebody can see
// it: nothing is shown while the window is minimised or hidden.
bool SdlBackend::frameWanted(Machine const& machine) const { return pageDirty(machine) && m_video.visible(); }

void SdlBackend::showIfDue(Machine& machine, WallTime wall) {
    if (m_presentation.due(wall, frameWanted(machine))) show(machine, wall);
}

void SdlBackend::show(Machine& machine, WallTime wall) {
    int const unit = pixelsPerPoint();
    WaitHint const wait = machine.waitHint();
    auto const keys = [&](SDL_Renderer* renderer, PictureFit const& fit, int width, int height) {
        m_screenKeys.draw(renderer, fit, width, height, wait, unit, wall);
    };
    if (!m_video.present(machine.page(), teacherState(), keys)) return;
    m_shownVersion = machine.pageVersion();
    m_needsRedraw = false;
    ++m_framesShown;
    m_presentation.shown(wall);
}

}  // namespace pl::sdl
