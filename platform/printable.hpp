// printable.hpp -- text from outside (a key name, a file name) as it may be
// shown on a terminal. Letters of any script stand as they are, so a teacher's
// "рисунок.png" reads as itself, and so does a path with backslashes
// ("C:\Users\...", though a backslash before "x" is written \x5c); control
// bytes (C0 and C1), the characters that reorder or hide text (bidirectional
// and invisible format marks) and bytes that are not well-formed UTF-8 become
// \xNN escapes, one per byte, so nothing typed can move the cursor, change the
// terminal's colours or make a name look like another.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/utf8.hpp"

namespace pl {

namespace detail {

// The shortest encoding of u takes this many bytes; a longer one is malformed.
constexpr std::size_t utf8Length(char32_t u) { return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4; }

// Characters a terminal shows as they are: not a control, not a surrogate,
// not a mark that reorders, joins or hides the text around it.
constexpr bool showsAsItself(char32_t u) {
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return false;
    if (u >= 0xD800 && u <= 0xDFFF) return false;
    if (u > 0x10FFFF) return false;
    if (u == 0xAD || u == 0x061C || u == 0x180E || u == 0xFEFF) return false;
    if (u >= 0x200B && u <= 0x200F) return false;
    if (u >= 0x2028 && u <= 0x202E) return false;
    if (u >= 0x2060 && u <= 0x206F) return false;
    if (u >= 0xFFF9 && u <= 0xFFFB) return false;
    return true;
}

}  // namespace detail

inline std::string printable(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t const start = at;
        auto const u = decodeUtf8(text, at);
        // A backslash stands for itself, except before "x", where it would
        // read as the start of an escape: there it is one (\x5c), so that
        // the name "a\x0a" and a name holding a line break read differently.
        bool const escapeLike = u == U'\\' && at < text.size() && text[at] == 'x';
        if (u && at - start == detail::utf8Length(*u) && detail::showsAsItself(*u) && !escapeLike) {
            out.append(text.substr(start, at - start));
            continue;
        }
        // Escape the first byte alone and look again after it, so that a
        // sequence cut short does not swallow the character that follows.
        at = start + 1;
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[start]));
        out += escape;
    }
    return out;
}

// A word from outside echoed in a message: printable, and cut after `most`
// bytes (never inside a character) with "…", so a megabyte of garbage gives a
// line of its first bytes.
inline std::string printableCut(std::string_view text, std::size_t most = 40) {
    if (text.size() <= most) return printable(text);
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 && most - cut < 3) --cut;
    return printable(text.substr(0, cut)) + "\u2026";
}

}  // namespace pl
