// sdl_backend.cpp -- the window back end; the only code besides sdl_keys.cpp that talks to SDL.
#include "platform/sdl/sdl_backend.hpp"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pl::sdl {
namespace {

constexpr WallTime kMillisecond = 1'000'000;
// How far ahead of the program the next deadline lies, in real time: the window
// takes events, feeds the speaker and checks the pace this often.
constexpr WallTime kDeadlineInterval = 1'500'000;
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

constexpr int kSampleRateHz = 48000;
constexpr Uint16 kDeviceBuffer = 1024;  // samples; smaller buffers crackle on some sound servers

volatile std::sig_atomic_t g_stopRequested = 0;
struct sigaction g_oldInterrupt {};
struct sigaction g_oldTerminate {};

extern "C" void requestStop(int) { g_stopRequested = 1; }

void installSignalHandlers() {
    g_stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait in the desktop's queue returns at once
    sigaction(SIGINT, &action, &g_oldInterrupt);
    sigaction(SIGTERM, &action, &g_oldTerminate);
}

void restoreSignalHandlers() {
    sigaction(SIGINT, &g_oldInterrupt, nullptr);
    sigaction(SIGTERM, &g_oldTerminate, nullptr);
}

// Starts SDL's video on a desktop driver. Left to itself SDL falls back to its
// invisible offscreen driver when the display does not answer at once (a busy
// X server refuses connections for a moment), and the lesson would then run
// where nobody sees it. So the offscreen and dummy drivers are used only when
// SDL_VIDEODRIVER asks for them, and a refused display is tried again briefly.
bool startDesktopVideo() {
    if (char const* asked = std::getenv("SDL_VIDEODRIVER"); asked != nullptr && *asked != '\0')
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string const name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // Without a runtime folder there is no Wayland socket to find, and
        // probing for one only adds the library's own complaint on stderr.
        if (name == "wayland" && std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("XDG_RUNTIME_DIR") == nullptr)
            continue;
        drivers.push_back(name);
    }
    std::string firstError;
    auto start = [&](std::string const& name) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        if (firstError.empty()) firstError = SDL_GetError();
        return false;
    };
    for (std::string const& name : drivers)
        if (start(name)) return true;
    // An X display that is named but refused: a few more tries over a second.
    char const* display = std::getenv("DISPLAY");
    bool const hasX11 = std::find(drivers.begin(), drivers.end(), "x11") != drivers.end();
    for (int attempt = 0; hasX11 && display != nullptr && *display != '\0' && attempt < 5; ++attempt) {
        SDL_Delay(200);
        if (start("x11")) return true;
    }
    SDL_SetError("%s", firstError.empty() ? "no video driver" : firstError.c_str());
    return false;
}

// The largest whole scale at which the window, with room for its frame, fits
// the desktop's usable area.
int initialScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int const width = usable.w - 32;
    int const height = usable.h - 64;
    return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

int clampMs(WallTime ns, int longest) {
    if (ns <= 0) return 0;
    return static_cast<int>(std::min<WallTime>(ns / kMillisecond, longest));
}

}  // namespace

WallTime wallNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The sound device's queue.
class SdlAudioSink : public AudioSink {
public:
    explicit SdlAudioSink(SDL_AudioDeviceID device) : m_device(device) {}
    ~SdlAudioSink() override {
        SDL_PauseAudioDevice(m_device, 1);
        SDL_ClearQueuedAudio(m_device);
        SDL_CloseAudioDevice(m_device);
    }
    std::size_t queuedSamples() const override { return SDL_GetQueuedAudioSize(m_device) / sizeof(std::int16_t); }
    void queue(std::int16_t const* samples, std::size_t count) override {
        SDL_QueueAudio(m_device, samples, static_cast<Uint32>(count * sizeof(std::int16_t)));
    }
    SDL_AudioDeviceID device() const { return m_device; }

private:
    SDL_AudioDeviceID m_device;
};

SdlBackend::SdlBackend() {
    // The desktop takes a title with "—" and "×" only in a UTF-8 character
    // locale. Only the character classes change: numbers print as before.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "projectile-lesson");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // read when the texture is made

    auto const fail = [this] {
        std::string message = std::string("cannot open a window: ") + SDL_GetError();
        release();
        throw WindowError(message);
    };
    if (!startDesktopVideo()) fail();
    m_videoStarted = true;

    int const scale = initialScale();
    m_window = SDL_CreateWindow(windowTitle(false, 0).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kScreenWidth * scale, kScreenHeight * scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window == nullptr) fail();
    SDL_SetWindowMinimumSize(m_window, kScreenWidth, kScreenHeight);

    // No vsync: a present must not hold the program's clock for up to a frame;
    // the window itself keeps to the display's rate.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (m_renderer == nullptr) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (m_renderer == nullptr) fail();
    SDL_RenderSetLogicalSize(m_renderer, kScreenWidth, kScreenHeight);
    SDL_RenderSetIntegerScale(m_renderer, SDL_TRUE);
    createTexture();
    if (m_texture == nullptr) fail();

    for (std::size_t i = 0; i < kPalette.size(); ++i)
        m_palette[i] = 0xFF000000u | (std::uint32_t{kPalette[i].r} << 16) | (std::uint32_t{kPalette[i].g} << 8) |
                       kPalette[i].b;

    SDL_DisplayMode mode;
    int refresh = 60;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_window), &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;
    m_frameInterval = 1'000'000'000 / refresh;

    SDL_StartTextInput();  // characters come from text input, per layout
    installSignalHandlers();
    openSound();
}

SdlBackend::~SdlBackend() {
    restoreSignalHandlers();
    release();
}

void SdlBackend::release() {
    closeSound();
    if (m_texture != nullptr) SDL_DestroyTexture(m_texture);
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_videoStarted) SDL_Quit();
    m_videoStarted = false;
}

void SdlBackend::createTexture() {
    if (m_texture != nullptr) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                  kScreenHeight);
    m_needsRedraw = true;
}

void SdlBackend::openSound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBuffer;
    SDL_AudioSpec have{};
    // allowed_changes 0: SDL converts to whatever the device plays.
    SDL_AudioDeviceID const device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
        return;
    }
    m_sink = std::make_unique<SdlAudioSink>(device);
    m_speaker.setSink(m_sink.get(), std::max<std::size_t>(2048, 2 * std::size_t{have.samples}));
    SDL_PauseAudioDevice(device, 0);
}

void SdlBackend::closeSound() {
    m_speaker.setSink(nullptr);
    m_sink.reset();
}

void SdlBackend::attach(Machine& machine) {
    machine.setToneListener(&m_speaker);
    m_clock = PaceClock(machine.now(), wallNow());
    m_speaker.setPaceShift(0);
    setNextDeadline(machine);
}

void SdlBackend::deadlineReached(Machine& machine) { service(machine); }

void SdlBackend::keyboardPolled(Machine& machine) {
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
    if (!machine.keys().empty() || ++m_emptyPolls < kBusyPolls) return;
    idleWait(machine);
}

void SdlBackend::service(Machine& machine) {
    pumpEvents(machine);
    pace(machine);
    m_speaker.followTo(machine.now());
    showIfDue(machine, wallNow());
    setNextDeadline(machine);
}

void SdlBackend::setNextDeadline(Machine& machine) {
    ProgramTime next = machine.now() + std::max<ProgramTime>(1, m_clock.programDuration(kDeadlineInterval));
    if (m_clock.paused()) next = std::min(next, std::max(machine.now(), m_clock.target(0)));
    machine.setDeadline(next);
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
        if (pageDirty(machine)) timeout = std::min(timeout, msUntilFrame(machine, wall));
        waitForEvents(machine, std::max(timeout, 1));
    }
    WallTime const wall = wallNow();
    if (!m_clock.paused() && machine.now() + m_clock.programDuration(kFallBehindLimit) < m_clock.target(wall))
        m_clock.resync(machine.now(), wall);
}

// The program polls and nothing comes: wait for the desktop, then let program
// time catch up with real time, as a fast poll in a busy loop would have.
void SdlBackend::idleWait(Machine& machine) {
    WallTime const wall = wallNow();
    showIfDue(machine, wall);
    int timeout = kLongestWaitMs;
    if (pageDirty(machine)) timeout = std::min(timeout, msUntilFrame(machine, wall));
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
    case SDL_RENDER_DEVICE_RESET: createTexture(); return;
    case SDL_AUDIODEVICEREMOVED:
        if (m_sink != nullptr && !event.adevice.iscapture && event.adevice.which == m_sink->device()) {
            std::fprintf(stderr, "no sound: the sound device was removed\n");
            closeSound();
        }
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

void SdlBackend::command(WindowCommand command, Machine& machine) {
    WallTime const wall = wallNow();
    switch (command) {
    case WindowCommand::none: return;
    case WindowCommand::close: m_closed = true; return;
    case WindowCommand::toggleFullScreen: {
        bool const full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        m_needsRedraw = true;
        return;
    }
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
    updateTitle();
}

void SdlBackend::stopIfClosed() {
    if (!m_closed && g_stopRequested == 0) return;
    m_closed = true;
    closeSound();  // silent at once, not when the program has unwound
    throw ProgramStop{ProgramStop::Reason::closed};
}

void SdlBackend::updateTitle() {
    SDL_SetWindowTitle(m_window, windowTitle(m_clock.paused(), m_clock.paceShift()).c_str());
}

bool SdlBackend::pageDirty(Machine const& machine) const {
    return m_needsRedraw || machine.pageVersion() != m_shownVersion;
}

int SdlBackend::msUntilFrame(Machine const&, WallTime wall) const {
    if (m_nextFrame <= wall) return 0;
    return static_cast<int>((m_nextFrame - wall + kMillisecond - 1) / kMillisecond);
}

void SdlBackend::showIfDue(Machine& machine, WallTime wall) {
    if (pageDirty(machine) && wall >= m_nextFrame) show(machine, wall);
}

// The page through the palette into the texture, scaled by a whole factor onto black.
void SdlBackend::show(Machine& machine, WallTime wall) {
    void* pixels = nullptr;
    int pitch = 0;
    if (m_texture == nullptr || SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) return;
    std::uint8_t const* source = machine.page().pixels.data();
    for (int y = 0; y < kScreenHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < kScreenWidth; ++x) row[x] = m_palette[source[x] & 15];
        source += kScreenWidth;
    }
    SDL_UnlockTexture(m_texture);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);  // the back buffer is undefined after a present; black is the letterbox
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);

    m_shownVersion = machine.pageVersion();
    m_needsRedraw = false;
    ++m_framesShown;
    m_nextFrame = wall + m_frameInterval;
}

}  // namespace pl::sdl
