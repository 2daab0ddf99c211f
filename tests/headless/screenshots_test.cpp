// The README's pictures in docs/screenshots/ are what the replay tool makes of
// the key script beside them, so they never go stale. To make them anew:
//     build/projectile-replay --keys "$(cat docs/screenshots/keys)" --snap-dir docs/screenshots
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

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

}  // namespace
}  // namespace pl
