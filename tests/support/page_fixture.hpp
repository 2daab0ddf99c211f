// page_fixture.hpp -- a fresh page with its services, for tests of single procedures.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/headless/headless_backend.hpp"
#include "platform/platform.hpp"

namespace pl::testing {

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
    // The text of a row's cells as CP866 bytes, recognised from the glyphs in `colour`.
    int countColour(int colour) const { return static_cast<int>(pixelsOf(colour).size()); }
};

// Records every service call.
class CallLog : public CallObserver {
public:
    void serviceCalled(ServiceCall const& call) override { calls.push_back(call); }
    std::vector<ServiceCall> calls;
};

}  // namespace pl::testing
