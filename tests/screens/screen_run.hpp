// screen_run.hpp -- runs one explanation page on a fresh headless page and keeps
// what the page did up to the moment it first waits for Esc: every service
// call (with the cursor and colour it was made at), the page as it then
// stands, and the text each cell holds.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "platform/service_call.hpp"
#include "support/calls.hpp"

namespace pl::testing {

// The characters printed into each cell, blank where nothing was printed; and
// whether any print ran past column 80 or row 30.
struct TextGrid {
    std::array<std::array<char, kTextColumns + 1>, kTextRows + 1> cells{};
    bool overran = false;
    TextGrid() {
        for (auto& row : cells) row.fill(' ');
    }
    char at(int row, int column) const { return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }
    std::string line(int row, int first, int last) const {
        std::string s;
        for (int c = first; c <= last; ++c) s += at(row, c);
        return s;
    }
};

inline TextGrid textGrid(std::vector<LoggedCall> const& calls) {
    TextGrid grid;
    for (LoggedCall const& r : calls) {
        if (r.call.op != ServiceOp::printText) continue;
        int const row = r.cursor.row;
        int const last = r.cursor.column + static_cast<int>(r.text.size()) - 1;
        if (row < 1 || row > kTextRows || r.cursor.column < 1 || last > kTextColumns) {
            grid.overran = true;
            continue;
        }
        for (std::size_t i = 0; i < r.text.size(); ++i)
            grid.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(r.cursor.column) + i] = r.text[i];
    }
    return grid;
}

struct PageRun {
    std::vector<LoggedCall> calls;  // up to the first wait for a key
    FrameBuffer page{};             // as it stands then
};

// Runs a page as the lesson does: on a page in graphics mode, with Esc typed
// when it first waits, in the version of the lesson `settings` choose. What
// follows Esc (the menu) is not recorded.
inline PageRun runPage(void (*show)(Platform&), LessonSettings settings = {}) {
    HeadlessBackend backend(parseKeyScript("esc"));
    Platform p(backend, settings);
    p.screen.enterGraphicsMode();
    PageRun run;
    CallLog log(p);
    bool waiting = false;
    log.onCall = [&](ServiceCall const& call) {
        if (waiting || call.op != ServiceOp::pollKey) return;
        waiting = true;
        run.page = p.screen.page();
    };
    try {
        show(p);
    } catch (ProgramStop const&) {
        // The menu after Esc waits for a key the script does not hold.
    }
    for (LoggedCall& entry : log.calls) {
        if (entry.call.op == ServiceOp::pollKey) break;
        run.calls.push_back(std::move(entry));
    }
    return run;
}

// A drawing call as a line of text, in the drawing lists' own terms:
// "circle 207,91 r2 c11", "circle 150,350 r10 c2 arc 0..1.0466667",
// "line 100,70 500,400 c11 box", "fill 226,248 p4 b4", "pixel 150,0 c0".
inline std::string describe(ServiceCall const& c) {
    char buf[160];
    switch (c.op) {
    case ServiceOp::drawCircle: {
        int n = std::snprintf(buf, sizeof buf, "circle %g,%g r%g c%d", c.from.x, c.from.y, c.value, c.colour);
        if (c.circle.aspect != 1.0f) n += std::snprintf(buf + n, sizeof buf - n, " a%g", c.circle.aspect);
        if (c.circle.start || c.circle.end)
            std::snprintf(buf + n, sizeof buf - n, " arc %.9g..%.9g", c.circle.start.value_or(-1.0f),
                          c.circle.end.value_or(-1.0f));
        return buf;
    }
    case ServiceOp::drawLine:
        std::snprintf(buf, sizeof buf, "line %g,%g %g,%g c%d%s", c.from.x, c.from.y, c.to.x, c.to.y, c.colour,
                      c.shape == LineShape::box ? " box" : c.shape == LineShape::filledBox ? " filled" : "");
        return buf;
    case ServiceOp::floodFill:
        std::snprintf(buf, sizeof buf, "fill %g,%g p%d b%d", c.from.x, c.from.y, c.colour, c.border);
        return buf;
    case ServiceOp::setPixel:
        std::snprintf(buf, sizeof buf, "pixel %.17g,%.17g c%d", c.from.x, c.from.y, c.colour);
        return buf;
    default:
        return "other";
    }
}

}  // namespace pl::testing
