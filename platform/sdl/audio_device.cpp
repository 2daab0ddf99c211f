// audio_device.cpp -- the SDL sound device behind the speaker.
#include "platform/sdl/audio_device.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/square_wave.hpp"

namespace pl::sdl {
namespace {

constexpr Uint16 kDeviceBuffer = 1024;  // samples; smaller buffers crackle on some sound servers

}  // namespace

// Clearing the queue cuts off samples still waiting; closing comes last because the other calls
// need an open device.
SdlAudioSink::~SdlAudioSink() {
    SDL_PauseAudioDevice(m_device, 1);
    SDL_ClearQueuedAudio(m_device);
    SDL_CloseAudioDevice(m_device);
}

std::size_t SdlAudioSink::queuedSamples() const { return SDL_GetQueuedAudioSize(m_device) / sizeof(std::int16_t); }

void SdlAudioSink::queue(std::int16_t const* samples, std::size_t count) {
    SDL_QueueAudio(m_device, samples, static_cast<Uint32>(count * sizeof(std::int16_t)));
}

// On failure this returns null after one line on stderr, with the speaker's sink left as it was.
std::unique_ptr<SdlAudioSink> openAudioDevice(Speaker& speaker) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
        return nullptr;
    }
    // The zeroed spec leaves the callback null, which SDL_QueueAudio requires.
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kSampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBuffer;
    SDL_AudioSpec have{};
    // allowed_changes 0: SDL converts to whatever the device plays.
    SDL_AudioDeviceID const device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
        return nullptr;
    }
    auto sink = std::make_unique<SdlAudioSink>(device);
    // The speaker gets a bare pointer while the caller receives ownership, so the sink must
    // outlive its use by the speaker. A device buffer of 1024 samples gives 2048 here, one of 4096
    // gives 8192.
    speaker.setSink(sink.get(), std::max<std::size_t>(2048, 2 * std::size_t{have.samples}));
    // SDL opens a device paused, so queued samples play only after this.
    SDL_PauseAudioDevice(device, 0);
    return sink;
}

}  // namespace pl::sdl
