// The record of tries: what the short statement tells its listener, the
// record's counts, and the CSV the replay tool writes with --tries.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "platform/printable.hpp"
#include "classroom/tries_record.hpp"
#include "support/files.hpp"
#include "support/replay_run.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;

using testing::replay;
using testing::ReplayRun;

std::string tempPath(std::string const& name) {
    return (fs::temp_directory_path() / ("pl-tries-" + std::to_string(::getpid()) + "-" + name)).string();
}

// Five students in a row: a hit, two odd entries, the bounds of the hit band
// on either side, and a fourth character that is dropped.
constexpr char const* kFiveTries =
    "space down enter 2 0 0 enter esc "
    "down enter . . 5 enter esc "
    "down enter 2 . . enter esc "
    "down enter 1 6 5 enter esc "
    "down enter 1 . 5 enter esc "
    "down enter 2 3 4 5 enter";

TEST(TriesReplay, TheCsvHoldsEveryTryAsTyped) {
    std::string const csv = tempPath("five.csv");
    ReplayRun const run = replay({"--keys", kFiveTries, "--tries", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("wrote " + printable(csv)), std::string::npos);
    EXPECT_EQ(testing::contents(csv),
              "номер,введено,скорость,итог,время,вариант,имя,класс,дата,машина\r\n"
              "\"1\",\"200\",\"200\",\"попал\",\"0:00:05.260\",\"\",\"\",\"\",\"\",\"\"\r\n"
              "\"2\",\"..5\",\"0\",\"не попал\",\"0:00:15.468\",\"\",\"\",\"\",\"\",\"\"\r\n"
              "\"3\",\"2..\",\"2\",\"не попал\",\"0:00:25.678\",\"\",\"\",\"\",\"\",\"\"\r\n"
              "\"4\",\"165\",\"165\",\"не попал\",\"0:00:36.006\",\"\",\"\",\"\",\"\",\"\"\r\n"
              "\"5\",\"1.5\",\"1.5\",\"не попал\",\"0:00:46.215\",\"\",\"\",\"\",\"\",\"\"\r\n"
              "\"6\",\"234\",\"234\",\"попал\",\"0:00:51.373\",\"\",\"\",\"\",\"\",\"\"\r\n");
    fs::remove(csv);
}

// "name:" and "class:" name the tries after them, until the next; the
// program time of every try is as without them.
TEST(TriesReplay, NameTokensStampTheTriesAfterThem) {
    std::string const csv = tempPath("named.csv");
    ReplayRun const run = replay({"--keys",
                                  "class:9А name:Аня space down enter 2 0 0 enter esc "
                                  "name:Пётр__Иванов_ down enter . . 5 enter esc name:=1+2 down enter 2 . . enter",
                                  "--tries", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing::contents(csv),
              "номер,введено,скорость,итог,время,вариант,имя,класс,дата,машина\r\n"
              "\"1\",\"200\",\"200\",\"попал\",\"0:00:05.260\",\"\",\"Аня\",\"9А\",\"\",\"\"\r\n"
              "\"2\",\"..5\",\"0\",\"не попал\",\"0:00:15.468\",\"\",\"Пётр Иванов\",\"9А\",\"\",\"\"\r\n"
              "\"3\",\"2..\",\"2\",\"не попал\",\"0:00:25.678\",\"\",\"'=1+2\",\"9А\",\"\",\"\"\r\n");
    fs::remove(csv);
    // A name of control bytes, or too long, or empty, is refused with one line.
    for (std::string const& bad : {std::string("name:a\x01" "b"), "name:" + std::string(41, 'x'), std::string("class:")}) {
        ReplayRun const refused = replay({"--keys", "space " + bad, "--tries", csv});
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_NE(refused.err.find("bad name"), std::string::npos) << refused.err;
    }
}

// With the experiment the CSV has its five columns: a try of the short
// statement leaves them empty; each shot of the experiment gives its numbers
// and the difference in metres where the shell passed the plane's height (a
// miss at 150 m/s: 50 m/s slower for 3.02 s), empty when it never reached it.
TEST(TriesReplay, TheExperimentsShotsHaveTheirOwnColumns) {
    std::string const csv = tempPath("lab.csv");
    ReplayRun const run = replay({"--lab", "--keys",
                                  "space down enter 2 0 0 enter esc up up enter enter right right right 1 5 0 enter "
                                  "left 9 9 9 9 enter",
                                  "--tries", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing::contents(csv),
              "номер,введено,скорость,итог,время,вариант,угол,v0,H,v,разница м,имя,класс,дата,машина\r\n"
              "\"1\",\"200\",\"200\",\"попал\",\"0:00:05.260\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
              "\"2\",\"опыт\",\"200\",\"попал\",\"0:00:09.855\",\"\",\"60\",\"400\",\"1000\",\"200\",\"0.0\",\"\",\"\",\"\",\"\"\r\n"
              "\"3\",\"опыт\",\"150\",\"не попал\",\"0:00:16.966\",\"\",\"60\",\"400\",\"1000\",\"150\",\"150.8\",\"\",\"\",\"\",\"\"\r\n"
              "\"4\",\"опыт\",\"150\",\"не попал\",\"0:00:24.082\",\"\",\"60\",\"400\",\"9999\",\"150\",\"\",\"\",\"\",\"\",\"\"\r\n");
    fs::remove(csv);
}

// The listener changes nothing the lesson does: the same last page and the
// same program time with and without it.
TEST(TriesReplay, ListeningChangesNoPageAndNoTime) {
    std::string const png[2] = {tempPath("without.png"), tempPath("with.png")};
    std::string const csv = tempPath("listened.csv");
    ReplayRun const without = replay({"--keys", kFiveTries, "--png", png[0]});
    ReplayRun const with = replay({"--keys", kFiveTries, "--png", png[1], "--tries", csv});
    ASSERT_EQ(without.status, 0);
    ASSERT_EQ(with.status, 0);
    EXPECT_EQ(without.out.substr(0, without.out.find('\n')), with.out.substr(0, with.out.find('\n')));
    EXPECT_EQ(testing::contents(png[0]), testing::contents(png[1]));
    for (auto const& path : {png[0], png[1], csv}) fs::remove(path);
}

TEST(TriesReplay, ARunWithoutTriesWritesTheHeaderOnly) {
    std::string const csv = tempPath("none.csv");
    ASSERT_EQ(replay({"--keys", "space enter", "--tries", csv}).status, 0);
    EXPECT_EQ(testing::contents(csv), "номер,введено,скорость,итог,время,вариант,имя,класс,дата,машина\r\n");
    fs::remove(csv);
    ReplayRun const bad = replay({"--keys", "space", "--tries", "/nonexistent-folder/t.csv"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("/nonexistent-folder/t.csv"), std::string::npos);
}

TEST(TriesRecordTest, NumbersCountsAndClears) {
    TriesRecord record;
    record.add({"200", 200.0f, true}, "10:00:00");
    record.add({"...", 0.0f, false}, "10:00:30");
    EXPECT_EQ(record.add({"166", 166.0f, true}, "10:01:00").number, 3u);
    EXPECT_EQ(record.hits(), 2u);
    EXPECT_EQ(record.misses(), 1u);
    record.clear();
    EXPECT_EQ(record.hits() + record.misses(), 0u);
    EXPECT_EQ(record.add({"100", 100.0f, false}, "").number, 1u);
}

// A name from outside is kept trimmed, or refused: control characters, marks
// that reorder the text, bytes that are not UTF-8, more than 40 characters.
TEST(TriesCsv, NamesAreCleanedOrRefused) {
    std::string cyrillic;
    for (int i = 0; i < 40; ++i) cyrillic += "Ж";
    struct {
        std::string given, kept;
    } const names[] = {
        {"  Пётр \t  Иванов ", "Пётр Иванов"}, {"9А", "9А"}, {cyrillic, cyrillic}, {cyrillic + "Ж", ""},
        {"a\x01" "b", ""}, {"a\nb", ""}, {"a\u202Eb", ""}, {"\xFF" "ab", ""}, {"\xD0", ""}, {"   ", ""},
    };
    for (auto const& n : names) EXPECT_EQ(cleanName(n.given), n.kept) << printable(n.given);
    std::string why;
    EXPECT_EQ(cleanName("a\x7F" "b", &why), "");
    EXPECT_FALSE(why.empty());
}

TEST(TriesCsv, FieldsAndSpeeds) {
    struct {
        std::string_view text, field;
    } const fields[] = {
        {"200", "\"200\""},
        {"", "\"\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" padded", "\" padded\""},
        // What a spreadsheet would run as a formula stands as text.
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1", "\"'+1\""},
        {"-1", "\"'-1\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"1=1", "\"1=1\""},
    };
    for (auto const& f : fields) EXPECT_EQ(csvField(f.text), f.field) << f.text;
    struct {
        float speed;
        std::string_view text;
    } const speeds[] = {{200.0f, "200"}, {1.5f, "1.5"}, {0.5f, "0.5"}, {0.05f, "0.05"},
                        {12.0f, "12"},   {0.0f, "0"},   {999.0f, "999"}, {99.9f, "99.9"}};
    for (auto const& s : speeds) EXPECT_EQ(speedText(s.speed), s.text) << s.speed;
    EXPECT_EQ(csvLine({7, {"1,5", 1.0f, true, 3}, "09:05:00", {"Аня", "9А", "2027-01-02", "class-07"}}),
              "\"7\",\"1,5\",\"1\",\"попал\",\"09:05:00\",\"3\",\"Аня\",\"9А\",\"2027-01-02\",\"class-07\"\r\n");
    // A log begun by an earlier version keeps its columns: each field by its name.
    EXPECT_EQ(csvLineIn({2, {"200", 200.0f, true, 0}, "09:05:00", {"Аня", "", "", ""}},
                        headerColumns("\xEF\xBB\xBF\"номер\",итог,имя,нет такого\r\n")),
              "\"2\",\"попал\",\"Аня\",\"\"\r\n");
    EXPECT_EQ(clockText(9, 5, 0), "09:05:00");
    EXPECT_EQ(dateText(2027, 1, 2), "2027-01-02");
}

}  // namespace
}  // namespace pl
