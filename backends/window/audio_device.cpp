// audio_device.cpp -- the SDL sound device behind the speaker.
#include "backends/window/audio_device.hpp"

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define PL_HAVE_DLOPEN 1
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "backends/common/square_wave.hpp"
#include "classroom/messages.hpp"

namespace pl::sdl {
namespace {

// Samples: SDL's sound thread wakes once a buffer while the device plays
// (about 23 times a second); smaller buffers crackle on some sound servers.
constexpr Uint16 kDeviceBuffer = 2048;

// alsa-lib reports every failure of its own on stderr (eight lines when the
// machine has no sound card), before SDL reports the same failure once. It
// lets a program take those reports: SDL loads the library by this name, so
// the library loaded here is the one SDL uses, and its reports go nowhere.
#ifdef PL_HAVE_DLOPEN
extern "C" void dropAlsaReport(char const*, int, char const*, int, char const*, ...) {}
#endif

void silenceAlsaReports() {
#ifdef PL_HAVE_DLOPEN
    static bool done = false;
    if (done) return;
    done = true;
    void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;  // kept loaded for the program's lifetime
    using Handler = void (*)(char const*, int, char const*, int, char const*, ...);
    using SetHandler = int (*)(Handler);
    void* const symbol = dlsym(alsa, "snd_lib_error_set_handler");
    if (symbol == nullptr) return;
    SetHandler set = nullptr;
    static_assert(sizeof set == sizeof symbol);
    std::memcpy(&set, &symbol, sizeof set);
    set(dropAlsaReport);
#endif
}

}  // namespace

SdlAudioSink::~SdlAudioSink() { rest(); }

std::size_t SdlAudioSink::queuedSamples() const {
    return m_device == 0 ? 0 : SDL_GetQueuedAudioSize(m_device) / sizeof(std::int16_t);
}

void SdlAudioSink::queue(std::int16_t const* samples, std::size_t count) {
    wake();
    if (m_device != 0) SDL_QueueAudio(m_device, samples, static_cast<Uint32>(count * sizeof(std::int16_t)));
}

void SdlAudioSink::rest() {
    if (m_device == 0) return;
    SDL_PauseAudioDevice(m_device, 1);
    SDL_ClearQueuedAudio(m_device);
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

void SdlAudioSink::wake() {
    if (m_device != 0 || m_lost) return;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &m_wanted, &have, 0);
    if (m_device == 0) {
        std::fprintf(stderr, "%s\n", fill(tr("no sound: {}"), {SDL_GetError()}).c_str());
        m_lost = true;
        return;
    }
    SDL_PauseAudioDevice(m_device, 0);
}

std::unique_ptr<SdlAudioSink> openAudioDevice(Speaker& speaker) {
    silenceAlsaReports();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "%s\n", fill(tr("no sound: {}"), {SDL_GetError()}).c_str());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kSampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBuffer;
    SDL_AudioSpec have{};
    // allowed_changes 0: SDL converts to whatever the device plays.
    SDL_AudioDeviceID const device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        std::fprintf(stderr, "%s\n", fill(tr("no sound: {}"), {SDL_GetError()}).c_str());
        return nullptr;
    }
    auto sink = std::make_unique<SdlAudioSink>(device, want);
    // Three buffers of lead: the window feeds the device every 40 ms while a
    // tune sounds (see sdl_backend.hpp), so a feed a whole interval late still
    // finds a buffer queued.
    speaker.setSink(sink.get(), std::max<std::size_t>(3 * kDeviceBuffer, 3 * std::size_t{have.samples}));
    SDL_PauseAudioDevice(device, 0);
    return sink;
}

}  // namespace pl::sdl
