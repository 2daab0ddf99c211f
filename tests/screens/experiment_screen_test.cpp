// experiment_screen_test.cpp -- the experiment "ОПЫТ" run from the menu as a
// student types it: its pages against the pictures that were looked at, the
// refusals of bad numbers, how long a flight takes at each pace, and the
// menu without the experiment as it always was.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/menu.hpp"
#include "platform/platform.hpp"
#include "screens/experiment_chart.hpp"
#include "screens/screens.hpp"
#include "support/golden.hpp"
#include "support/page_fixture.hpp"

namespace pl {
namespace {

using testing::cellsShow;
using testing::expectGolden;

constexpr LessonSettings kLab{.experiment = true};

// The experiment on its own, from a fresh page, until the script is used up.
struct LabRun {
    explicit LabRun(std::string_view keys, LessonSettings const& settings = kLab)
        : backend(parseKeyScript(keys)), p(backend, settings) {
        snaps.attach(backend);
        try {
            p.screen.enterGraphicsMode();
            showExperiment(p);
            returned = true;
        } catch (ProgramStop const&) {
        }
    }
    HeadlessBackend backend;
    testing::Snapshots snaps;
    Platform p;
    bool returned = false;
    FrameBuffer const& page() const { return p.screen.page(); }
};

// The lesson's numbers stand in the four boxes; Enter flies them to a hit;
// the angle 45 and the plane's 150 m/s give two misses beside it; the
// graphs of the last.
TEST(ExperimentPages, MatchTheirPictures) {
    LabRun const run("@setup enter @hit right right right 1 5 0 enter left left 4 5 enter @three space @graphs");
    expectGolden("experiment_setup", run.snaps["setup"]);
    expectGolden("experiment_hit", run.snaps["hit"]);
    expectGolden("experiment_three_paths", run.snaps["three"]);
    expectGolden("experiment_graphs", run.snaps["graphs"]);
}

// The facts the pictures were checked against: the numbers of the probe at
// the lesson's numbers, and the outcome in its words.
TEST(ExperimentPages, TheProbeReadsTheLessonsNumbers) {
    LabRun const run("enter");
    FrameBuffer const& page = run.page();
    EXPECT_TRUE(cellsShow(page, 3, 1, "ПОПАЛ! Снаряд прошёл высоту H в 0 м от самолёта"_cp866, 13));
    EXPECT_TRUE(cellsShow(page, 23, 40, "время, с         3,02        -"_cp866, 15));
    EXPECT_TRUE(cellsShow(page, 24, 40, "снаряд: x, м     603         -"_cp866, 15));
    EXPECT_TRUE(cellsShow(page, 28, 40, "Вершина: 35,3 с, x 7062 м, y 6116 м"_cp866, 15));
    EXPECT_TRUE(cellsShow(page, 29, 40, "Дальность 14125 м, весь полёт 70,6 с"_cp866, 15));
    EXPECT_TRUE(cellsShow(page, 23, 1, " 1  400  60°  1000  200   попал"_cp866, 14));
    // The grid is 250 m to 64 pixels (1000 m fill the chart's 256 pixels up),
    // so the explosion stands about the meeting, 603 m across and 1000 m up
    // from the cannon at (48, 312): (202, 56).
    EXPECT_TRUE(cellsShow(page, 1, 7, "сетка через 250 м"_cp866, 7));
    EXPECT_EQ(page.at(202 + 30, 56 + 5), 12);
    EXPECT_EQ(page.at(202 - 30, 56 + 5), 12);
}

// In a variant the boxes start at its own numbers: variant 7's 240 m/s at 45
// degrees, the plane at 800 m flying at the answer, 170 m/s, which hits.
TEST(ExperimentPages, StartsAtTheVariantsNumbers) {
    LabRun const run("enter", LessonSettings{.variant = 7, .experiment = true});
    EXPECT_TRUE(cellsShow(run.page(), 23, 1, " 1  240  45°   800  170   попал"_cp866, 14));
}

// Every refusal is a word on row 3 in light red; nothing is flown (the list
// of paths stays empty) and the typed numbers can be mended.
TEST(ExperimentEntry, RefusesEmptyAndOutOfRangeNumbersWithAWord) {
    struct Case {
        char const* keys;
        std::string_view word;
    };
    for (Case const& c : {
             Case{"backspace backspace backspace enter", "Впишите скорость снаряда v0"_cp866},
             Case{"5 enter", "Скорость снаряда v0: от 10 до 999 м/с"_cp866},
             Case{"1 0 0 0", "Скорость v0 - не больше трёх цифр"_cp866},
             Case{"right 0 enter", "Угол: от 1 до 89°"_cp866},
             Case{"right 9 0 enter", "Угол: от 1 до 89°"_cp866},
             Case{"left backspace backspace backspace enter", "Впишите скорость самолёта v"_cp866},
             Case{"right right 1 2 3 4 5", "Высота H - не больше четырёх цифр"_cp866},
         }) {
        LabRun const run(c.keys);
        EXPECT_TRUE(cellsShow(run.page(), 3, 1, c.word, 12)) << c.keys;
        EXPECT_EQ(testing::cellColours(run.page(), 23, 2), std::set<int>{0}) << c.keys << ": a shot was flown";
    }
    // Mended, the same numbers fly: 0 degrees, then 30.
    LabRun const mended("right 0 enter 3 0 enter");
    EXPECT_TRUE(cellsShow(mended.page(), 23, 1, " 1  400  30°  1000  200"_cp866, 14));
}

// A flight is drawn at the first time-lapse that shows it within the pace's
// longest time: at the normal pace (8 s) the lesson's hit after 3.02 s runs
// in real time, its miss to the ground after 70.6 s ten times faster; the
// slow pace (16 s) shows the miss five times faster, the fast one (4 s) 20.
TEST(ExperimentPace, AFlightTakesWhatItsPaceAllows) {
    struct Case {
        char const* keys;
        double seconds;
    };
    for (Case const& c : {Case{"enter", 3.02}, Case{"left 1 5 0 enter", 7.06}, Case{"- left 1 5 0 enter", 14.12},
                          Case{"+ left 1 5 0 enter", 3.53}}) {
        HeadlessBackend backend(parseKeyScript(c.keys));
        Platform p(backend, kLab);
        ProgramTime fired = 0, landed = 0;
        testing::CallLog log(p);
        // The flight's clock on row 3 from "t = 0 с" to its last frame.
        log.onCall = [&](ServiceCall const& call) {
            if (call.op != ServiceOp::printText || !call.text.starts_with("t = ")) return;
            if (fired == 0) fired = p.machine().now();
            landed = p.machine().now();
        };
        try {
            p.screen.enterGraphicsMode();
            showExperiment(p);
        } catch (ProgramStop const&) {
        }
        EXPECT_NEAR(toSeconds(landed - fired), c.seconds, 0.1) << c.keys;
    }
}

// The extremes of every range fly and print within the page's 80 columns.
TEST(ExperimentEntry, TheEndsOfTheRangesFly) {
    for (char const* keys : {"9 9 9 right 8 9 right 9 9 9 9 right 9 9 9 enter space space",
                             "1 0 right 1 right 0 right 0 enter space space",
                             "9 9 9 right 1 right 0 right 0 enter space space"}) {
        LabRun const run(keys);
        EXPECT_NE(testing::cellColours(run.page(), 23, 2), std::set<int>{0}) << keys;
    }
}

// Random keys typed ahead, the experiment's own among them: whatever numbers
// they leave, every text stays inside the 80 columns and 30 rows, every pixel
// in the 16 colours, and the run ends only for want of keys or by Esc.
TEST(ExperimentEntry, RandomKeysNeverBreakThePage) {
    KeyCode const keys[] = {
        KeyCode::character('0'),        KeyCode::character('1'),          KeyCode::character('5'),
        KeyCode::character('9'),        KeyCode::character(kBackspace),   KeyCode::character(kTab),
        KeyCode::extended(scan::kLeft), KeyCode::extended(scan::kRight),  KeyCode::extended(scan::kUp),
        KeyCode::extended(scan::kDelete), KeyCode::character(kSpace),     KeyCode::character('+'),
        KeyCode::character('-'),        KeyCode::character('a'),          KeyCode::extended(scan::kF1),
        KeyCode::character(kEnter),
    };
    struct Shots : TryListener {
        int count = 0;
        void tryMade(TryReport const&) override { ++count; }
    } shots;
    std::mt19937 random(33);
    for (int run = 0; run < 4; ++run) {
        std::vector<ScriptToken> script;
        for (int i = 0; i < 400; ++i) script.emplace_back(keys[random() % std::size(keys)]);
        HeadlessBackend backend(std::move(script), true);
        Platform p(backend, kLab);
        p.machine().setTryListener(&shots);
        testing::CallLog log(p);
        bool overran = false;
        log.onCall = [&](ServiceCall const& call) {
            TextCell const at = p.screen.cursor();
            if (call.op == ServiceOp::printText &&
                (at.row > kTextRows || at.column + static_cast<int>(call.text.size()) - 1 > kTextColumns))
                overran = true;
        };
        try {
            p.screen.enterGraphicsMode();
            showExperiment(p);
        } catch (ProgramStop const&) {
        }
        EXPECT_FALSE(overran) << "run " << run;
        EXPECT_EQ(testing::countColour(p.screen.page(), 0) + [&] {
            int n = 0;
            for (int c = 1; c < 16; ++c) n += testing::countColour(p.screen.page(), c);
            return n;
        }(), kScreenWidth * kScreenHeight);
    }
    EXPECT_GT(shots.count, 10);  // the storms fly shots, not only refusals
}

TEST(ExperimentChart, RoundStepsThatFitTheirRoom) {
    struct Case {
        double extent;
        int available, multiple;
        double step;
        int pixels;
    };
    for (Case const& c : {Case{14124.8, 584, 16, 2000, 80}, Case{0.36, 584, 16, 0.1, 128},
                          Case{6116.2, 256, 16, 2000, 80}, Case{70.6, 584, 8, 10, 80}}) {
        AxisStep const s = chooseAxisStep(c.extent, c.available, c.multiple);
        EXPECT_EQ(s.step, c.step) << c.extent;
        EXPECT_EQ(s.pixels, c.pixels) << c.extent;
        EXPECT_GE(s.unitsPerPixel() * c.available, c.extent);
    }
    EXPECT_EQ(decimalText(3.0155), "3,02");
    EXPECT_EQ(decimalText(-316.8), "-317");
    EXPECT_EQ(decimalText(0.3558), "0,356");
    EXPECT_EQ(decimalText(-0.0001), "0");
}

// With the experiment the menu has "ОПЫТ" before "ВЫХОД" in a taller frame;
// without it every pixel of the menu is as it always was (main_menu.png).
TEST(ExperimentMenu, SixItemsWithTheExperiment) {
    HeadlessBackend backend(parseKeyScript("@menu up enter"));
    testing::Snapshots snaps;
    snaps.attach(backend);
    Platform p(backend, kLab);
    p.screen.enterGraphicsMode();
    p.screen.setForeground(2);
    EXPECT_EQ(showMainMenu(p), MenuChoice::exit);  // Up from the first item wraps to the sixth
    expectGolden("main_menu_experiment", snaps["menu"]);
    HeadlessBackend again(parseKeyScript("up up enter"));
    Platform q(again, kLab);
    EXPECT_EQ(showMainMenu(q), MenuChoice::experiment);
}

}  // namespace
}  // namespace pl
