// The live pacer under a fake host: wall time moves only while the pacer
// waits (the program's own work takes none), frames are due every 1/60 s,
// and events are scheduled at moments of wall time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "backends/common/live_pacer.hpp"

namespace pl {
namespace {

constexpr WallTime kMs = 1'000'000;
constexpr WallTime kSecond = 1000 * kMs;
constexpr WallTime kFrame = kSecond / 60;
constexpr ProgramTime kProgramMs = kTimeUnitsPerSecond / 1000;
constexpr double kRunAheadSeconds = static_cast<double>(LivePacer::kQuietRunAhead) / kSecond;

// Between wakes the program runs ahead of real time, by at most kQuietRunAhead: a
// stretch of its work that ought to take `expected` seconds of real time ends
// up to that much sooner, never later.
void expectKeptTime(double seconds, double expected, char const* what = "") {
    EXPECT_LE(seconds, expected + 0.002) << what;
    EXPECT_GE(seconds, expected - kRunAheadSeconds - 0.002) << what;
}

class FakeHost : public LiveHost {
public:
    explicit FakeHost(LiveTiming timing = {}) : pacer(*this, timing), machine(pacer) {}

    LivePacer pacer;
    Machine machine;

    WallTime wall = 0;
    bool shown = true;
    WallTime nextFrame = 0;
    std::multimap<WallTime, std::function<void()>> events;
    struct Frame {
        WallTime wall;
        std::uint64_t version;
        bool whole;
        ProgramTime program;  // the program time of the page shown
    };
    std::vector<Frame> frames;
    int waits = 0;
    int endlessWaits = 0;  // waits for an event with no time limit
    bool tune = false;     // items are still to sound
    int feeds = 0;
    int eventsTaken = 0;
    int settledNotes = 0;
    std::vector<bool> holds;

    void at(WallTime when, std::function<void()> event) { events.emplace(when, std::move(event)); }

    WallTime wallNow() override { return wall; }
    void takeEvents() override {
        ++eventsTaken;
        fire();
    }
    void wait(int timeoutMs, bool frameWanted) override {
        ++waits;
        // A wait for an event alone lasts until the next event; with none to
        // come, a test's lesson would wait for ever: it gives up after an hour.
        if (timeoutMs == kUntilEvent) ++endlessWaits;
        WallTime until = timeoutMs == kUntilEvent ? wall + 3600 * kSecond : wall + timeoutMs * kMs;
        if (frameWanted) until = std::min(until, std::max(wall + kMs, nextFrame));  // as the window: 1 ms at least
        if (!events.empty()) until = std::min(until, std::max(wall, events.begin()->first));
        wall = until;
        fire();
    }
    bool visible() override { return shown; }
    bool frameDue(WallTime now) override { return now >= nextFrame; }
    bool presentFails = false;  // the picture is lost: nothing can be shown
    bool differs = true;        // a changed page has pixels other than those shown
    bool pageDiffers(Machine const&) override { return differs; }
    bool present(Machine const& m, WallTime now, bool whole) override {
        if (presentFails) return false;
        frames.push_back({now, m.pageVersion(), whole, m.now()});
        nextFrame = now + kFrame;
        return true;
    }
    void feedSound(ProgramTime) override { ++feeds; }
    bool sounding() override { return tune; }
    void held(bool held, ProgramTime) override { holds.push_back(held); }
    void settled(ProgramTime) override { ++settledNotes; }

    void fire() {
        while (!events.empty() && events.begin()->first <= wall) {
            auto event = std::move(events.begin()->second);
            events.erase(events.begin());
            event();
        }
    }
    // The program works (and draws, when asked) for `program` of its own time.
    void work(ProgramTime program, bool drawing = false) {
        ProgramTime const end = machine.now() + program;
        while (machine.now() < end) {
            if (drawing) machine.pageChanged();
            machine.spend(std::min<ProgramTime>(kProgramMs, end - machine.now()));
        }
    }
    // The program polls an empty keyboard until program time reaches `until` or a key comes.
    void pollUntil(ProgramTime until) {
        while (machine.now() < until && machine.keys().empty()) {
            machine.spend(kProgramMs / 100);
            pacer.keyboardPolled(machine);
        }
    }
    double wallSeconds() const { return static_cast<double>(wall) / kSecond; }
    // When the program's present moment is due: a stretch of its work starts
    // there, not earlier while it is still ahead of real time.
    WallTime dueNow() const { return std::max(wall, pacer.clock().wallTimeOf(machine.now())); }
    double programSeconds() const { return toSeconds(machine.now()); }
};

TEST(LivePacer, ProgramTimeFollowsTheWallClockAtTheTeachersPace) {
    FakeHost host;
    host.pacer.attach(host.machine);
    host.work(kTimeUnitsPerSecond);
    expectKeptTime(host.wallSeconds(), 1.0);

    // F8 twice: four times real time; F7 three times from there: half of it.
    host.pacer.command(TeacherCommand::faster);
    host.pacer.command(TeacherCommand::faster);
    WallTime start = host.dueNow();
    host.work(kTimeUnitsPerSecond);
    expectKeptTime(static_cast<double>(host.wall - start) / kSecond, 0.25);
    for (int i = 0; i < 3; ++i) host.pacer.command(TeacherCommand::slower);
    EXPECT_EQ(host.pacer.paceShift(), -1);
    start = host.dueNow();
    host.work(kTimeUnitsPerSecond);
    expectKeptTime(static_cast<double>(host.wall - start) / kSecond, 2.0);
    host.pacer.command(TeacherCommand::normalPace);
    EXPECT_EQ(host.pacer.paceShift(), 0);
}

TEST(LivePacer, PauseStopsProgramTimeAndEachStepLetsOneThirtiethOfASecondRun) {
    FakeHost host;
    host.pacer.attach(host.machine);
    host.at(500 * kMs, [&] { host.pacer.command(TeacherCommand::togglePause); });
    ProgramTime pausedAt = 0;
    host.at(1500 * kMs, [&] {
        pausedAt = host.machine.now();
        host.pacer.command(TeacherCommand::step);
    });
    ProgramTime steppedTo = 0;
    host.at(2500 * kMs, [&] {
        steppedTo = host.machine.now();
        host.pacer.command(TeacherCommand::togglePause);
    });
    host.work(kTimeUnitsPerSecond);

    // The pause holds the program where it has run to, a little ahead of the key.
    expectKeptTime(0.5, toSeconds(pausedAt), "program time ran on while paused");
    // A step is 1/30 s of program time; the call under way when it ends finishes.
    EXPECT_GE(steppedTo - pausedAt, PaceClock::kStep);
    EXPECT_LT(steppedTo - pausedAt, PaceClock::kStep + kProgramMs);
    // Going on starts from where the program stood: the rest of the second after 2.5 s.
    expectKeptTime(host.wallSeconds(), 2.5 + (1.0 - toSeconds(steppedTo)));
    EXPECT_EQ(host.holds, (std::vector<bool>{true, false}));
}

TEST(LivePacer, AProgramFarBehindRealTimeStartsAgainFromWhereItIs) {
    FakeHost host;
    host.pacer.attach(host.machine);
    host.work(100 * kProgramMs);
    host.wall += kSecond;  // the desktop held the program up
    host.work(kProgramMs);  // no wait: the program is behind
    WallTime const resumed = host.wall;
    host.work(200 * kProgramMs);
    expectKeptTime(static_cast<double>(host.wall - resumed) / kSecond, 0.2,
                   "the program raced to catch up instead of keeping real time");

    // A short hold-up is made up for: the program runs on without waiting.
    host.wall += 100 * kMs;
    WallTime const behind = host.wall;
    host.work(100 * kProgramMs);
    EXPECT_LT(host.wall - behind, 2 * kMs);
}

TEST(LivePacer, FramesAreShownWhenDueWhileSomebodyCanSeeThem) {
    // The window: program time goes on while it is minimised.
    FakeHost window;
    window.pacer.attach(window.machine);
    window.work(kTimeUnitsPerSecond, true);
    EXPECT_NEAR(static_cast<double>(window.frames.size()), 60.0, 2.0);
    EXPECT_TRUE(window.frames.front().whole) << "the first frame is all of the page";
    EXPECT_FALSE(window.frames.back().whole);
    for (std::size_t i = 1; i < window.frames.size(); ++i)
        ASSERT_GE(window.frames[i].wall - window.frames[i - 1].wall, kFrame);

    window.shown = false;
    window.pacer.visibilityChanged();
    std::size_t const framesBefore = window.frames.size();
    window.work(kTimeUnitsPerSecond, true);
    EXPECT_EQ(window.frames.size(), framesBefore) << "a frame was shown while hidden";
    expectKeptTime(window.wallSeconds(), 2.0, "program time kept real time while hidden");

    window.shown = true;
    window.pacer.visibilityChanged();
    window.pacer.redrawAll();
    window.work(100 * kProgramMs);  // no drawing now: one frame, of the whole page
    ASSERT_EQ(window.frames.size(), framesBefore + 1);
    EXPECT_TRUE(window.frames.back().whole);
    EXPECT_EQ(window.frames.back().version, window.machine.pageVersion());

    // The page: program time stands still while the tab is hidden.
    FakeHost page(LiveTiming{.soundFeedMs = 40, .holdWhileHidden = true});
    page.pacer.attach(page.machine);
    page.at(300 * kMs, [&] {
        page.shown = false;
        page.pacer.visibilityChanged();
    });
    ProgramTime hiddenAt = 0;
    page.at(1300 * kMs, [&] {
        hiddenAt = page.machine.now();
        page.shown = true;
        page.pacer.visibilityChanged();
    });
    page.work(kTimeUnitsPerSecond, true);
    expectKeptTime(0.3, toSeconds(hiddenAt));
    expectKeptTime(page.wallSeconds(), 1.3 + (1.0 - toSeconds(hiddenAt)));
    EXPECT_EQ(page.holds, (std::vector<bool>{true, false}));
    for (FakeHost::Frame const& f : page.frames) EXPECT_FALSE(f.wall > 300 * kMs && f.wall < 1300 * kMs);
}

TEST(LivePacer, AnAnimationWakesTheHostAboutOnceAFrameAndEachFrameShowsThePageOfItsMoment) {
    FakeHost host;
    host.pacer.attach(host.machine);
    host.work(kTimeUnitsPerSecond, true);  // a page changed at every millisecond of program time
    ASSERT_GE(host.frames.size(), 58u);
    // A wake is a wait, or a take of the events without one.
    EXPECT_LE(host.waits + host.eventsTaken, static_cast<int>(host.frames.size()) + 3) << "woken between frames";
    // The program time at which a frame's page was taken is the frame's own
    // moment, to within one look at the page.
    for (FakeHost::Frame const& f : host.frames) {
        WallTime const pageMoment = static_cast<WallTime>(toSeconds(f.program) * kSecond);
        EXPECT_GE(pageMoment, f.wall - 2 * kMs);
        EXPECT_LE(pageMoment, f.wall + 2 * kMs);
    }

    // Nothing drawn: the program runs ahead as far as it may, and the host is
    // woken only about every kQuietRunAhead (a look falls a little after it).
    int const wakesBefore = host.waits + host.eventsTaken;
    host.work(kTimeUnitsPerSecond);
    int const wakes = host.waits + host.eventsTaken - wakesBefore;
    int const everyRunAhead = static_cast<int>(kSecond / LivePacer::kQuietRunAhead);
    EXPECT_GE(wakes, everyRunAhead * 3 / 4);
    EXPECT_LE(wakes, everyRunAhead + 2);

    // A page that changes now and then, with still stretches longer than a
    // frame between (as the explosion's rings): one wake for each change, and
    // each frame shows its change at the change's own moment, never before.
    for (ProgramTime gap : {25 * kProgramMs, 40 * kProgramMs, 70 * kProgramMs}) {
        SCOPED_TRACE(toSeconds(gap));
        std::size_t const framesBeforeRings = host.frames.size();
        int const wakesBeforeRings = host.waits + host.eventsTaken;
        std::vector<ProgramTime> changes;
        for (int ring = 0; ring < 20; ++ring) {
            host.work(gap);
            host.machine.pageChanged();
            changes.push_back(host.machine.now());
        }
        host.work(gap);
        ASSERT_EQ(host.frames.size() - framesBeforeRings, changes.size());
        EXPECT_LE(host.waits + host.eventsTaken - wakesBeforeRings, static_cast<int>(changes.size()) + 3);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            FakeHost::Frame const& f = host.frames[framesBeforeRings + i];
            WallTime const changed = static_cast<WallTime>(toSeconds(changes[i]) * kSecond);
            EXPECT_GE(f.wall, changed - LivePacer::kDeadlineInterval) << "the frame came before its change's moment";
            EXPECT_LE(f.wall, changed + 2 * kMs);
        }
    }

    // Drawn over with the pixels it had, the page needs no frame: none is
    // shown, and the host is woken no more than when nothing is drawn.
    host.differs = false;
    std::size_t const framesBefore = host.frames.size();
    int const wakesBeforeRedrawing = host.waits + host.eventsTaken;
    host.work(kTimeUnitsPerSecond, true);
    EXPECT_EQ(host.frames.size(), framesBefore);
    EXPECT_LE(host.waits + host.eventsTaken - wakesBeforeRedrawing, everyRunAhead + 2);
    host.differs = true;

    // Frames that cannot be shown hold nothing up: the program goes on at
    // about real time (trying again at every look).
    host.presentFails = true;
    WallTime const start = host.dueNow();
    host.work(kTimeUnitsPerSecond / 2, true);
    EXPECT_NEAR(static_cast<double>(host.wall - start) / kSecond, 0.5, 0.025);
}

TEST(LivePacer, AProgramWaitingForAKeyWaitsInTheHostAndTakesTheKeyTypedMeanwhile) {
    FakeHost host;
    host.pacer.attach(host.machine);
    host.machine.pageChanged();
    host.at(2 * kSecond, [&] { host.machine.keys().push(KeyCode::character('1')); });
    host.pollUntil(10 * kTimeUnitsPerSecond);

    ASSERT_FALSE(host.machine.keys().empty());
    EXPECT_NEAR(host.programSeconds(), 2.0, 0.002) << "program time caught up with real time while waiting";
    // With its page shown and nothing sounding, the program waits for the
    // key's event alone: no wake-ups while nothing happens.
    EXPECT_LE(host.waits, 3);
    EXPECT_GE(host.endlessWaits, 1);
    EXPECT_EQ(host.frames.size(), 1u);
    EXPECT_EQ(host.settledNotes, 1) << "the rest is told once, with the page on screen";

    // The step works only while paused; a key typed while paused is answered
    // when the pause ends.
    host.pacer.command(TeacherCommand::step);
    EXPECT_FALSE(host.pacer.held());
    host.pacer.command(TeacherCommand::togglePause);
    host.at(host.wall + 500 * kMs, [&] { host.pacer.command(TeacherCommand::togglePause); });
    host.pacer.keyboardPolled(host.machine);
    host.work(kProgramMs);
    EXPECT_NEAR(host.wallSeconds(), 2.5, 0.003);
}

// While a tune sounds, a program waiting for a key still wakes the host to feed
// it, every soundFeedMs; paused, the tune stands still and only events count.
TEST(LivePacer, ATuneIsFedWhileTheProgramWaitsForAKeyButNotWhilePaused) {
    FakeHost host;
    host.tune = true;
    host.pacer.attach(host.machine);
    host.machine.pageChanged();
    host.at(kSecond, [&] { host.machine.keys().push(KeyCode::character('1')); });
    host.pollUntil(10 * kTimeUnitsPerSecond);
    ASSERT_FALSE(host.machine.keys().empty());
    EXPECT_EQ(host.endlessWaits, 0);
    EXPECT_GE(host.feeds, 1000 / LiveTiming{}.soundFeedMs - 5) << "fed about every " << LiveTiming{}.soundFeedMs << " ms";

    host.machine.keys().pop();
    host.pacer.command(TeacherCommand::togglePause);
    int const waits = host.waits;
    host.at(host.wall + 5 * kSecond, [&] { host.pacer.command(TeacherCommand::togglePause); });
    host.pacer.keyboardPolled(host.machine);
    host.work(kProgramMs);
    EXPECT_LE(host.waits - waits, 3) << "paused, the host waits for the event that ends the pause";
}

TEST(TeacherCommands, OnlyTheStepAndClosingRepeatWhileTheirKeyIsHeld) {
    for (TeacherCommandInfo const& c : kTeacherCommands) {
        EXPECT_EQ(keyCommand(c.command, false), c.command);
        bool const repeats = c.command == TeacherCommand::step || c.command == TeacherCommand::close;
        EXPECT_EQ(keyCommand(c.command, true), repeats ? c.command : TeacherCommand::none) << c.name;
    }
}

}  // namespace
}  // namespace pl
