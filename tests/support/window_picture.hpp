// window_picture.hpp -- what the tests of the window's picture share: a
// palette colour as 0xRRGGBB, and the check of a picture filled onto any
// output size against its page.
#pragma once

#include <algorithm>
#include <cstdint>

#include "backends/window/picture_fit.hpp"
#include "platform/frame_buffer.hpp"

namespace pl::testing {

inline std::uint32_t rgb(std::uint8_t index) {
    Rgb const c = kPalette[index];
    return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// Pixels of an output of the page filled onto `width` x `height` that are
// neither their page pixel's colour nor, where blocks of different colours
// meet, a mix of the colours around it; the bars must be black.
template <typename At>
int unlikeScaledPage(int width, int height, At at, FrameBuffer const& page) {
    sdl::PictureFit const fit = sdl::fitPicture(width, height, sdl::ScaleMode::fill);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t const got = at(x, y);
            if (x < fit.x || x >= fit.x + fit.width || y < fit.y || y >= fit.y + fit.height) {
                wrong += got != 0;
                continue;
            }
            int const cx = static_cast<int>((x - fit.x + 0.5) * kScreenWidth / fit.width);
            int const cy = static_cast<int>((y - fit.y + 0.5) * kScreenHeight / fit.height);
            if (got == rgb(page.at(cx, cy))) continue;
            bool mixed = true;
            bool uniform = true;
            for (int shift : {16, 8, 0}) {
                int lo = 255, hi = 0;
                for (int ny = std::max(cy - 1, 0); ny <= std::min(cy + 1, kScreenHeight - 1); ++ny)
                    for (int nx = std::max(cx - 1, 0); nx <= std::min(cx + 1, kScreenWidth - 1); ++nx) {
                        int const v = static_cast<int>(rgb(page.at(nx, ny)) >> shift & 0xFF);
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                int const v = static_cast<int>(got >> shift & 0xFF);
                mixed = mixed && v >= lo && v <= hi;
                uniform = uniform && lo == hi;
            }
            wrong += !mixed || uniform;
        }
    return wrong;
}


}  // namespace pl::testing
