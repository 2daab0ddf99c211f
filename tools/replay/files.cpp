// files.cpp -- PNG pages through the shared PNG writer, WAV and the tone list by hand.
#include "tools/replay/files.hpp"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "classroom/messages.hpp"
#include "tools/output/png_file.hpp"

namespace pl {

namespace {

// Writes the low 16 bits, low byte first whatever the machine's own order; higher bits are
// dropped. 0xBB80 becomes 80 BB.
void le16(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}
void le32(std::uint8_t* out, std::uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out + 2, v >> 16);
}

// The sizes are parameters of their own, not worked out here, so that WavStream can also ask for a
// header with both unknown. `riffSize` counts everything after the first 8 bytes.
std::array<std::uint8_t, 44> headerWithSizes(std::uint32_t riffSize, std::uint32_t dataSize) {
    std::array<std::uint8_t, 44> h{};
    std::copy_n("RIFF", 4, h.begin());
    le32(&h[4], riffSize);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    // The length of the format fields that follow, offsets 20 to 35.
    le32(&h[16], 16);
    le16(&h[20], 1);  // PCM
    le16(&h[22], 1);  // mono
    le32(&h[24], kSampleRate);
    // Bytes a second: one channel of two bytes a sample, so 96000 at 48 kHz.
    le32(&h[28], kSampleRate * 2);
    le16(&h[32], 2);
    le16(&h[34], 16);
    std::copy_n("data", 4, h.begin() + 36);
    le32(&h[40], dataSize);
    return h;
}

}  // namespace

// Builds the first of each group of `scale` output rows pixel by pixel, then copies it for the
// rest. At scale 2 the pixel at x 3, y 1 fills columns 6 and 7 of rows 2 and 3. `scale` must be at
// least 1.
std::vector<std::uint8_t> scaledIndices(FrameBuffer const& page, int scale) {
    auto const s = static_cast<std::size_t>(scale);
    std::size_t const width = kScreenWidth * s;
    std::vector<std::uint8_t> out(width * kScreenHeight * s);
    for (std::size_t y = 0; y < kScreenHeight; ++y) {
        std::uint8_t* row = out.data() + y * s * width;
        for (std::size_t x = 0; x < kScreenWidth; ++x)
            std::fill_n(row + x * s, s, page.row(static_cast<int>(y))[x]);
        for (std::size_t k = 1; k < s; ++k) std::copy_n(row, width, row + k * width);
    }
    return out;
}

// The picture is encoded in full before the file is touched, so a failure in encoding writes
// nothing.
void writePng(std::string const& path, FrameBuffer const& page, PictureStyle const& style) {
    std::vector<std::uint8_t> const bytes = encodePng(page, style);
    writeWholeFile(path, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> encodePng(FrameBuffer const& page, PictureStyle const& style) {
    // The palette may depend on the page itself, so two pages in the same style can get different
    // colour tables.
    Palette const& colours = paletteFor(style.colours, page);
    std::uint8_t palette[16 * 3];
    for (std::size_t i = 0; i < 16; ++i) {
        palette[3 * i] = colours[i].r;
        palette[3 * i + 1] = colours[i].g;
        palette[3 * i + 2] = colours[i].b;
    }
    std::vector<std::uint8_t> const indices = scaledIndices(page, style.scale);
    std::vector<std::uint8_t> png =
        encodeIndexedPng(kScreenWidth * style.scale, kScreenHeight * style.scale, indices.data(), palette, 16);
    return style.note.empty() ? png : withComment(std::move(png), style.note);
}

IndexedPicture readIndexedPng(std::string const& path, Palette const& palette) {
    // libpng's simplified reader wants the structure zeroed, with only the version set, before it
    // begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    // Read as RGB and map each pixel back to its palette index.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    IndexedPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Three bytes a pixel, and each index starts as 255, which stays where no colour matches.
    picture.indices.assign(rgb.size() / 3, 255);
    // The search does not stop at a match, so where two palette entries have the same colour the
    // higher index is taken.
    for (std::size_t i = 0; i < picture.indices.size(); ++i)
        for (std::uint8_t c = 0; c < 16; ++c)
            if (palette[c].r == rgb[3 * i] && palette[c].g == rgb[3 * i + 1] && palette[c].b == rgb[3 * i + 2])
                picture.indices[i] = c;
    return picture;
}

// Fits pages written at scale 1 in the screen's colours: another size throws, and a pixel whose
// colour is not in kPalette becomes colour 0.
FrameBuffer readPng(std::string const& path) {
    IndexedPicture const picture = readIndexedPng(path, kPalette);
    if (picture.width != kScreenWidth || picture.height != kScreenHeight)
        throw std::runtime_error(path + " is not 640x480");
    FrameBuffer page;
    for (std::size_t i = 0; i < page.pixels.size(); ++i) page.pixels[i] = picture.indices[i] == 255 ? 0 : picture.indices[i];
    // The pixels were set directly in the array, so the page is told that all of them count as
    // written.
    page.markAllWritten();
    return page;
}

// The limit is checked before the sizes are narrowed to 32 bits, so neither can wrap. 48000
// samples give 96000 data bytes and a RIFF size of 96036.
std::array<std::uint8_t, 44> wavHeader(std::uint64_t samples) {
    if (samples > kWavMostSamples) throw std::length_error("more samples than a WAV file can hold");
    auto const dataBytes = static_cast<std::uint32_t>(samples * 2);
    return headerWithSizes(36 + dataBytes, dataBytes);
}

WavStream::WavStream(std::string const& path) : m_file(path) {
    // Sizes unknown until the end: written over then where the output allows it.
    auto const header = headerWithSizes(0xFFFFFFFFu, 0xFFFFFFFFu);
    m_file.write(header.data(), header.size());
}

void WavStream::toneQueued(ToneItem const& item) {
    // Items come in order and never start before the last one ends, so every
    // sample up to the end of the queue is final.
    m_wave.add(item);
    renderTo(m_wave.endSample());
}

// Writes everything from the wave's position up to `sample`, and nothing if it is already there.
// The limit is checked first, so a sound that is too long throws before any of this part is
// written.
void WavStream::renderTo(std::uint64_t sample) {
    if (sample > kWavMostSamples) {
        char sound[32], most[32];
        std::snprintf(sound, sizeof sound, "%.0f", static_cast<double>(sample) / kSampleRate);
        std::snprintf(most, sizeof most, "%.0f", static_cast<double>(kWavMostSamples) / kSampleRate);
        throw std::length_error(
            fill(tr("the sound would pass the 4 GiB a WAV file can hold ({} s of sound; at most {} s)"), {sound, most}));
    }
    // Fixed blocks keep the memory constant: 20000 samples go out as 8192, 8192 and 3616.
    std::int16_t samples[8192];
    std::uint8_t bytes[2 * 8192];
    while (m_wave.position() < sample) {
        std::size_t const n = static_cast<std::size_t>(std::min<std::uint64_t>(8192, sample - m_wave.position()));
        m_wave.render(samples, n);
        // The cast keeps the bits of a negative sample, so -1 is written as FF FF.
        for (std::size_t i = 0; i < n; ++i) le16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
        m_file.write(bytes, 2 * n);
    }
}

// Takes the later of the two ends: a tone still sounding when the run ends is written whole, and a
// run that goes on after its last tone keeps that time in the file.
void WavStream::finish(ProgramTime end) {
    renderTo(std::max(sampleAt(end), m_wave.endSample()));
    // The real sizes come from the samples rendered, so this must follow renderTo() and come
    // before the file is finished. The new header has the same 44 bytes as the first and covers it
    // exactly.
    if (m_file.seekable()) {
        auto const header = wavHeader(m_wave.position());
        m_file.writeAt(0, header.data(), header.size());
    }
    m_file.finish();
}

// Three decimals of a millisecond: a tone at 1.5 s lasting 0.25 s at 440 Hz is written as
// "1500.000 250.000 440".
void ToneListStream::toneQueued(ToneItem const& item) {
    char line[96];
    int const n = std::snprintf(line, sizeof line, "%.3f %.3f %u\n", toSeconds(item.start) * 1000.0,
                                toSeconds(item.duration) * 1000.0, item.frequency);
    m_file.write(line, static_cast<std::size_t>(n));
}

}  // namespace pl
