// music_check.hpp -- any text played as tunes, one after another, with the
// queue and the tone timing checked as it goes.
//
// Shared by the libFuzzer target and the regression tests. The input is split
// at '|' into tunes played at once one after the other, and at '\n' into
// tunes played after a second's pause; each is parsed on its own and played on
// one MusicPlayer. The checks: every parsed item is a silence or a tone the
// octaves give, at least one unit long and at most a whole note at the
// slowest tempo with four dots; a tune gives at most two items a character, so
// the work is bounded by the text's length however long the tune lasts in
// program time; the queue never holds more than 38 items; every item starts on
// a tick of the music timer, none before the one queued ahead of it ends; a
// tune played in the foreground returns when the queue has drained, and the
// settings the player keeps are those the notation set.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"

namespace pl::fuzz {

namespace music_detail {

class ToneLog : public ToneListener {
public:
    void toneQueued(ToneItem const& item) override { items.push_back(item); }
    std::vector<ToneItem> items;
};

constexpr std::uint32_t kHighestFrequency = 7902u << 1;  // B an octave above octave 6, where sharps lead
constexpr std::uint32_t kLongestUnits = 96000 / 32 * 81 / 16;  // L1 at tempo 32, four dots

inline bool sameSettings(MusicSettings const& a, MusicSettings const& b) {
    return a.tempo == b.tempo && a.octave == b.octave && a.length == b.length && a.articulation == b.articulation &&
           a.background == b.background;
}

}  // namespace music_detail

inline std::string checkTunes(std::string_view input) {
    using namespace music_detail;
    HeadlessBackend backend;
    Platform p(backend);
    ToneLog log;
    p.machine().setToneListener(&log);
    MusicSettings expected;
    ProgramTime lastEnd = 0;
    std::size_t tuneNumber = 0;

    std::size_t at = 0;
    while (at <= input.size()) {
        std::size_t const cut = input.find_first_of("|\n", at);
        std::string_view const tune = input.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at);
        std::ostringstream fault;

        std::vector<MusicItem> const items = parseMusic(tune, expected);
        if (items.size() > 2 * tune.size()) fault << items.size() << " items from " << tune.size() << " characters";
        for (MusicItem const& item : items) {
            if (item.units < 1 || item.units > kLongestUnits) fault << "an item of " << item.units << " units";
            if (item.frequency > kHighestFrequency || (item.frequency != 0 && item.frequency < 30))
                fault << "a tone of " << item.frequency << " Hz";
        }

        std::size_t const firstItem = log.items.size();
        ProgramTime const called = p.machine().now();
        p.music.playMusic(tune);
        ProgramTime const returned = p.machine().now();

        if (log.items.size() - firstItem != items.size())
            fault << log.items.size() - firstItem << " items queued, " << items.size() << " parsed";
        for (std::size_t i = firstItem; i < log.items.size(); ++i) {
            ToneItem const& item = log.items[i];
            if (item.start % kMusicTick != 0) fault << "item " << i << " starts off a tick at " << item.start;
            if (item.start < lastEnd) fault << "item " << i << " starts before the one ahead of it ends";
            if (item.start < called) fault << "item " << i << " starts before its tune was played";
            if (i - firstItem < items.size() &&
                (item.frequency != items[i - firstItem].frequency || item.units != items[i - firstItem].units ||
                 item.duration != musicItemDuration(item.units)))
                fault << "item " << i << " is not the one parsed";
            lastEnd = item.end();
        }
        if (p.music.queuedItems() > MusicPlayer::kQueueCapacity) fault << p.music.queuedItems() << " items queued";
        if (!sameSettings(p.music.settings(), expected)) fault << "the player's settings differ from the notation's";
        if (!expected.background && returned < p.music.queueEnd()) fault << "a foreground tune returned before its end";
        // In the background a tune waits only for room: never past the start of its last item.
        if (expected.background && !items.empty() && returned > log.items.back().start)
            fault << "a background tune waited past the start of its last item";
        if (!fault.str().empty()) return "tune " + std::to_string(tuneNumber) + ": " + fault.str();

        if (cut == std::string_view::npos) break;
        if (input[cut] == '\n') p.machine().advanceTo(p.machine().now() + kTimeUnitsPerSecond);
        at = cut + 1;
        ++tuneNumber;
    }
    return {};
}

}  // namespace pl::fuzz
