// printable.hpp -- text from outside (a key name, a file name) as it may be
// shown on a terminal: control bytes and other bytes outside printable ASCII,
// and the backslash, become \xNN escapes, so nothing typed can move the
// cursor or change the terminal's colours.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pl {

inline std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        }
    }
    return out;
}

// A word from outside echoed in a message: printable, and cut after `most`
// bytes with "…", so a megabyte of garbage gives a line of its first bytes.
inline std::string printableCut(std::string_view text, std::size_t most = 40) {
    if (text.size() <= most) return printable(text);
    return printable(text.substr(0, most)) + "\u2026";
}

}  // namespace pl
