// flight.hpp -- what the flight tests share: ways to pick out the plane, the
// shells and the explosion among the service calls, and the pages around the
// first pass.
#pragma once

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/service_call.hpp"
#include "support/calls.hpp"

namespace pl::testing {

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
inline FirstPass pagesAroundFirstPass(Platform& p, CallLog& log, std::function<void()> const& run) {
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

}  // namespace pl::testing
