// text_news.hpp -- what a listener has not yet been told of the page's text:
// the window's --describe writes it for a braille display or a screen reader
// on the terminal, line by line as the lesson prints.
//
// A new page (the lesson cleared the screen) comes after an empty line with
// all its lines; on the same page only the rows whose text changed since the
// last telling are told again, each as its whole line (so a typed digit gives
// the line of the speed entry as it stands now). Rows that became blank tell
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/text_page.hpp"

namespace pl {

class TextNews {
public:
    // The lines to tell since the last call, each ended by a line break; empty
    // when the text is as it was.
    std::string since(TextPage const& text) {
        if (text.version() == m_version) return {};
        std::string out;
        bool const fresh = text.clears() != m_clears;
        if (fresh && m_told) out += "\n";
        for (int row = 1; row <= kTextRows; ++row) {
            std::string line = text.line(row);
            auto& last = m_rows[static_cast<std::size_t>(row - 1)];
            if ((fresh || line != last) && !line.empty()) out += line + "\n";
            last = std::move(line);
        }
        m_version = text.version();
        m_clears = text.clears();
        m_told = m_told || !out.empty();
        return out;
    }

private:
    std::array<std::string, kTextRows> m_rows{};
    std::uint64_t m_version = 0;
    std::uint64_t m_clears = 0;
    bool m_told = false;
};

}  // namespace pl
