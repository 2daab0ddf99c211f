// drawing_order.hpp -- checks the order of a page's calls where order shows on
// the page. A text repaints its cells whole, so it must come before any shape
// drawn into its blanks; a fill spreads up to its border, so it must come after
// the outline that holds it (a fill on a page with nothing drawn since it was
// cleared paints the background: it may reach the edges, and texts may cover it).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "support/calls.hpp"

namespace pl::testing {

// Makes the recorded call again on `p`. printNumber is left out: the text it
// prints is recorded as a call of its own.
inline void replayCall(Platform& p, LoggedCall const& r) {
    ServiceCall const& c = r.call;
    GraphicsScreen& s = p.screen;
    switch (c.op) {
    case ServiceOp::enterGraphicsMode: s.enterGraphicsMode(); break;
    case ServiceOp::clearScreen: s.clearScreen(); break;
    case ServiceOp::setForeground: s.setForeground(c.colour); break;
    case ServiceOp::moveCursor: s.moveCursor(c.cell.row, c.cell.column); break;
    case ServiceOp::printText: s.printText(r.text, c.lineEnd); break;
    case ServiceOp::drawLine: s.drawLine(c.from, c.to, c.colour, c.shape); break;
    case ServiceOp::drawCircle: s.drawCircle(c.from, c.value, c.colour, c.circle); break;
    case ServiceOp::floodFill: s.floodFill(c.from, c.colour, c.border); break;
    case ServiceOp::setPixel: s.setPixel(c.from, c.colour); break;
    case ServiceOp::printNumber:
    case ServiceOp::pollKey:
    case ServiceOp::playMusic: break;
    }
}

inline bool isShape(ServiceOp op) {
    return op == ServiceOp::drawLine || op == ServiceOp::drawCircle || op == ServiceOp::floodFill ||
           op == ServiceOp::setPixel;
}

// Replays the first `count` calls on a fresh page and gives one line for each
// text that repaints a pixel an earlier shape drew, and for each fill that,
// after something was drawn, reaches the page's edge.
inline std::vector<std::string> drawingOrderFaults(std::vector<LoggedCall> const& calls, std::size_t count) {
    HeadlessBackend backend;
    Platform p(backend);
    std::vector<int> drawnBy(static_cast<std::size_t>(kScreenWidth * kScreenHeight), -1);
    std::vector<std::string> faults;
    bool drawnSinceClear = false;
    for (std::size_t i = 0; i < count && i < calls.size(); ++i) {
        ServiceOp const op = calls[i].call.op;
        // The first fill after a clear paints the background, which texts may cover.
        bool const background = op == ServiceOp::floodFill && !drawnSinceClear;
        FrameBuffer const before = p.screen.page();
        replayCall(p, calls[i]);
        FrameBuffer const& after = p.screen.page();
        bool repainted = false, reachedEdge = false;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                auto const at = static_cast<std::size_t>(y * kScreenWidth + x);
                if (before.pixels[at] == after.pixels[at]) continue;
                if (op == ServiceOp::printText && drawnBy[at] >= 0) repainted = true;
                if (op == ServiceOp::floodFill && (x == 0 || y == 0 || x == kScreenWidth - 1 || y == kScreenHeight - 1))
                    reachedEdge = true;
                drawnBy[at] = isShape(op) && !background ? static_cast<int>(i) : -1;
            }
        char line[160];
        if (repainted) {
            std::snprintf(line, sizeof line, "call %zu: the text \"%s\" repaints a shape drawn before it", i,
                          calls[i].text.c_str());
            faults.push_back(line);
        }
        if (reachedEdge && drawnSinceClear) {
            std::snprintf(line, sizeof line, "call %zu: the fill at %g,%g reaches the page's edge", i,
                          calls[i].call.from.x, calls[i].call.from.y);
            faults.push_back(line);
        }
        if (op == ServiceOp::clearScreen || op == ServiceOp::enterGraphicsMode) {
            drawnSinceClear = false;
            std::fill(drawnBy.begin(), drawnBy.end(), -1);
        } else if (isShape(op)) {
            drawnSinceClear = true;
        }
    }
    return faults;
}

}  // namespace pl::testing
