// phase_frames.hpp -- one phase of the lesson as the floors in bench/ replay
// it: the lesson run headless through a key script, the page looked at every
// 1/60 s of program time from the moment the script's last key was typed, and
// at each look the rows that changed since the look before, in the boxes the
// back ends' shown-page tracker gives for them (each run of changed rows from
// its leftmost to its rightmost changed pixel). A look at which nothing
// changed is an empty frame: a floor that shows only changed frames sleeps
// through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame_buffer.hpp"

namespace bench {

struct PhaseRow {
    int y = 0;
    std::vector<std::uint8_t> pixels;  // the row's colour numbers, all of it
    int left = 0, right = pl::kScreenWidth - 1;  // the columns of its run's box
};
using PhaseFrame = std::vector<PhaseRow>;  // top to bottom

struct PhaseFrames {
    pl::FrameBuffer first{};          // the page at the first look
    std::vector<PhaseFrame> frames;  // each later look
};

// The looks from `from` to `to` seconds of program time after the last key.
PhaseFrames recordPhase(std::string const& keys, double from, double to);

}  // namespace bench
