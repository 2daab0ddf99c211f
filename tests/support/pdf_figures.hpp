// pdf_figures.hpp -- what a screen reader says for the figures of a tagged
// PDF, read by qpdf (tests/replay/figure_words.py): each figure's /Alt, in
// the order of the structure tree.
#pragma once

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace pl::testing {

// The words of each figure of `pdf`, empty for a figure without them; no
// lines at all when the file cannot be read.
inline std::vector<std::string> figureWords(std::string const& pdf) {
    std::string out;
    std::string const command = std::string("python3 '") + PL_SOURCE_DIR + "/tests/replay/figure_words.py' '" + pdf + "'";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
        if (::pclose(pipe) != 0) return {};
    }
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

}  // namespace pl::testing
