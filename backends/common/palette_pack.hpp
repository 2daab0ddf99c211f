// palette_pack.hpp -- the 16 colours packed as 32-bit pixels of whatever
// layout a surface wants: the window's surface and textures (0xAARRGGBB), the
// browser's ImageData (bytes R, G, B, A), the benchmarks' floors.
#pragma once

#include <array>
#include <cstdint>

#include "platform/frame_buffer.hpp"

namespace pl {

// Where each channel's 8 bits stand in the pixel, and the bits every pixel has
// set besides (an opaque alpha).
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t opaque = 0xFF000000u;
};
// 0xAARRGGBB: SDL's ARGB8888 and RGB888.
inline constexpr PixelLayout kArgbLayout{16, 8, 0, 0xFF000000u};
// R, G, B, A in memory on a little-endian machine: the browser's ImageData.
inline constexpr PixelLayout kRgbaBytesLayout{0, 8, 16, 0xFF000000u};

using PackedPalette = std::array<std::uint32_t, 16>;

constexpr PackedPalette packPalette(std::array<Rgb, 16> const& colours, PixelLayout layout) {
    PackedPalette packed{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        packed[i] = layout.opaque | std::uint32_t{colours[i].r} << layout.redShift |
                    std::uint32_t{colours[i].g} << layout.greenShift | std::uint32_t{colours[i].b} << layout.blueShift;
    return packed;
}

// One page row through the palette: `count` pixels of colour numbers into `out`.
inline void packRow(PackedPalette const& palette, std::uint8_t const* in, std::uint32_t* out, int count) {
    for (int x = 0; x < count; ++x) out[x] = palette[in[x] & 15];
}

}  // namespace pl
