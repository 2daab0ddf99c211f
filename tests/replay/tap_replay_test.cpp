// tap_replay_test.cpp -- the replay tool's tap tokens: their spelling, and a
// whole lesson worked by taps alone giving the pages, tones and program time
// of the same lesson typed on the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "backends/headless/headless_backend.hpp"
#include "support/files.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;
using testing::contents;

TEST(TapTokens, ParseAndSpell) {
    auto const tokens = parseKeyScript("tap:0,0 TAP:639,479 tap:Next tap:up tap:down tap:choose tap:menu tap:0 tap:9 tap:. tap:enter");
    ASSERT_EQ(tokens.size(), 11u);
    auto const corner = std::get<TapToken>(tokens[1]);
    ASSERT_TRUE(corner.page);
    EXPECT_EQ(corner.page->x, 639);
    EXPECT_EQ(corner.page->y, 479);
    EXPECT_EQ(std::get<TapToken>(tokens[2]).key, ScreenKey::next);
    EXPECT_FALSE(std::get<TapToken>(tokens[2]).page);
    EXPECT_EQ(std::get<TapToken>(tokens[9]).key, ScreenKey::point);
    std::string spelled;
    for (auto const& t : tokens) spelled += spellToken(t) + " ";
    EXPECT_EQ(spelled, "tap:0,0 tap:639,479 tap:next tap:up tap:down tap:choose tap:menu tap:0 tap:9 tap:. tap:enter ");
    // Every bad tap, however long, is told as a bad tap.
    for (std::string const bad : {"tap:640,0", "tap:0,480", "tap:-1,3", "tap:1,", "tap:,1", "tap:1,2,3", "tap:space",
                                  "tap:0001,2", "tap:", "tap:100000000000,1", "TAP:NEXT-KEY-OF-THE-PAD"}) {
        try {
            parseKeyScript(bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (std::invalid_argument const& e) {
            EXPECT_EQ(std::string(e.what()).rfind("bad tap '", 0), 0u) << bad << ": " << e.what();
        }
    }
    EXPECT_THROW(parseKeyScript("tap:1,2+1"), std::invalid_argument);  // a tap takes no time
}

// A token spelled in a message is one the script reads back, to the unit:
// seconds with up to nine decimals and never an exponent, from the least
// time to the longest.
TEST(KeyScript, ASpelledTokenReadsBackAsItself) {
    for (ProgramTime const units : {ProgramTime{0}, ProgramTime{1}, ProgramTime{11'932}, kTimeUnitsPerSecond / 3,
                                    kTimeUnitsPerSecond * 3 / 2, kTimeUnitsPerSecond * 1'000'000 - 1}) {
        std::string const spelled = spellToken(SnapshotToken{"a", units});
        EXPECT_EQ(spelled.find_first_of("eE", 1), std::string::npos) << spelled;
        auto const back = parseKeyScript(spelled);
        ASSERT_EQ(back.size(), 1u) << spelled;
        ProgramTime const read = *std::get<SnapshotToken>(back[0]).delay;
        EXPECT_LE(read > units ? read - units : units - read, 1u) << spelled;
    }
}

class TapLesson : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pl-taps-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "keys");
        fs::create_directories(dir / "taps");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The snapshots, tones and sound of the run by keys and the run by taps agree.
    void expectSameFiles(std::vector<std::string> const& snapshots) {
        std::vector<std::string> names;
        for (std::string const& name : snapshots) names.push_back(name + ".png");
        names.insert(names.end(), {"tones.txt", "sound.wav"});
        for (std::string const& name : names) {
            std::string const a = contents((dir / "keys" / name).string());
            ASSERT_FALSE(a.empty()) << name;
            EXPECT_EQ(contents((dir / "taps" / name).string()), a) << name;
        }
    }
    // The result line (how the run ended, its program time).
    std::string run(std::string const& name, std::string const& script, std::vector<std::string> more = {}) {
        std::ostringstream out, err;
        std::string const folder = (dir / name).string();
        std::vector<std::string> args = {"--keys", script, "--snap-dir", folder, "--tones", folder + "/tones.txt",
                                         "--wav", folder + "/sound.wav"};
        args.insert(args.end(), more.begin(), more.end());
        int const status = replayMain(args, out, err);
        EXPECT_EQ(status, 0) << err.str();
        return out.str().substr(0, out.str().find('\n'));
    }
    fs::path dir;
};

// Title, the short statement with 2, 0, 0 on the pad, the hit, then every
// other item of the menu by a tap on its line or by the on-screen keys, each
// screen ended by "В меню" or a tap on the picture, and "ВЫХОД". Taps that
// mean nothing where they land (the entry page's picture, the menu's heading)
// give no key.
TEST_F(TapLesson, TapsAloneGiveTheKeysPagesAndTones) {
    std::string const keys =
        "@title space @menu down enter @entry 2 0 0 @typed enter @hit esc @menu2 enter @full esc "
        "down down enter @model esc up up enter @demo esc up enter";
    std::string const taps =
        "@title tap:320,240 @menu tap:300,120 @entry tap:320,160 tap:2 tap:0 tap:0 @typed tap:7 tap:enter @hit "
        "tap:menu @menu2 tap:320,8 tap:300,70 @full tap:10,10 tap:down tap:down tap:choose @model tap:menu "
        "tap:300,210 @demo tap:100,400 tap:300,260";
    std::string const byKeys = run("keys", keys);
    std::string const byTaps = run("taps", taps);
    EXPECT_EQ(byTaps, byKeys);
    EXPECT_EQ(byKeys.rfind("program ended", 0), 0u) << byKeys;
    expectSameFiles({"title", "menu", "entry", "typed", "hit", "menu2", "full", "model", "demo"});
}

// The experiment from its line in the menu (the fifth of six), a number chosen
// by a tap on it and typed on the pad, fired at the next pace, its graphs and
// back by a tap on the picture, its paths cleared, and "ВЫХОД" on the sixth line.
TEST_F(TapLesson, TheExperimentByTapsAlone) {
    std::string const keys = "@title space @menu up up enter @lab enter @hit right right right 1 5 0 @typed + enter "
                             "@miss space @graphs space del @cleared esc @menu2 up enter";
    std::string const taps = "@title tap:next @menu tap:300,260 @lab tap:fire @hit tap:384,24 tap:1 tap:5 tap:0 @typed "
                             "tap:pace tap:fire @miss tap:graphs @graphs tap:100,100 tap:clear @cleared tap:menu @menu2 "
                             "tap:300,310";
    std::string const byKeys = run("keys", keys, {"--lab"});
    EXPECT_EQ(run("taps", taps, {"--lab"}), byKeys);
    EXPECT_EQ(byKeys.rfind("program ended", 0), 0u) << byKeys;
    expectSameFiles({"title", "menu", "lab", "hit", "typed", "miss", "graphs", "cleared", "menu2"});
}

}  // namespace
}  // namespace pl
