// files.hpp -- the replay tool's outputs: indexed PNG pages, the WAV sound and
// the tone list, each written through OutputFile (see tools/output/output_file.hpp).
// They throw std::runtime_error (OutputError for a file) with a one-line reason.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "backends/common/square_wave.hpp"
#include "tools/output/output_file.hpp"
#include "tools/replay/palettes.hpp"

namespace pl {

// How pages become pictures: enlarged `scale` times (each pixel a square of
// scale x scale), in the screen's colours or the print colours (palettes.hpp),
// with `note` (ASCII; none when empty) as the file's comment: the version of
// the lesson they show.
struct PictureStyle {
    int scale = 1;
    Colours colours = Colours::screen;
    std::string note;
};

// The page as palette indices, enlarged `scale` times.
std::vector<std::uint8_t> scaledIndices(FrameBuffer const& page, int scale);

// 640x480 times the scale, indexed (PNG colour type 3) with the 16 colours of
// the page's palette (paletteFor) as its palette, so each pixel's value is its
// colour number.
void writePng(std::string const& path, FrameBuffer const& page, PictureStyle const& style = {});
// The same PNG's bytes.
std::vector<std::uint8_t> encodePng(FrameBuffer const& page, PictureStyle const& style = {});
// Reads a 640x480 PNG written by writePng back into a page.
FrameBuffer readPng(std::string const& path);

// A picture read back as palette indices, each pixel's colour looked up in `palette`.
struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;  // 255 where the colour is not in the palette
    std::uint8_t at(int x, int y) const { return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};
IndexedPicture readIndexedPng(std::string const& path, Palette const& palette);

// The most samples a WAV file can hold: its RIFF size field, 36 bytes more
// than the samples' bytes, has 32 bits.
inline constexpr std::uint64_t kWavMostSamples = (0xFFFFFFFFull - 36) / 2;
// The 44-byte header of a 48 kHz mono 16-bit PCM WAV of `samples` samples;
// throws std::length_error past kWavMostSamples.
std::array<std::uint8_t, 44> wavHeader(std::uint64_t samples);

// The speaker's sound, written as the run goes: each tone is rendered and
// written as it is queued, so memory does not grow with the length. Where the
// output can be written over (a file) the header gets its sizes at the end;
// on a pipe or a device, where it cannot, the two size fields say "unknown
// length" (0xFFFFFFFF), as WAV streams do. A sound that would pass what a WAV
// can hold stops the run with std::length_error.
class WavStream : public ToneListener {
public:
    explicit WavStream(std::string const& path);
    void toneQueued(ToneItem const& item) override;
    // The run ended at `end`: the sound up to then or to the end of the last
    // tone, finished in its temporary file (see OutputFile::finish).
    void finish(ProgramTime end);
    std::string const& path() const { return m_file.path(); }
    OutputFile& file() { return m_file; }

private:
    void renderTo(std::uint64_t sample);
    OutputFile m_file;
    SquareWave m_wave;
};

// The tone list, one line a tone as it is queued: start and duration in ms,
// frequency in Hz (0 for silence).
class ToneListStream : public ToneListener {
public:
    explicit ToneListStream(std::string const& path) : m_file(path) {}
    void toneQueued(ToneItem const& item) override;
    void finish() { m_file.finish(); }
    std::string const& path() const { return m_file.path(); }
    OutputFile& file() { return m_file; }

private:
    OutputFile m_file;
};

}  // namespace pl
