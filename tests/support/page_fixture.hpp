// page_fixture.hpp -- a fresh page with its services, for tests of single
// procedures, and the ways tests read a page: cell by cell, by colour, by
// region, and the snapshots a key script asks for.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "support/calls.hpp"

namespace pl::testing {

// The pixels with colour `colour` in the rectangle from (x0, y0) to (x1, y1), inclusive.
inline int countColour(FrameBuffer const& page, int colour, int x0 = 0, int y0 = 0,
                       int x1 = kScreenWidth - 1, int y1 = kScreenHeight - 1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += page.at(x, y) == colour;
    return n;
}

// The services over a headless back end with an optional key script.
struct Bench {
    explicit Bench(std::string_view keys = "", bool typeAhead = false)
        : backend(parseKeyScript(keys), typeAhead), p(backend) {}
    HeadlessBackend backend;
    Platform p;
    std::uint8_t at(int x, int y) const { return p.screen.pixel(x, y); }
    // Every pixel of `colour`, as (x, y).
    std::set<std::pair<int, int>> pixelsOf(int colour) const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (p.screen.pixel(x, y) == colour) out.insert({x, y});
        return out;
    }
    // The pixels of `colour` on the whole page.
    int countColour(int colour) const { return pl::testing::countColour(p.screen.page(), colour); }
};

// The colours found in the 8x16 pixels of one text cell.
inline std::set<int> cellColours(FrameBuffer const& page, int row, int column) {
    std::set<int> colours;
    for (int y = 16 * (row - 1); y < 16 * row; ++y)
        for (int x = 8 * (column - 1); x < 8 * column; ++x) colours.insert(page.at(x, y));
    return colours;
}

// True when the cells of `text` (CP866), printed from (row, column), show its
// glyphs in `colour` on black: blanks all black, every other cell black and
// `colour` with some of each.
inline bool textStands(FrameBuffer const& page, int row, int column, std::string_view text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const colours = cellColours(page, row, column + static_cast<int>(i));
        bool const blank = text[i] == ' ';
        if (blank ? colours != std::set<int>{0} : colours != std::set<int>{0, colour}) return false;
    }
    return true;
}

// True when the cells from (row, column) on hold exactly the pixels that
// `cp866` printed there in `colour` would give.
inline bool cellsShow(FrameBuffer const& page, int row, int column, std::string_view cp866, int colour) {
    HeadlessBackend backend;
    Platform reference(backend);
    reference.screen.enterGraphicsMode();
    reference.screen.setForeground(colour);
    reference.screen.moveCursor(row, column);
    reference.screen.printText(cp866, LineEnd::stay);
    int const x0 = 8 * (column - 1);
    int const x1 = x0 + 8 * static_cast<int>(cp866.size());
    for (int y = 16 * (row - 1); y < 16 * row; ++y)
        for (int x = x0; x < x1; ++x)
            if (page.at(x, y) != reference.screen.pixel(x, y)) return false;
    return true;
}

// True when the two pages agree in the rectangle from (x0, y0) to (x1, y1), inclusive.
inline bool sameIn(FrameBuffer const& a, FrameBuffer const& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// Collects the pages of the script's "@name" tokens.
struct Snapshots {
    std::vector<std::pair<std::string, FrameBuffer>> pages;
    void attach(HeadlessBackend& backend) {
        backend.setSnapshotHandler([this](std::string const& name, FrameBuffer const& page) {
            pages.emplace_back(name, page);
        });
    }
    FrameBuffer const& operator[](std::string const& name) const {
        for (auto const& [n, page] : pages)
            if (n == name) return page;
        throw std::out_of_range("no snapshot " + name);
    }
};

}  // namespace pl::testing
