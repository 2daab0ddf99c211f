// sdl_backend.cpp -- the window as a host of the live pacer: the desktop's
// events, the wait in its queue, the picture and the speaker. The window itself
// is in video.cpp, the sound device in audio_device.cpp, the stop signals in
// signals.cpp.
#include "backends/window/sdl_backend.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "backends/common/high_contrast.hpp"

#include "backends/shell/signals.hpp"
#include "classroom/messages.hpp"

namespace pl::sdl {

WallTime wallNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The stop signals are caught from before the window opens (the comma
// operator runs the install first), so that one sent while it opens still
// ends the lesson as closing the window would.
SdlBackend::SdlBackend(WindowOptions const& options)
    : m_video((shell::installSignalHandlers(), windowTitle(TeacherState{.muted = options.muted, .variant = options.variant})),
              options.fullScreen),
      m_presentation(m_video.frameInterval()),
      m_variant(options.variant),
      m_asksName(options.asksName),
      m_describe(options.describe) {
    if (options.highContrast) m_video.setColours(kHighContrastPalette);
    m_speaker.setMuted(options.muted);
    // A stop signal ends a wait for events: the watchdog's thread pushes one.
    m_stopWakes = shell::setStopWaker([] {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    });
    SDL_StartTextInput();  // characters come from text input, per layout
    m_screenKeys.start(SDL_GetNumTouchDevices() > 0);
    m_sink = openAudioDevice(m_speaker);
    if (m_sink == nullptr) m_video.setTitle(windowTitle(teacherState()));  // "нет звука" from the first moment
}

TeacherState SdlBackend::teacherState() const {
    return TeacherState{.paused = m_pacer.held(),
                        .paceShift = m_pacer.paceShift(),
                        .muted = m_speaker.muted(),
                        .noDevice = m_sink == nullptr,
                        .variant = m_variant,
                        .unsaved = logFailing(),
                        .test = m_machine != nullptr && m_machine->testRunning(),
                        .clearAsked = m_clearAskedAt.has_value(),
                        .restorable = m_triesShown && m_classroom.canRestoreCleared()};
}

SdlBackend::~SdlBackend() {
    shell::setStopWaker(nullptr);
    shell::restoreSignalHandlers();
    closeSound();
}

namespace {
// How long a first Shift+F4 waits for the second that clears the record.
constexpr WallTime kClearConfirmWindow = 4'000'000'000;
}  // namespace

void SdlBackend::closeSound() {
    m_speaker.setSink(nullptr);
    m_sink.reset();
}

void SdlBackend::attach(Machine& machine) {
    m_machine = &machine;
    machine.setToneListener(&m_speaker);
    machine.setTryListener(this);
    machine.setReadoutListener(&m_readouts);
    m_pacer.attach(machine);
    offerOwnKeys();
    if (machine.testRunning()) m_video.setTitle(windowTitle(teacherState()));  // "контрольная" from the start
}

// The record's and the readouts' keys beside the lesson's, for a pen, and
// "Вернуть" while the record is shown with cleared tries to bring back; not
// while a test runs, when the record and the readouts would show a student
// the others' speeds and the one needed (the teacher still has F4 and F3).
// Asked again after every batch of events and before every press, so that
// the keys follow the window's state as it stands.
void SdlBackend::offerOwnKeys() {
    if (m_machine != nullptr && m_machine->testRunning()) m_screenKeys.setOwnKeys({});
    else if (m_triesShown && m_classroom.canRestoreCleared())  // "Вернуть" after clearing, as Ctrl+Z
        m_screenKeys.setOwnKeys({ScreenKey::tries, ScreenKey::readouts, ScreenKey::restoreTries});
    else m_screenKeys.setOwnKeys({ScreenKey::tries, ScreenKey::readouts});
}

void SdlBackend::keyboardPolled(Machine& machine) {
    m_classroom.observe(machine.waitHint());
    m_readouts.waitChanged(machine.waitHint());
    // The flight's outcome may change the readouts and nothing on the page.
    if (m_readoutsShown && m_readouts.version() != m_readoutsDrawn) m_pacer.redrawAll();
    // The on-screen keys come with the wait as it begins: the wait may sleep
    // until an event, and none need come before the student looks for them.
    offerOwnKeys();
    if (m_screenKeys.needsFrame(machine.waitHint())) m_pacer.redrawAll();
    if (m_clearAskedAt && wallNow() - *m_clearAskedAt > kClearConfirmWindow) {
        m_clearAskedAt.reset();  // the question lapses, and the badge with it
        stateChanged();
    }
    m_pacer.keyboardPolled(machine);
}

WallTime SdlBackend::wallNow() { return sdl::wallNow(); }

// One pump of the desktop's connection, then the queue as it stands: each
// SDL_PollEvent would pump it again.
void SdlBackend::takeEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event, *m_machine);
    eventsTaken();
}

void SdlBackend::feedSound(ProgramTime now) {
    m_speaker.followTo(now);
    soundTended();
}

// The device rests once it has played all it was given and stayed silent
// for kSoundRestDelay (closing it holds the window up for a buffer or two, so
// not between two tunes close together); one that could not be woken is
// gone, and the badge says so.
void SdlBackend::soundTended() {
    if (!m_speaker.mayRest()) {
        m_silentSince = 0;
    } else {
        WallTime const now = wallNow();
        if (m_silentSince == 0) m_silentSince = now;
        if (now - m_silentSince >= kSoundRestDelay) {
            m_speaker.restIfDrained();
            m_silentSince = 0;
        }
    }
    if (m_sink != nullptr && m_sink->lost()) {
        closeSound();
        stateChanged();
    }
}

// After the events: the window closed, or the on-screen keys changing with time.
void SdlBackend::eventsTaken() {
    soundTended();
    stopIfClosed();
    offerOwnKeys();
    if (m_screenKeys.needsFrame(m_machine->waitHint())) m_pacer.redrawAll();
}

void SdlBackend::wait(int timeoutMs, bool frameWanted) {
    constexpr WallTime kMillisecond = 1'000'000;
    auto const within = [&](WallTime until) {
        int const ms = std::max(1, static_cast<int>(std::min<WallTime>((until + kMillisecond - 1) / kMillisecond, 1'000'000)));
        timeoutMs = timeoutMs == kUntilEvent ? ms : std::min(timeoutMs, ms);
    };
    WallTime const now = wallNow();
    if (frameWanted) within(m_presentation.nextFrame() - now);
    // Without the watchdog's waker a stop signal is looked for now and again.
    if (!m_stopWakes) within(LivePacer::kLongestWaitMs * kMillisecond);
    // A device playing out its last samples rests a while after they are played.
    if (std::size_t const left = m_speaker.samplesBeforeRest(); left > 0)
        within(static_cast<WallTime>(left) * 1'000'000'000 / kSampleRate + kSoundRestDelay);
    else if (m_speaker.mayRest())
        within(m_silentSince == 0 ? kSoundRestDelay : std::max<WallTime>(0, m_silentSince + kSoundRestDelay - now));
    SDL_Event event;
    // Always a real event: SDL 2.26 can lose track of a queue waited on with none.
    if (timeoutMs == kUntilEvent ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs)) {
        handle(event, *m_machine);
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event, *m_machine);
    }
    eventsTaken();
}

void SdlBackend::handle(SDL_Event const& event, Machine& machine) {
    switch (event.type) {
    case SDL_QUIT: m_closed = true; return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            m_closed = true;
            return;
        }
        m_video.windowChanged(event.window);
        m_pacer.redrawAll();  // shown, exposed, resized, ...: show the page again
        m_pacer.visibilityChanged();
        return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        m_video.resetTextures();
        m_screenKeys.resetTextures();
        m_pacer.redrawAll();
        return;
    case SDL_AUDIODEVICEREMOVED:
        if (m_sink != nullptr && !event.adevice.iscapture && event.adevice.which == m_sink->device()) {
            std::fprintf(stderr, "%s\n", std::string(tr("no sound: the sound device was removed")).c_str());
            closeSound();
            stateChanged();  // the badge and the title say so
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
        if (m_nameEntry.shown()) return nameTyped(event);
        KeyTranslation const typed = m_keys.translate(event);
        for (std::size_t i = 0; i < typed.count; ++i) machine.keys().push(typed.keys[i]);
        m_pacer.command(typed.command);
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
    // While the name is asked a press takes it as it stands, or keeps the one
    // before where it is refused (a pen has no Esc), and reaches no key of the lesson.
    if (m_nameEntry.shown()) {
        std::optional<std::string> const name = m_nameEntry.take();
        m_nameEntry.cancel();
        return nameDone(name);
    }
    offerOwnKeys();
    bool const atTryEnd = m_classroom.nextTryAvailable();
    KeysPress press = m_screenKeys.pressed(x, y, fit, m_video.outputWidth(), m_video.outputHeight(),
                                           machine.waitHint(), pixelsPerPoint(), machine.keys().empty());
    m_pacer.command(press.command);  // the window's own keys: as F4 and F3
    m_pacer.redrawAll();  // the keys may come up or go
    // The on-screen "Ещё попытка" took the next try: the name comes first.
    if (atTryEnd && !m_classroom.nextTryAvailable()) return nextTry(std::move(press.keys));
    for (KeyCode const& key : press.keys) machine.keys().push(key);
}

// "Ещё попытка" took its keys: queued now, or once the next student's name is given.
void SdlBackend::nextTry(std::vector<KeyCode> keys) {
    if (keys.empty()) return;
    if (!m_asksName) {
        for (KeyCode const key : keys) m_machine->keys().push(key);
        return;
    }
    m_nextTryKeys = std::move(keys);
    m_nameEntry.open(m_classroom.stamp().name);
    showNameEntry();
}

void SdlBackend::showNameEntry() {
    BadgeImage const entry = drawTextBox(m_nameEntry.lines());
    m_video.setPanel(&entry);
    m_pacer.redrawAll();
}

// A key or text while the name is asked: Enter takes it, Esc keeps the name
// before, Backspace erases; the window's own keys for the screen, its sound
// and closing still act; nothing reaches the lesson.
void SdlBackend::nameTyped(SDL_Event const& event) {
    if (event.type == SDL_TEXTINPUT) {
        m_nameEntry.type(std::string_view(event.text.text, strnlen(event.text.text, sizeof event.text.text)));
    } else {
        SDL_Keycode const sym = event.key.keysym.sym;
        bool const alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_RETURN2) && !alt) {
            return nameDone(m_nameEntry.take());
        } else if (sym == SDLK_ESCAPE) {
            m_nameEntry.cancel();
            return nameDone(std::nullopt);
        } else if (sym == SDLK_BACKSPACE) {
            m_nameEntry.erase();
        } else {
            TeacherCommand const command = m_keys.translate(event).command;
            if (command == TeacherCommand::close || command == TeacherCommand::toggleFullScreen ||
                command == TeacherCommand::toggleScaling || command == TeacherCommand::toggleMute)
                m_pacer.command(command);
            return;
        }
    }
    showNameEntry();
}

// The entry closed (or stays, refused): with a name taken, every later try
// has it; either way the next try's keys go to the lesson.
void SdlBackend::nameDone(std::optional<std::string> const& name) {
    if (m_nameEntry.shown()) return showNameEntry();  // refused: the entry says why
    if (name) {
        TryStamp stamp = m_classroom.stamp();
        stamp.name = *name;
        m_classroom.setStamp(std::move(stamp));
    }
    for (KeyCode const key : m_nextTryKeys) m_machine->keys().push(key);
    m_nextTryKeys.clear();
    showTries(m_triesShown);  // the record again where it stood, or nothing
}

void SdlBackend::hostCommand(TeacherCommand command) {
    switch (command) {
    case TeacherCommand::close: m_closed = true; return;
    case TeacherCommand::toggleFullScreen:
        m_video.toggleFullScreen();
        m_pacer.redrawAll();
        return;
    case TeacherCommand::toggleScaling:
        m_video.toggleScaleMode();
        m_pacer.redrawAll();
        return;
    case TeacherCommand::toggleMute:
        m_speaker.setMuted(!m_speaker.muted());
        stateChanged();
        return;
    case TeacherCommand::nextTry: nextTry(m_classroom.takeNextTry()); return;
    case TeacherCommand::toggleTries: showTries(!m_triesShown); return;
    case TeacherCommand::toggleReadouts:
        m_readoutsShown = !m_readoutsShown;
        if (!m_readoutsShown) m_video.setReadouts(nullptr);
        m_readoutsDrawn = 0;
        m_pacer.redrawAll();
        return;
    case TeacherCommand::endTest:
        // The menu offers every item again from the next time it is drawn.
        if (m_machine == nullptr || !m_machine->testRunning()) return;
        m_machine->setTestRunning(false);
        stateChanged();
        return;
    case TeacherCommand::clearTries:
        // Once asks (the badge says so), a second press within a few seconds clears.
        if (!m_triesShown) return;
        if (!m_clearAskedAt || wallNow() - *m_clearAskedAt > kClearConfirmWindow) {
            m_clearAskedAt = wallNow();
        } else {
            m_clearAskedAt.reset();
            m_classroom.clearRecord();
            showTries(true);
        }
        stateChanged();
        return;
    case TeacherCommand::restoreTries:
        // The cleared tries come back until the window closes; the panel shows them.
        if (!m_classroom.restoreCleared()) return;
        showTries(true);
        stateChanged();
        return;
    default: return;
    }
}

// The badge over the picture and the title tell the teacher's state.
void SdlBackend::stateChanged() {
    m_speaker.setPaceShift(m_pacer.paceShift());
    m_pacer.redrawAll();
    m_video.setTitle(windowTitle(teacherState()));
}

void SdlBackend::tryMade(TryReport const& report) {
    bool const wasFailing = logFailing();
    m_classroom.tryMade(report);
    if (logFailing() != wasFailing) stateChanged();  // the badge and the title tell the log's failure
    if (m_triesShown) showTries(true);
}

// The panel stands over the picture, never in the page.
void SdlBackend::showTries(bool shown) {
    m_triesShown = shown;
    offerOwnKeys();
    if (shown) {
        BadgeImage const panel = drawTextBox(m_classroom.panel(20));
        m_video.setPanel(&panel);
    } else {
        m_video.setPanel(nullptr);
    }
    m_pacer.redrawAll();
}

// The readouts stand in a bar beside the picture, or in a strip over its
// bottom edge where no bar has room, clear of the on-screen keys; drawn again
// when they or the window's layout changed.
void SdlBackend::placeReadouts(int width, int height, PictureFit const& fit, std::optional<KeysRoom> const& keys) {
    if (!m_readoutsShown) return;
    ReadoutsRoom const room = readoutsRoom(width, height, fit, keys);
    bool const moved = room.x != m_readoutsRoom.x || room.y != m_readoutsRoom.y || room.width != m_readoutsRoom.width ||
                       room.height != m_readoutsRoom.height || room.factor != m_readoutsRoom.factor;
    if (!moved && m_readouts.version() == m_readoutsDrawn) return;
    m_readoutsRoom = room;
    m_readoutsDrawn = m_readouts.version();
    std::vector<std::u32string> lines = m_readouts.lines(static_cast<std::size_t>(std::max(1, room.columns())));
    if (lines.size() > static_cast<std::size_t>(std::max(1, room.rows()))) lines.resize(std::max(1, room.rows()));
    BadgeImage const image = drawTextBox(lines);
    int const w = image.width * room.factor, h = image.height * room.factor;
    // In a bar, centred across and at the top; in the strip, at the bottom edge.
    int const x = room.x + std::max(0, (room.width - w) / 2);
    int const y = room.strip ? room.y + room.height - h : room.y + std::min(8 * room.factor, std::max(0, room.height - h));
    m_video.setReadouts(&image, x, y, room.factor);
}

void SdlBackend::stopIfClosed() {
    if (!m_closed && !shell::stopRequested()) return;
    m_closed = true;
    closeSound();  // silent at once, not when the program has unwound
    throw ProgramStop{ProgramStop::Reason::closed};
}

bool SdlBackend::present(Machine const& machine, WallTime wall, bool) {
    int const unit = pixelsPerPoint();
    WaitHint const wait = machine.waitHint();
    auto const keys = [&](SDL_Renderer* renderer, PictureFit const& fit, int width, int height) {
        return m_screenKeys.draw(renderer, fit, width, height, wait, unit);
    };
    // The text goes with the frame that shows it.
    if (m_describe != nullptr) {
        std::string const news = m_textNews.since(machine.text());
        if (!news.empty() && std::fwrite(news.data(), 1, news.size(), m_describe) == news.size()) std::fflush(m_describe);
    }
    // The readouts and the badge keep clear of the keys as they will stand.
    int width = 0, height = 0;
    PictureFit fit;
    std::optional<KeysRoom> keysRoom;
    if (m_video.layoutNow(width, height, fit)) {
        KeysLayout const shown = m_screenKeys.shownLayout(fit, width, height, wait, unit);
        if (!shown.boxes.empty()) keysRoom = shown.room;
        placeReadouts(width, height, fit, keysRoom);
    }
    m_video.setKeysRoom(keysRoom);
    if (!m_video.present(machine.page(), teacherState(), keys)) return false;
    m_presentation.shown(wall);
    m_report.frameShown(m_pacer.framesShown() + 1, machine.now());  // the pacer counts it on our return
    return true;
}

}  // namespace pl::sdl
