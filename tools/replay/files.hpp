// files.hpp -- the replay tool's outputs: indexed PNG pages, WAV sound and the tone list.
//
// Each writer writes to a temporary file beside the target and renames it into
// place, so a failed write never leaves a half-written file. They throw
// std::runtime_error with a one-line reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.hpp"

namespace pl {

// 640x480, 8-bit indexed (PNG colour type 3) with the 16 colours as its palette.
void writePng(std::string const& path, FrameBuffer const& page);
// Reads a PNG written by writePng back into a page (for tests and comparisons).
FrameBuffer readPng(std::string const& path);
// 48 kHz, mono, 16-bit PCM.
void writeWav(std::string const& path, std::vector<std::int16_t> const& samples);
// One line per item: start in ms, duration in ms, frequency in Hz (0 for silence).
void writeTones(std::string const& path, std::vector<ToneItem> const& items);

}  // namespace pl
