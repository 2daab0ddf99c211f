// cp866.hpp -- the program's one character set: the Cyrillic code page 866 (CP866).
//
// Texts are written in UTF-8 in the source and turned into CP866 bytes while
// compiling: "Для выхода"_cp866 is a std::string_view over the stored bytes.
// A character that CP866 lacks stops the build. A Latin letter written among
// Cyrillic ones stays Latin, so the stored bytes are exactly what was typed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/utf8.hpp"

namespace pl {

// The character of each CP866 code, as the PC's text mode drew it (0x00-0x1F and 0x7F are the
// PC's graphic symbols; 0x00 is a blank).
inline constexpr std::array<char32_t, 256> kCp866ToUnicode = [] {
    std::array<char32_t, 256> table{};
    constexpr char32_t low[32] = {
        0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
        0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
        0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
        0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char32_t boxes[48] = {
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
        0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
    constexpr char32_t high[16] = {
        0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
    for (int c = 0; c < 32; ++c) table[c] = low[c];
    for (int c = 32; c < 127; ++c) table[c] = static_cast<char32_t>(c);
    table[127] = 0x2302;
    for (int c = 0; c < 32; ++c) table[0x80 + c] = 0x0410 + c;  // А-Я
    for (int c = 0; c < 16; ++c) table[0xA0 + c] = 0x0430 + c;  // а-п
    for (int c = 0; c < 48; ++c) table[0xB0 + c] = boxes[c];
    for (int c = 0; c < 16; ++c) table[0xE0 + c] = 0x0440 + c;  // р-я
    for (int c = 0; c < 16; ++c) table[0xF0 + c] = high[c];
    return table;
}();

// The CP866 code of a character, or -1 where the code page lacks it.
// Control characters below 0x20 stand for themselves.
constexpr int unicodeToCp866(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    for (int c = 0; c < 256; ++c)
        if (kCp866ToUnicode[static_cast<std::size_t>(c)] == u) return c;
    return -1;
}

// The code a typed character gives the lesson, or -1 when it gives none: printable
// ASCII as itself, anything else only where code page 866 has it above 0x7F
// (control characters and the space, which comes as a key, give none).
constexpr int typedCp866(char32_t u) {
    if (u > 0x20 && u < 0x7F) return static_cast<int>(u);
    int const code = u >= 0x80 ? unicodeToCp866(u) : -1;
    return code >= 0x80 ? code : -1;
}

namespace cp866_detail {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N];
    consteval Utf8Literal(char const (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

// Decodes the UTF-8 literal and encodes it in CP866; with `out` null it only counts.
// Throwing here makes the literal fail to compile.
template <std::size_t N>
constexpr std::size_t encode(Utf8Literal<N> const& s, char* out) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i + 1 < N) {  // the literal's last byte is its terminating NUL
        std::optional<char32_t> const u = decodeUtf8(std::string_view(s.bytes, N - 1), i);
        if (!u) throw "not UTF-8";
        int const code = unicodeToCp866(*u);
        if (code < 0) throw "a character that CP866 lacks";
        if (out != nullptr) out[count] = static_cast<char>(static_cast<unsigned char>(code));
        ++count;
    }
    return count;
}

template <Utf8Literal S>
struct Encoded {
    static constexpr std::size_t size = encode(S, nullptr);
    static constexpr std::array<char, size + 1> bytes = [] {
        std::array<char, size + 1> out{};
        encode(S, out.data());
        return out;
    }();
};

}  // namespace cp866_detail

// "ПОЛНОЕ УСЛОВИЕ"_cp866: the stored CP866 bytes of a UTF-8 literal.
template <cp866_detail::Utf8Literal S>
consteval std::string_view operator""_cp866() {
    using E = cp866_detail::Encoded<S>;
    return std::string_view(E::bytes.data(), E::size);
}

}  // namespace pl
