// The lesson's pace in program time: how long each page takes to draw and how
// long the trace, the flight and the explosion run. Program time is exact and
// repeatable, so these are facts of the run, not timings of the machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/platform.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

// Notes the program time of the first service call that matches each probe.
class Stopwatch : public CallObserver {
public:
    using Probe = std::function<bool(ServiceCall const&)>;
    explicit Stopwatch(Machine& m) : m_machine(m) {}
    void mark(std::string name, Probe probe) { m_probes.push_back({std::move(name), std::move(probe)}); }
    void serviceCalled(ServiceCall const& call) override {
        for (auto& [name, probe] : m_probes)
            if (!times.count(name) && probe(call)) times[name] = toSeconds(m_machine.now());
        if (call.op == ServiceOp::pollKey) polls.push_back(toSeconds(m_machine.now()));
    }
    // The program time between two marks; printed, so that a run shows the pace.
    double seconds(std::string const& from, std::string const& to) const {
        EXPECT_TRUE(times.count(from)) << from;
        EXPECT_TRUE(times.count(to)) << to;
        if (!times.count(from) || !times.count(to)) return -1;
        double const s = times.at(to) - times.at(from);
        std::printf("  %s -> %s: %.4f s of program time\n", from.c_str(), to.c_str(), s);
        return s;
    }
    std::map<std::string, double> times;
    std::vector<double> polls;

private:
    Machine& m_machine;
    std::vector<std::pair<std::string, Probe>> m_probes;
};

bool isPlane(ServiceCall const& c) { return c.op == ServiceOp::drawCircle && c.value == 20.0f && c.circle.aspect == 0.25f && c.colour == 8; }
bool isFirstRing(ServiceCall const& c) { return c.op == ServiceOp::drawCircle && c.value == 34.0f && c.circle.aspect == 0.5f; }
bool isOutcome(ServiceCall const& c) { return c.op == ServiceOp::moveCursor && c.cell.row == 12 && c.cell.column == 35; }
bool isPrompt(ServiceCall const& c) { return c.op == ServiceOp::moveCursor && c.cell.row == 28 && c.cell.column >= 50; }
bool isTracePixel(ServiceCall const& c) { return c.op == ServiceOp::setPixel && c.colour == 9; }

struct Timed {
    explicit Timed(std::string_view keys) : bench(keys), watch(bench.p.machine()) {
        bench.p.machine().setCallObserver(&watch);
    }
    void run() {
        try {
            runProgram(bench.p);
        } catch (ProgramStop const&) {
        }
    }
    testing::Bench bench;
    Stopwatch watch;
};

TEST(Pace, StillPagesAreDrawnWithinAQuarterOfASecond) {
    Timed t("space enter esc down down enter esc");
    t.watch.mark("trace", isTracePixel);
    t.run();
    auto const& polls = t.watch.polls;
    ASSERT_GE(polls.size(), 5u);
    EXPECT_LE(polls[0], 0.25) << "title picture";
    EXPECT_LE(polls[1] - polls[0], 0.25) << "menu";
    // The full statement's page up to its trace.
    EXPECT_LE(t.watch.times.at("trace") - polls[1], 0.25) << "full statement";
    EXPECT_LE(polls[3] - polls[2], 0.25) << "menu after a screen";
    EXPECT_LE(polls[5] - polls[4], 0.25) << "mathematical model";
}

TEST(Pace, TheTraceTakesThreeSeconds) {
    Timed t("space enter");
    t.watch.mark("trace", isTracePixel);
    t.watch.mark("prompt", isPrompt);
    t.run();
    EXPECT_NEAR(t.watch.seconds("trace", "prompt"), 3.0, 0.3);
}

TEST(Pace, TheDemonstrationFliesInRealTime) {
    Timed t("space down down down enter");
    t.watch.mark("range", [](ServiceCall const& c) { return c.op == ServiceOp::floodFill && c.colour == 3; });
    t.watch.mark("flight", isPlane);
    t.watch.mark("muzzle", [](ServiceCall const& c) {
        return c.op == ServiceOp::drawCircle && c.value == 2.0f && c.colour == 6 && c.from.x >= 37.0f;
    });
    t.watch.mark("explosion", isFirstRing);
    t.watch.mark("outcome", isOutcome);
    t.run();
    EXPECT_LE(t.watch.seconds("range", "flight"), 0.25) << "firing range";
    EXPECT_NEAR(t.watch.seconds("flight", "explosion"), 3.6, 0.36) << "1151 frames";
    // A shell leaving at 346 m/s upwards climbs 1000 m under 9.8 m/s^2 in about 3.0 s.
    EXPECT_NEAR(t.watch.seconds("muzzle", "explosion"), 3.0, 0.15) << "from the muzzle to the plane";
    EXPECT_NEAR(t.watch.seconds("explosion", "outcome"), 1.5, 0.15) << "37 rings";
}

TEST(Pace, AMissFliesItsThreeThousandThreeHundredFramesAtTheSameRate) {
    Timed t("space down enter 1 0 0 enter");
    t.watch.mark("flight", isPlane);
    t.watch.mark("outcome", isOutcome);
    t.run();
    EXPECT_NEAR(t.watch.seconds("flight", "outcome"), 3300 * 3.1e-3, 0.3);
}

}  // namespace
}  // namespace pl
