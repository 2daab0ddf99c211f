// projectile-replay: its arguments, key scripts, outputs and errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/replay/files.hpp"
#include "platform/headless/headless_backend.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;

// The replay tool is exercised mostly in process: replay() calls replayMain with string streams
// and hands back its status and both outputs, and the tests then inspect those and the files
// written. Each fixture test works in a temporary folder of its own. The key script parser is also
// tested alone, and the last test launches the built program through the shell.
struct ReplayRun {
    int status;
    std::string out, err;
};

// The arguments start with the first option, without a program name. Output and errors are kept
// apart so that a test can demand an empty output when a run fails.
ReplayRun replay(std::vector<std::string> args) {
    std::ostringstream out, err;
    int const status = replayMain(args, out, err);
    return {status, out.str(), err.str()};
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("pl-replay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a killed run may have left this folder behind. Removing a
        // path that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(std::string const& name) const { return (dir / name).string(); }
    fs::path dir;
};

// The size is asserted first because the lines below index up to 21. F1 to F10 run on from 59, so
// F10 is 59 + 9 = 68, but F12 is 134 and lies outside that run.
TEST(KeyScript, NamesEveryKeyAndSnapshot) {
    auto const tokens = parseKeyScript("space enter esc up down left right backspace tab home end pgup pgdn ins del f1 f10 f12 2 . a @page");
    ASSERT_EQ(tokens.size(), 22u);
    EXPECT_EQ(std::get<KeyCode>(tokens[0]), KeyCode::character(32));
    EXPECT_EQ(std::get<KeyCode>(tokens[3]), KeyCode::extended(72));
    EXPECT_EQ(std::get<KeyCode>(tokens[15]), KeyCode::extended(59));
    EXPECT_EQ(std::get<KeyCode>(tokens[16]), KeyCode::extended(68));
    EXPECT_EQ(std::get<KeyCode>(tokens[17]), KeyCode::extended(134));
    EXPECT_EQ(std::get<KeyCode>(tokens[19]), KeyCode::character('.'));
    EXPECT_EQ(std::get<SnapshotToken>(tokens[21]).name, "page");
    // f0 and f13 sit just outside the valid range. Snapshot names become file names, as @title
    // becomes title.png, so a slash in one is refused.
    for (char const* bad : {"spacebar", "f0", "f13", "ab", "@../x", "@a/b", "é"})
        EXPECT_THROW(parseKeyScript(bad), std::invalid_argument) << bad;
}

// The snapshot is the script's last token, so no key comes between it and the stop, and both
// pictures must hold the same pixels.
TEST_F(ReplayTest, WritesTheLastPageAndSaysWhyItStopped) {
    ReplayRun const r = replay({"--keys", "@title", "--snap-dir", dir.string(), "--png", path("last.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.out.rfind("program waits for a key after ", 0), 0u) << r.out;
    FrameBuffer const title = readPng(path("title.png"));
    FrameBuffer const last = readPng(path("last.png"));
    EXPECT_EQ(title.pixels, last.pixels);
    EXPECT_EQ(last.at(0, 0), 9);  // the title picture's sky
}

// The fixed offsets follow the PNG layout: 8 bytes of signature, 8 of chunk length and type, then
// width and height of 4 each, which puts the bit depth at 24. The header chunk ends at byte 33.
TEST_F(ReplayTest, APngIsIndexedWithTheSixteenColoursAsItsPalette) {
    ASSERT_EQ(replay({"--png", path("p.png")}).status, 0);
    std::ifstream in(path("p.png"), std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 8);  // bit depth
    EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 3);  // colour type: palette
    auto const plte = bytes.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    // The chunk's length is the four big-endian bytes before its name, and 48 fits in the last of
    // them.
    EXPECT_EQ(static_cast<unsigned char>(bytes[plte - 1]), 48);  // 16 colours of 3 bytes
    EXPECT_EQ(static_cast<unsigned char>(bytes[plte + 4 + 9 * 3 + 2]), 255);  // colour 9: (85, 85, 255)
}

TEST_F(ReplayTest, BadArgumentsKeysAndFilesGiveOneLineAndStatusTwo) {
    struct Case { std::vector<std::string> args; char const* says; };
    Case const cases[] = {
        {{"--bogus"}, "unknown argument"},
        {{"--keys"}, "needs a value"},
        {{"--keys", "space jump"}, "unknown key 'jump'"},
        {{"--type-ahead", "--keys", "space @x"}, "--type-ahead"},
        {{"--png", "/nonexistent-dir/x.png"}, "cannot write /nonexistent-dir/x.png"},
        {{"--keys", "@x", "--snap-dir", "/nonexistent-dir"}, "cannot write /nonexistent-dir/x.png"},
    };
    for (Case const& c : cases) {
        ReplayRun const r = replay(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(ReplayTest, AFileThatCannotBeWrittenLeavesNoHalfWrittenFile) {
    fs::create_directories(dir / "taken.png");  // a folder where the file should go
    ReplayRun const r = replay({"--png", path("taken.png"), "--tones", path("t.txt")});
    EXPECT_EQ(r.status, 2);
    // Output in progress would show up here under the extension .part; only the folder's own
    // entries are looked at.
    for (auto const& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension() != ".part", true) << entry.path();
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
}

TEST_F(ReplayTest, TheToolRunsAsAProgram) {
    // The single quotes keep the two keys together as one argument when the shell splits the
    // command.
    std::string const command = std::string(PL_REPLAY) + " --keys 'x y' --wav " + path("s.wav") + " > " + path("out.txt");
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream out(path("out.txt"));
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line.rfind("program waits for a key after ", 0), 0u) << line;
    // A plain PCM WAV header takes 44 bytes, so this holds even for a file without samples.
    EXPECT_GE(fs::file_size(path("s.wav")), 44u);
    // Only non-zero is checked, since how std::system encodes the exit status depends on the
    // platform.
    EXPECT_NE(std::system((std::string(PL_REPLAY) + " --nonsense 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace pl
