// shot_replay_test.cpp -- the whole program through projectile-replay: the
// demonstration from the menu, and the tone list its hit leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/music_player.hpp"
#include "platform/program_time.hpp"
#include "support/tones.hpp"

namespace {

struct ListedTone {
    double startMs, durationMs;
    unsigned frequency;
};

std::vector<ListedTone> runForTones(std::string const& keys) {
    auto const dir = std::filesystem::temp_directory_path() /
                     ("shot_replay_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    auto const tones = dir / "tones.txt";
    std::string const command = std::string(PL_REPLAY) + " --keys \"" + keys + "\" --tones " + tones.string() +
                                " > " + (dir / "out.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<ListedTone> list;
    std::ifstream in(tones);
    ListedTone t{};
    while (in >> t.startMs >> t.durationMs >> t.frequency) list.push_back(t);
    std::filesystem::remove_all(dir);
    return list;
}

double milliseconds(std::uint32_t units) { return pl::toSeconds(pl::musicItemDuration(units)) * 1000.0; }

// Menu item 4 is three Downs from the first item. The tune's items: octave 1,
// tempo 120; a half note is 400 units (350 sounding, 50 silent), a quarter 200,
// an eighth 100 (87 and 12), the sixteenth rest 50.
TEST(ShotReplay, DemonstrationListsTheVictoryTune) {
    auto const list = runForTones("space down down down enter esc");
    std::vector<pl::MusicItem> const expected = pl::testing::victoryTuneItems();
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list[i].frequency, expected[i].frequency) << "item " << i;
        EXPECT_NEAR(list[i].durationMs, milliseconds(expected[i].units), 0.001) << "item " << i;
        if (i > 0) {
            EXPECT_NEAR(list[i].startMs, list[i - 1].startMs + list[i - 1].durationMs, 0.002) << "item " << i;
        }
    }
    // The whole tune sounds for about 8.1 s.
    double const total = list.back().startMs + list.back().durationMs - list.front().startMs;
    EXPECT_NEAR(total, 8100.0, 50.0);
}

}  // namespace
