// audio_device.hpp -- the sound device that the speaker feeds: SDL's queue of
// 16-bit mono samples at the program's sample rate.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "backends/window/speaker.hpp"

namespace pl::sdl {

// The sound device's queue.
class SdlAudioSink : public AudioSink {
public:
    explicit SdlAudioSink(SDL_AudioDeviceID device) : m_device(device) {}
    ~SdlAudioSink() override;
    SdlAudioSink(SdlAudioSink const&) = delete;
    SdlAudioSink& operator=(SdlAudioSink const&) = delete;

    std::size_t queuedSamples() const override;
    void queue(std::int16_t const* samples, std::size_t count) override;
    SDL_AudioDeviceID device() const { return m_device; }

private:
    SDL_AudioDeviceID m_device;
};

// Opens the default device, hands it to the speaker and starts it playing.
// Without a device it says so in one line on stderr and gives nullptr: the
// lesson then runs silently, with the same timing.
std::unique_ptr<SdlAudioSink> openAudioDevice(Speaker& speaker);

}  // namespace pl::sdl
