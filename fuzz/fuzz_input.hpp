// fuzz_input.hpp -- a fuzz input read as a stream of choices: bytes, whole
// numbers, single-precision values and short texts.
//
// Past the end every read gives zero, so any input, even an empty one,
// decodes to a finite sequence of calls. The values lean towards the ones the
// services must treat with care: NaN, infinities, the largest and smallest
// floats, coordinates far off the page, ties of the rounding, colours and text
// places just outside their ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/machine.hpp"

// Scans of the whole page run for every input; traced comparisons in them
// would cost the fuzzer most of its time and teach it nothing.
#if defined(__clang__)
#define PL_FUZZ_UNTRACED __attribute__((noinline, no_sanitize("coverage", "address")))
#else
#define PL_FUZZ_UNTRACED
#endif

namespace pl::fuzz {

// The first pixel value that is not a colour number 0-15, or -1. Eight
// pixels at a time: a colour number leaves the high half of its byte clear.
PL_FUZZ_UNTRACED inline int strayColour(FrameBuffer const& page) {
    std::uint64_t highBits = 0;
    for (std::size_t i = 0; i < page.pixels.size(); i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, page.pixels.data() + i, sizeof eight);
        highBits |= eight & 0xF0F0F0F0F0F0F0F0ull;
    }
    if (highBits == 0) return -1;
    for (std::uint8_t v : page.pixels)
        if (v > 15) return v;
    return -1;
}

inline bool pageIsBlack(FrameBuffer const& page) {
    static FrameBuffer const black{};
    return std::memcmp(page.pixels.data(), black.pixels.data(), page.pixels.size()) == 0;
}

class FuzzInput {
public:
    FuzzInput(std::uint8_t const* data, std::size_t size) : m_data(data), m_size(size) {}

    bool done() const { return m_at >= m_size; }

    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

    std::uint32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }

    // A whole number: mostly within a few steps of [low, high], now and then
    // any 32-bit value.
    int integer(int low, int high) {
        std::uint8_t const kind = byte();
        if (kind % 8 == 7) {
            std::uint32_t const bits = word();
            int v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        long const span = static_cast<long>(high) - low + 9;  // four past each end
        return static_cast<int>(low - 4 + static_cast<long>(byte()) % span);
    }

    // A single-precision value: a special one, any bit pattern, a place on or
    // near the page in quarter pixels (so that ties occur), or a power of two
    // up to far beyond the page.
    float number() {
        std::uint8_t const kind = byte();
        switch (kind % 8) {
        case 0: return kSpecials[byte() % (sizeof kSpecials / sizeof kSpecials[0])];
        case 1: {
            std::uint32_t const bits = word();
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        case 2: {
            auto const power = static_cast<float>(1ull << (byte() % 62));
            return (kind & 0x80) ? -power : power;
        }
        case 3: return static_cast<float>(static_cast<std::int8_t>(byte()));
        default: {
            // -1024 to 1023.75 in quarters.
            auto const raw = static_cast<std::uint16_t>(byte() << 8 | byte());
            return static_cast<float>(static_cast<int>(raw % 8192) - 4096) / 4.0f;
        }
        }
    }

    // Up to maxLength bytes, any of the 256.
    std::string text(std::size_t maxLength) {
        std::size_t const length = byte() % (maxLength + 1);
        std::string s;
        for (std::size_t i = 0; i < length && !done(); ++i) s += static_cast<char>(byte());
        return s;
    }

private:
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr float kSpecials[] = {
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::signaling_NaN(),
        kInf, -kInf,
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
        -0.0f, 0.0f, 0.5f, -0.5f, 1.5f, 2.5f,
        639.0f, 639.5f, 640.0f, 479.0f, 479.5f, 480.0f, -1.0f,
        1e9f, -1e9f, 1073741824.0f, 1073741888.0f, -1073741824.0f, 2147483648.0f, -2147483648.0f,
        9.2233720e18f, -9.2233720e18f,
        1048576.0f, 1048577.0f, 1048576.5f, 1048575.5f,
        0.70710677f, 3.14f, 6.2831855f, 6.2831860f, 1.57f, 4.535556f, 1e-40f, 256.0f, 1.0f / 256.0f,
        1e30f, -1e30f,
    };

    std::uint8_t const* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace pl::fuzz
