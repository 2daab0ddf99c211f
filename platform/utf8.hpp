// utf8.hpp -- the one UTF-8 decoder (and its encoder): the CP866 literals at compile time, the
// desktop's typed text and the console font's character table all go through it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pl {

// Decodes the sequence at text[at] and moves `at` past it. A malformed one (a
// byte that cannot begin a sequence, a missing continuation byte, the text
// ending inside it) gives nullopt, with `at` past the bytes taken so far: at
// least the first, never beyond the text.
constexpr std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at) {
    auto const b = static_cast<unsigned char>(text[at++]);
    if (b < 0x80) return b;
    std::size_t extra = 0;
    char32_t u = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        u = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        u = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        u = b & 0x07;
    } else {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < extra; ++k) {
        if (at >= text.size()) return std::nullopt;
        auto const c = static_cast<unsigned char>(text[at]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        u = (u << 6) | (c & 0x3F);
        ++at;
    }
    return u;
}

// Appends the UTF-8 sequence of `u` (a scalar value: no surrogate, at most U+10FFFF).
inline void encodeUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace pl
