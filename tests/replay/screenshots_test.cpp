// The README's pictures in docs/screenshots/ are what the replay tool makes of
// the key script beside them, so they never go stale. To make them anew:
//     build/projectile-replay --keys "$(cat docs/screenshots/keys)" --snap-dir docs/screenshots
//     build/projectile-replay --keys-file docs/screenshots/demonstration.keys --gif docs/screenshots/demonstration.gif
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "support/files.hpp"
#include "tools/replay/files.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;

TEST(Screenshots, TheReadmePicturesAreWhatTheReplayToolWrites) {
    fs::path const docs = fs::path(PL_SOURCE_DIR) / "docs" / "screenshots";
    std::ifstream keysFile(docs / "keys");
    ASSERT_TRUE(keysFile) << "no key script in " << docs;
    std::string keys;
    std::getline(keysFile, keys);

    fs::path const dir = fs::temp_directory_path() / ("pl-screenshots-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({"--keys", keys, "--snap-dir", dir.string()}, out, err), 0) << err.str();

    std::set<std::string> snapped, kept;
    for (auto const& entry : fs::directory_iterator(dir)) snapped.insert(entry.path().filename().string());
    for (auto const& entry : fs::directory_iterator(docs))
        if (entry.path().extension() == ".png") kept.insert(entry.path().filename().string());
    EXPECT_EQ(kept, snapped) << "every snapshot of the script is kept, and nothing else";

    for (std::string const& name : snapped) {
        if (!kept.count(name)) continue;
        FrameBuffer const written = readPng((dir / name).string());
        FrameBuffer const shown = readPng((docs / name).string());
        EXPECT_TRUE(written.pixels == shown.pixels) << name << " differs from what the replay tool writes";
    }
    fs::remove_all(dir);
}

// The animation of the demonstration, from Enter to its prompt: the tool writes
// the same bytes on every run, so the kept file must be those bytes.
TEST(Screenshots, TheReadmeAnimationIsWhatTheReplayToolWrites) {
    fs::path const docs = fs::path(PL_SOURCE_DIR) / "docs" / "screenshots";
    fs::path const gif = fs::temp_directory_path() / ("pl-demonstration-" + std::to_string(::getpid()) + ".gif");
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({"--keys-file", (docs / "demonstration.keys").string(), "--gif", gif.string()}, out, err), 0)
        << err.str();
    std::string const written = testing::contents(gif.string());
    EXPECT_FALSE(written.empty());
    EXPECT_TRUE(written == testing::contents((docs / "demonstration.gif").string()))
        << "docs/screenshots/demonstration.gif differs from what the replay tool writes";
    fs::remove(gif);
}

}  // namespace
}  // namespace pl
