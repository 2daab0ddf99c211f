// frame_buffer.hpp -- the page as colour numbers, and the 16 colours they stand for.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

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
//
// Whoever paints the page says which rows it painted (markWritten), so that
// whoever shows it can tell the rows that may have changed without comparing
// them (see shown_page.hpp). Each marking takes a stamp no marking anywhere has
// taken before, and a copy of a page keeps its rows' stamps: two rows with the
// same stamp hold the same pixels.
struct FrameBuffer {
    using Row = std::span<std::uint8_t, kScreenWidth>;
    using ConstRow = std::span<std::uint8_t const, kScreenWidth>;

    std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};

    // Row y, 0-479; any other y is a fault of the caller and stops the program.
    Row row(int y) { return Row(pixels.data() + offset(y), kScreenWidth); }
    ConstRow row(int y) const { return ConstRow(pixels.data() + offset(y), kScreenWidth); }
    std::uint8_t at(int x, int y) const { return row(y)[static_cast<std::size_t>(x)]; }

    // Rows top..bottom (clipped to the page) have been, or are being, painted.
    void markWritten(long top, long bottom) {
        if (top < 0) top = 0;
        if (bottom >= kScreenHeight) bottom = kScreenHeight - 1;
        if (top > bottom) return;
        std::uint64_t const stamp = nextStamp();
        for (long y = top; y <= bottom; ++y) m_written[static_cast<std::size_t>(y)] = stamp;
    }
    void markAllWritten() { markWritten(0, kScreenHeight - 1); }
    // The stamp of the last marking of row y (0: never marked).
    std::uint64_t written(int y) const { return m_written[static_cast<std::size_t>(y)]; }

    // Row y of `from`, its pixels and its stamp.
    void copyRow(FrameBuffer const& from, int y) {
        std::memcpy(row(y).data(), from.row(y).data(), kScreenWidth);
        m_written[static_cast<std::size_t>(y)] = from.m_written[static_cast<std::size_t>(y)];
    }

    // Becomes a copy of `from`: only rows whose stamps differ are copied.
    void copyFrom(FrameBuffer const& from) {
        for (int y = 0; y < kScreenHeight; ++y)
            if (m_written[static_cast<std::size_t>(y)] != from.m_written[static_cast<std::size_t>(y)]) copyRow(from, y);
    }

    // Whether the two pages hold the same pixels: rows of equal stamps are not compared.
    bool samePixels(FrameBuffer const& other) const;

private:
    static std::size_t offset(int y) {
        if (y < 0 || y >= kScreenHeight) [[unlikely]]
            std::abort();
        return static_cast<std::size_t>(y) * kScreenWidth;
    }
    static std::uint64_t nextStamp() {
        static std::atomic<std::uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::array<std::uint64_t, kScreenHeight> m_written{};
};

inline bool FrameBuffer::samePixels(FrameBuffer const& other) const {
    for (int y = 0; y < kScreenHeight; ++y)
        if (written(y) != other.written(y) && std::memcmp(row(y).data(), other.row(y).data(), kScreenWidth) != 0)
            return false;
    return true;
}

}  // namespace pl
