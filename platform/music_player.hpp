// music_player.hpp -- tunes in the PC's music notation, played on a square-wave
// tone generator through a queue of 38 items.
//
// The notation: "MB"/"MF" background or foreground, "MN"/"ML"/"MS" normal,
// legato or staccato, "O"n octave 0-6, "<" and ">" an octave down or up, "L"n
// default length (1 whole ... 64), "T"n tempo (quarter notes a minute), "A"-"G"
// a note with an optional "+"/"#" (sharp) or "-" (flat), a length and dots,
// "N"n a note by number (0 a rest), "P"n a rest. Letters in either case;
// blanks and unknown characters are skipped, numbers out of range clamped.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/machine.hpp"

namespace pl {

// One parsed item before it is queued: a tone (frequency > 0) or a silence.
struct MusicItem {
    std::uint32_t frequency;
    std::uint32_t units;
    bool operator==(MusicItem const&) const = default;
};

// How long an item of `units` units sounds: units + units/2 ticks of the music timer.
constexpr ProgramTime musicItemDuration(std::uint32_t units) {
    return (static_cast<ProgramTime>(units) + units / 2) * kMusicTick;
}

enum class Articulation { normal, legato, staccato };

struct MusicSettings {
    int tempo = 120;
    int octave = 4;
    int length = 4;
    Articulation articulation = Articulation::normal;
    bool background = false;
};

// Parses a tune into its items and updates the settings as the notation says.
std::vector<MusicItem> parseMusic(std::string_view tune, MusicSettings& settings);

class MusicPlayer {
public:
    static constexpr std::size_t kQueueCapacity = 38;

    explicit MusicPlayer(Machine& machine) : m_machine(&machine) {}

    // Queues the items of the whole tune in order, waiting for room whenever the
    // queue is full, and starts the sound. In background mode it returns at
    // once, in foreground mode when the queue has drained.
    void playMusic(std::string_view tune);

    // Items queued and not yet started.
    std::size_t queuedItems();
    // When the last queued item ends (0 if nothing was ever queued).
    ProgramTime queueEnd() const { return m_queueEnd; }
    MusicSettings const& settings() const { return m_settings; }

private:
    void dropStarted();

    Machine* m_machine;
    MusicSettings m_settings;
    std::deque<ProgramTime> m_starts;  // start times of the items not yet started
    ProgramTime m_queueEnd = 0;
};

}  // namespace pl
