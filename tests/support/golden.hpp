// golden.hpp -- a page against the picture that was checked and looked at,
// compared by palette index. On a mismatch the page is written into the build
// folder as golden-mismatches/NAME.actual.png; PL_UPDATE_GOLDEN=1 writes the
// golden pictures anew.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/replay/files.hpp"

namespace pl::testing {

inline void expectGolden(std::string const& name, FrameBuffer const& page) {
    std::filesystem::path const dir = std::filesystem::path(PL_SOURCE_DIR) / "tests" / "golden";
    std::string const golden = (dir / (name + ".png")).string();
    std::filesystem::path const mismatches = std::filesystem::path(PL_BINARY_DIR) / "golden-mismatches";
    std::string const actual = (mismatches / (name + ".actual.png")).string();
    char const* update = std::getenv("PL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        writePng(golden, page);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; PL_UPDATE_GOLDEN=1 makes it";
    FrameBuffer const expected = readPng(golden);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (expected.at(x, y) != page.at(x, y) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (differing != 0) {
        std::filesystem::create_directories(mismatches);
        writePng(actual, page);
    }
    else std::filesystem::remove(actual);
    EXPECT_EQ(differing, 0) << name << ": first at (" << firstX << ", " << firstY << "); see " << actual;
}

}  // namespace pl::testing
