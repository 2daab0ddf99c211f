// frame_buffer.hpp -- the page as colour numbers, and the 16 colours they stand for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pl {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The 16 colours, as red, green, blue.
struct Rgb {
    std::uint8_t r, g, b;
};
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170},
    {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
    {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};

// The page: one colour number 0-15 a pixel, row by row from the top left.
struct FrameBuffer {
    std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
};

}  // namespace pl
