// flight_fixture.hpp -- what the flight tests share: a record of the service
// calls with the program time of each, ways to pick out the plane, the shells
// and the explosion among them, and a look at text cells.
#pragma once

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "platform/service_call.hpp"

namespace pl::test {

struct LoggedCall {
    ServiceCall call;
    std::string text;  // a copy of the printed text or the tune
    ProgramTime at;    // the program clock when the call was made
};

// Keeps every service call. `onCall` runs before each is logged; a test uses
// it to look at the page at a chosen moment or to end the run there.
class FlightLog : public CallObserver {
public:
    explicit FlightLog(Platform& p) : m_platform(&p) { p.machine().setCallObserver(this); }
    ~FlightLog() override { m_platform->machine().setCallObserver(nullptr); }

    void serviceCalled(ServiceCall const& call) override {
        if (onCall) onCall(call);
        calls.push_back({call, std::string(call.text), m_platform->machine().now()});
    }

    std::function<void(ServiceCall const&)> onCall;
    std::vector<LoggedCall> calls;

private:
    Platform* m_platform;
};

// The outline of the plane's body: one a frame.
inline bool isPlaneOutline(ServiceCall const& c) {
    return c.op == ServiceOp::drawCircle && c.value == 20.0f && c.circle.aspect == 0.25f && c.colour == 8;
}
// A shell's brown ring.
inline bool isShellRing(ServiceCall const& c) {
    return c.op == ServiceOp::drawCircle && c.value == 2.0f && c.colour == 6;
}
// The explosion: its first ellipse of radius 34 and the 37 rings after it.
inline bool isExplosionCircle(ServiceCall const& c) {
    return c.op == ServiceOp::drawCircle && c.colour == 12 && c.circle.aspect == 0.5f;
}

inline std::vector<ServiceCall> callsWhere(std::vector<LoggedCall> const& log,
                                           bool (*match)(ServiceCall const&)) {
    std::vector<ServiceCall> found;
    for (auto const& e : log)
        if (match(e.call)) found.push_back(e.call);
    return found;
}

// What follows the last frame, in order: "explosion" for the explosion's
// first ellipse, "text:..." for each printed text, "tune" for playMusic.
inline std::vector<std::string> outcomeOrder(std::vector<LoggedCall> const& log) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (isPlaneOutline(log[i].call)) last = i;
    std::vector<std::string> order;
    for (std::size_t i = last; i < log.size(); ++i) {
        ServiceCall const& c = log[i].call;
        if (isExplosionCircle(c) && c.value == 34.0f) order.push_back("explosion");
        if (c.op == ServiceOp::printText) order.push_back("text:" + log[i].text);
        if (c.op == ServiceOp::playMusic) order.push_back("tune");
    }
    return order;
}

// The page as the first frame starts and as the second starts, i.e. after the
// first pass; the run is stopped there. `run` starts the flight on `p`.
struct FirstPass {
    FrameBuffer before{};
    FrameBuffer after{};
    int frames = 0;
};
inline FirstPass pagesAroundFirstPass(Platform& p, FlightLog& log, std::function<void()> const& run) {
    FirstPass pass;
    log.onCall = [&](ServiceCall const& c) {
        if (!isPlaneOutline(c)) return;
        ++pass.frames;
        if (pass.frames == 1) pass.before = p.screen.page();
        if (pass.frames == 2) {
            pass.after = p.screen.page();
            throw ProgramStop{ProgramStop::Reason::closed};
        }
    };
    try {
        run();
    } catch (ProgramStop const&) {
    }
    log.onCall = nullptr;
    return pass;
}

// The colours found in the 8x16 pixels of one text cell.
inline std::set<int> cellColours(FrameBuffer const& page, int row, int column) {
    std::set<int> colours;
    for (int y = 16 * (row - 1); y < 16 * row; ++y)
        for (int x = 8 * (column - 1); x < 8 * column; ++x) colours.insert(page.at(x, y));
    return colours;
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

// The pixels with colour `colour` in the rectangle from (x0, y0) to (x1, y1), inclusive.
inline int countColour(FrameBuffer const& page, int colour, int x0 = 0, int y0 = 0,
                       int x1 = kScreenWidth - 1, int y1 = kScreenHeight - 1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += page.at(x, y) == colour;
    return n;
}

// True when the two pages agree in the rectangle from (x0, y0) to (x1, y1), inclusive.
inline bool sameIn(FrameBuffer const& a, FrameBuffer const& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

}  // namespace pl::test
