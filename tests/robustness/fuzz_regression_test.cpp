// fuzz_regression_test.cpp -- the fuzz targets' checks in every build: the
// stored seeds and past faults (fuzz/corpus/, fuzz/regressions/), and a fixed
// run of pseudo-random inputs, through the same decoding the fuzzers use.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/csv_check.hpp"
#include "fuzz/drawing_check.hpp"
#include "fuzz/music_check.hpp"
#include "fuzz/options_check.hpp"
#include "fuzz/page_check.hpp"
#include "fuzz/program_check.hpp"
#include "fuzz/script_check.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;

std::string check(std::string const& target, std::vector<std::uint8_t> const& input) {
    std::string_view const text(reinterpret_cast<char const*>(input.data()), input.size());
    if (target == "music") return fuzz::checkTunes(text);
    if (target == "script") return fuzz::checkKeyScript(text);
    if (target == "options") return fuzz::checkOptions(text);
    if (target == "csv") return fuzz::checkCsvLine(input.data(), input.size());
    if (target == "address") return fuzz::checkAddress(text);
    if (target == "stored_record") return fuzz::checkStoredRecord(text);
    if (target == "drawing") {
        fuzz::FuzzInput in(input.data(), input.size());
        return fuzz::checkDrawingCalls(in);
    }
    return fuzz::checkProgramRun(input.data(), input.size());
}

std::vector<fs::path> storedInputs(std::string const& target) {
    std::vector<fs::path> files;
    for (char const* folder : {"corpus", "regressions"}) {
        fs::path const dir = fs::path(PL_SOURCE_DIR) / "fuzz" / folder / target;
        if (!fs::is_directory(dir)) continue;
        for (auto const& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

class StoredFuzzInputs : public ::testing::TestWithParam<std::string> {};

TEST_P(StoredFuzzInputs, PassEveryCheck) {
    auto const files = storedInputs(GetParam());
    EXPECT_FALSE(files.empty()) << "no seeds for " << GetParam();
    for (fs::path const& file : files) {
        std::ifstream stream(file, std::ios::binary);
        std::vector<std::uint8_t> const input{std::istreambuf_iterator<char>(stream), {}};
        EXPECT_EQ(check(GetParam(), input), "") << file;
    }
}

// A fixed run of inputs from a seeded generator, so that builds without clang
// (and the sanitizer build) run the checks on more than the seeds.
TEST_P(StoredFuzzInputs, FixedPseudoRandomInputsPassEveryCheck) {
    std::string const target = GetParam();
    int const count = target == "program" ? 150 : 1500;
    std::size_t const longest = target == "program" ? 60 : 400;
    std::mt19937 random(20240611);
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> input(random() % longest);
        for (auto& b : input) b = static_cast<std::uint8_t>(random());
        if (target == "music")  // mostly the notation's own letters, digits and signs
            for (auto& b : input)
                if (b < 192) b = static_cast<std::uint8_t>("ABCDEFGLMNOPTSBF<>+-#.0123456789 |\n"[b % 35]);
        if (target == "script")  // mostly the words and signs of tokens
            for (auto& b : input)
                if (b < 224) b = static_cast<std::uint8_t>("tap:@record+stop.,0123456789 enxtupdwhc \n"[b % 41]);
        if (target == "address")  // mostly the words and signs of an address
            for (auto& b : input)
                if (b < 192) b = static_cast<std::uint8_t>("variant=story&model=neutral%1234567890+?"[b % 40]);
        if (target == "stored_record")  // mostly the record's own signs and words
            for (auto& b : input)
                if (b < 192) b = static_cast<std::uint8_t>("{}[]:,\"\\ typedspeedhittimeid01259.:truefalse"[b % 44]);
        std::string const fault = check(target, input);
        ASSERT_EQ(fault, "") << "input " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, StoredFuzzInputs,
                         ::testing::Values("music", "drawing", "program", "script", "options", "csv", "address", "stored_record"),
                         [](auto const& info) { return info.param; });

}  // namespace
}  // namespace pl
