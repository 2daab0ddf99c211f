// audio_device.hpp -- the sound device that the speaker feeds: SDL's queue of
// 16-bit mono samples at the program's sample rate.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "backends/window/speaker.hpp"

namespace pl::sdl {

// The sound device's queue. Resting, the device is closed: SDL's sound thread
// wakes for every buffer of an open device, playing or paused; woken, it is
// opened again as it was first asked for.
class SdlAudioSink : public AudioSink {
public:
    SdlAudioSink(SDL_AudioDeviceID device, SDL_AudioSpec const& wanted) : m_device(device), m_wanted(wanted) {}
    ~SdlAudioSink() override;
    SdlAudioSink(SdlAudioSink const&) = delete;
    SdlAudioSink& operator=(SdlAudioSink const&) = delete;

    std::size_t queuedSamples() const override;
    void queue(std::int16_t const* samples, std::size_t count) override;
    void rest() override;
    void wake() override;
    bool resting() const override { return m_device == 0; }
    // The open device (0 while it rests).
    SDL_AudioDeviceID device() const { return m_device; }
    // The device could not be opened again: the sound is gone (said once on stderr).
    bool lost() const { return m_lost; }

private:
    SDL_AudioDeviceID m_device;
    SDL_AudioSpec m_wanted;
    bool m_lost = false;
};

// Opens the default device, hands it to the speaker and starts it playing.
// Without a device it says so in one line on stderr and gives nullptr: the
// lesson then runs silently, with the same timing.
std::unique_ptr<SdlAudioSink> openAudioDevice(Speaker& speaker);

}  // namespace pl::sdl
