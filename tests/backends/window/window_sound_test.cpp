// The window's sound, recorded through SDL's disk driver (which plays the
// device's buffers into a file in real time), against the replay tool's WAV
// of the same run: the speaker must play the WAV's samples, one for one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/headless/key_script.hpp"
#include "backends/window/sdl_backend.hpp"
#include "platform/platform.hpp"
#include "support/files.hpp"

namespace pl::sdl {
namespace {

using testing::contents;
using testing::shell;

std::vector<std::int16_t> samplesOf(std::string const& bytes, std::size_t from) {
    std::vector<std::int16_t> out((bytes.size() - std::min(from, bytes.size())) / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[from + 2 * i]) |
                                           static_cast<unsigned char>(bytes[from + 2 * i + 1]) << 8);
    return out;
}

std::size_t firstSound(std::vector<std::int16_t> const& samples) {
    return static_cast<std::size_t>(
        std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) - samples.begin());
}
// One past the last sample that is not silence.
std::size_t soundEnd(std::vector<std::int16_t> const& samples) {
    return static_cast<std::size_t>(
        std::find_if(samples.rbegin(), samples.rend(), [](std::int16_t s) { return s != 0; }).base() - samples.begin());
}

// Closes the window once the recording holds `samples` from its first sound on
// (the device rests, and the recording stops, once the tune has played out).
struct Recording {
    std::string path;
    std::size_t samples;
};
Uint32 closeWhenRecorded(Uint32 interval, void* data) {
    auto const* recording = static_cast<Recording const*>(data);
    std::vector<std::int16_t> const played = samplesOf(contents(recording->path), 0);
    std::size_t const start = firstSound(played);
    if (start == played.size() || played.size() - start < recording->samples) return interval;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

// The demonstration's tune, typed ahead in both: the program's times, and so
// the tune's, are the same in the window and in the replay.
TEST(WindowSound, TheSpeakerPlaysTheSamplesOfTheReplaysWav) {
    std::string const keys = "space down down down enter";
    std::filesystem::path const dir = std::filesystem::temp_directory_path() / ("pl-sound-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string const recorded = (dir / "window.raw").string(), wav = (dir / "replay.wav").string();
    ASSERT_EQ(shell(std::string(PL_REPLAY) + " --type-ahead --keys '" + keys + "' --wav " + wav + " 2>/dev/null"), 0);
    std::vector<std::int16_t> const expected = samplesOf(contents(wav), 44);
    std::size_t const start = firstSound(expected);
    ASSERT_LT(start, expected.size());

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recorded.c_str(), 1);
    // A buffer of 2048 samples every 60 ms, slower than they play: the
    // driver's own timing (whole milliseconds) never runs the queue dry, and
    // the queue grows, so a loaded machine holding the program up does not either.
    setenv("SDL_DISKAUDIODELAY", "60", 1);
    {
        SdlBackend backend;
        Platform p(backend);
        backend.attach(p.machine());
        for (ScriptToken const& token : parseKeyScript(keys)) p.machine().keys().push(std::get<KeyCode>(token));
        Recording const recording{recorded, soundEnd(expected) - start};
        SDL_TimerID const timer = SDL_AddTimer(200, closeWhenRecorded, const_cast<Recording*>(&recording));
        EXPECT_THROW(runProgram(p), ProgramStop);
        SDL_RemoveTimer(timer);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // The device starts with silence of its own and of the speaker's lead;
    // from the tune's first sample to its last, the samples must be the WAV's.
    std::vector<std::int16_t> const played = samplesOf(contents(recorded), 0);
    std::size_t const playedStart = firstSound(played);
    ASSERT_LT(playedStart, played.size()) << "the window played no sound";
    std::size_t const length = soundEnd(expected) - start;
    ASSERT_GE(played.size() - playedStart, length) << "the recording ends before the tune";
    std::size_t differing = 0, first = length;
    for (std::size_t i = 0; i < length; ++i) {
        if (played[playedStart + i] == expected[start + i]) continue;
        if (differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "the first at sample " << first << " of the tune (" << start + first
                             << " of the WAV): " << played[playedStart + first] << " for "
                             << expected[start + first];
    if (differing == 0) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pl::sdl
