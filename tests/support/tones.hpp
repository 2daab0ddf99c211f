// tones.hpp -- the one record of the tone items the music player queues, and
// the victory tune's items as the notation gives them.
#pragma once

#include <vector>

#include "platform/machine.hpp"
#include "platform/music_player.hpp"
#include "screens/shot.hpp"

namespace pl::testing {

// Keeps every item as it is queued, and hands it on to `forward` when one is given.
class ToneLog : public ToneListener {
public:
    explicit ToneLog(ToneListener* forward = nullptr) : m_forward(forward) {}
    void toneQueued(ToneItem const& item) override {
        items.push_back(item);
        if (m_forward != nullptr) m_forward->toneQueued(item);
    }
    std::vector<ToneItem> items;

private:
    ToneListener* m_forward;
};

// The victory tune's items; the music tests check them one by one.
inline std::vector<MusicItem> victoryTuneItems() {
    MusicSettings settings;
    return parseMusic(victoryTune, settings);
}

}  // namespace pl::testing
