// output_file_windows_test.cpp -- the file writer on Windows: new and replaced
// files by way of a temporary file, refusals (read-only, missing folder, a
// folder, a name that is not UTF-8), devices written straight through, names
// that differ only in case, files held open by another program, and Cyrillic
// names in Cyrillic folders, through the writer and through the replay tool.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/output/output_file.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;

fs::path u8(std::string const& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
std::string utf8(fs::path const& path) {
    std::u8string const text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string read(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void put(fs::path const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class WindowsOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // A Cyrillic folder, so that every case also shows that such names work.
        dir = fs::temp_directory_path() / u8("pl-вывод-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        for (auto const& entry : fs::directory_iterator(dir))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(dir);
    }
    std::string path(std::string const& name) const { return utf8(dir / u8(name)); }
    // What the folder holds besides `expected`: a temporary file left behind.
    std::vector<std::string> others(std::vector<std::string> const& expected) const {
        std::vector<std::string> found;
        for (auto const& entry : fs::directory_iterator(dir)) {
            std::string const name = utf8(entry.path().filename());
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) found.push_back(name);
        }
        return found;
    }
    fs::path dir;
};

TEST_F(WindowsOutput, NewAndReplacedFilesAppearWholeAndLeaveNothingBehind) {
    std::string const name = path("снаряд.png");
    writeWholeFile(name, "first", 5);
    EXPECT_EQ(read(u8(name)), "first");
    EXPECT_EQ(checkOutput(name).kind, OutputTarget::Kind::replaceFile);

    {
        OutputFile file(name);
        file.write("second version");
        // Until it is committed the old file stands; the new one is a temporary beside it.
        EXPECT_EQ(read(u8(name)), "first");
        EXPECT_EQ(others({"снаряд.png"}).size(), 1u);
        file.commit();
    }
    EXPECT_EQ(read(u8(name)), "second version");
    EXPECT_TRUE(others({"снаряд.png"}).empty());

    // Given up without a commit: the old file stays and the temporary goes.
    {
        OutputFile file(name);
        file.write("never");
    }
    EXPECT_EQ(read(u8(name)), "second version");
    EXPECT_TRUE(others({"снаряд.png"}).empty());
}

TEST_F(WindowsOutput, WritingOverAHeaderLeavesLaterWritesAtTheEnd) {
    // The WAV writer's way: a header written first and filled in at the end.
    std::string const name = path("звук.wav");
    OutputFile file(name);
    ASSERT_TRUE(file.seekable());
    file.write("HEADER--");
    file.write(std::string(100000, 'x'));  // past the writer's buffer
    file.writeAt(6, "42", 2);
    file.write("END");
    file.commit();
    std::string const written = read(u8(name));
    ASSERT_EQ(written.size(), 8u + 100000u + 3u);
    EXPECT_EQ(written.substr(0, 8), "HEADER42");
    EXPECT_EQ(written.substr(written.size() - 3), "END");
}

TEST_F(WindowsOutput, TargetsThatCannotBeWrittenAreRefusedWithTheirReason) {
    put(dir / u8("только-чтение.png"), "kept");
    ::SetFileAttributesW((dir / u8("только-чтение.png")).c_str(), FILE_ATTRIBUTE_READONLY);
    fs::create_directories(dir / u8("папка"));
    struct Case {
        std::string target;
        std::string reason;  // a part of the message
    } const cases[] = {
        {path("только-чтение.png"), "read-only"},
        {path("нет-такой-папки") + "\\a.png", "does not exist"},
        {path("папка"), "it is a folder"},
        {utf8(dir) + "\\bad-\xff.png", "not UTF-8"},
        {"", "empty"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.target);
        try {
            OutputFile file(c.target);
            ADD_FAILURE() << "not refused";
        } catch (OutputError const& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(read(dir / u8("только-чтение.png")), "kept");
    EXPECT_TRUE(others({"только-чтение.png", "папка"}).empty());
}

TEST_F(WindowsOutput, AFileHeldOpenByAnotherProgramIsLeftAsItWas) {
    std::string const name = path("открыт.gif");
    put(u8(name), "old");
    // As an image viewer holds it: open, without leave to delete or rename it.
    HANDLE const viewer = ::CreateFileW(u8(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    EXPECT_THROW(writeWholeFile(name, "new", 3), OutputError);
    ::CloseHandle(viewer);
    EXPECT_EQ(read(u8(name)), "old");
    EXPECT_TRUE(others({"открыт.gif"}).empty());
}

TEST_F(WindowsOutput, DevicesAreWrittenStraightThroughAndNamesDifferingInCaseAreOneFile) {
    for (std::string const device : {"NUL", "nul", "/dev/null", "NUL.png"}) {
        SCOPED_TRACE(device);
        OutputTarget const target = checkOutput(device);
        EXPECT_EQ(target.kind, OutputTarget::Kind::straightThrough);
        EXPECT_TRUE(target.identity.empty());  // any number of outputs may share it
        EXPECT_NO_THROW(writeWholeFile(device, "gone", 4));
    }
    EXPECT_EQ(checkOutput("/dev/stdout").kind, OutputTarget::Kind::ownDescriptor);
    EXPECT_EQ(checkOutput("/dev/stdout").identity, checkOutput("/dev/stdout").identity);

    // A new file and an existing one, each named twice.
    EXPECT_EQ(checkOutput(path("Кадр.png")).identity, checkOutput(path("кадр.PNG")).identity);
    put(dir / u8("Есть.wav"), "x");
    EXPECT_EQ(checkOutput(path("Есть.wav")).identity, checkOutput(path("есть.WAV")).identity);
    EXPECT_NE(checkOutput(path("Есть.wav")).identity, checkOutput(path("Кадр.png")).identity);
}

TEST_F(WindowsOutput, TheReplayToolTakesCyrillicNamesForScriptSnapshotsAndSound) {
    put(dir / u8("сценарий.txt"), "space @menu enter");
    std::ostringstream out, err;
    int const status = replayMain({"--keys-file", path("сценарий.txt"), "--snap-dir", path("кадры"),
                                   "--wav", path("мелодия.wav")},
                                  out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_GT(fs::file_size(dir / u8("кадры") / "menu.png"), 1000u);
    EXPECT_GT(fs::file_size(dir / u8("мелодия.wav")), 44u);
}

}  // namespace
}  // namespace pl
