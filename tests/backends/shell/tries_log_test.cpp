// tries_log_test.cpp -- the window's --log file on every system: what cannot
// be a log, a file whose last line was cut, several lessons writing one
// file at once, and the file's two forms (tries_log_targets_test.cpp: where
// writes fail).
#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "classroom/tries_merge.hpp"
#include "support/tries_log_check.hpp"

namespace pl {
namespace {

using namespace testing::tries_log;

// What cannot be a log is refused when the lesson starts, in one line that
// names it, without waiting: a FIFO that no program reads (which a plain
// open() would wait on for ever), a folder, a file the user may not write.
TEST_F(TriesLog, WhatCannotBeWrittenIsRefusedAtOnce) {
    struct Case {
        std::string path, says;
    };
    std::vector<Case> cases = {{dir.string(), "a folder"}, {path("missing/tries.csv"), "cannot open the log"}};
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    cases.push_back({path("fifo"), "no program reads that FIFO"});
    std::ofstream(path("read-only.csv")) << kTriesCsvHeader;
    ::chmod(path("read-only.csv").c_str(), 0444);
    if (::geteuid() != 0) cases.push_back({path("read-only.csv"), "Permission denied"});
    // Were the FIFO waited on, this would end the test program instead of hanging it.
    ::alarm(20);
#endif
    for (Case const& c : cases) {
        try {
            WindowTries const tries(c.path);
            ADD_FAILURE() << c.path << " was taken as a log";
        } catch (TriesLogError const& error) {
            std::string const said = error.what();
            EXPECT_NE(said.find(c.path), std::string::npos) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            EXPECT_EQ(said.find('\n'), std::string::npos) << said;
        }
    }
#ifndef _WIN32
    ::alarm(0);
#endif
}

// A log whose last line was cut (a crash, a full disk, another program):
// that line is ended before the next try's, which keeps its own line.
TEST_F(TriesLog, ALastLineLeftCutIsEndedBeforeTheNextTry) {
    std::string const cut = std::string(kTriesCsvHeader) +
                            "\"1\",\"200\",\"200\",\"попал\",\"10:00:00\",\"\",\"\",\"\",\"\",\"\",\"0.0\",\"\"\r\n\"2\",\"15";
    std::ofstream(path("cut.csv"), std::ios::binary) << cut;
    {
        WindowTries tries(path("cut.csv"));
        tries.tryMade(kHit);
        tries.tryMade(kMiss);
        EXPECT_EQ(tries.finish(), "");
    }
    std::string const text = contents(path("cut.csv"));
    EXPECT_EQ(text.compare(0, cut.size() + 2, cut + "\r\n"), 0) << text;
    expectWholeLines(text, "\"2\",\"15");
    std::vector<std::string> const rows = rowsOf(text);
    ASSERT_EQ(rows.size(), 5u) << text;
    EXPECT_EQ(rows[3].rfind("\"3\",\"200\",\"200\",\"попал\",", 0), 0u) << rows[3];
    EXPECT_EQ(rows[4].rfind("\"4\",\"165\",\"165\",\"не попал\",", 0), 0u) << rows[4];
}

// Lessons started at once on one new log, and lessons one after another, and
// a record cleared with Shift+F4: one header, and no two tries in the file
// with one number. The window's own record numbers from 1 in each.
TEST_F(TriesLog, LessonsSharingALogNeverNumberTwoTriesAlike) {
    constexpr int kLessons = 8, kTries = 5;
    std::string const log = path("class.csv");
    // All start together; they wait in the latch rather than spin, since a
    // spinning thread can hold up the others' start under an emulator.
    std::latch ready(kLessons);
    std::vector<std::thread> lessons;
    for (int i = 0; i < kLessons; ++i)
        lessons.emplace_back([&] {
            ready.arrive_and_wait();
            WindowTries tries(log);
            for (int t = 0; t < kTries; ++t) tries.tryMade(t % 2 == 0 ? kHit : kMiss);
            EXPECT_EQ(tries.record().entries().back().number, static_cast<std::size_t>(kTries));
        });
    for (std::thread& lesson : lessons) lesson.join();
    {
        WindowTries later(log);
        later.tryMade(kHit);
        later.clearRecord();
        later.tryMade(kMiss);
        EXPECT_EQ(later.record().entries().back().number, 1u);
    }
    std::string const text = contents(log);
    expectWholeLines(text);
    std::vector<std::string> const rows = rowsOf(text);
    EXPECT_EQ(rows.size(), 1u + kLessons * kTries + 2) << text;
    std::set<std::string> numbers;
    for (std::size_t i = 1; i < rows.size(); ++i) numbers.insert(rows[i].substr(0, rows[i].find(',')));
    EXPECT_EQ(numbers.size(), rows.size() - 1) << text;
}

// Two lessons at once on one new log in the spreadsheet form: one header
// after one byte-order mark, every try a line of its own number, and the file
// is, byte for byte, what the replay tool's --merge-tries --for-spreadsheet
// writes of the same tries (the form a spreadsheet opens by a double-click).
TEST_F(TriesLog, TwoLessonsOnOneSpreadsheetLogNeverNumberTwoTriesAlike) {
    constexpr int kTries = 6;
    std::string const log = path("class.csv");
    std::latch ready(2);
    std::vector<std::thread> lessons;
    for (int i = 0; i < 2; ++i)
        lessons.emplace_back([&] {
            ready.arrive_and_wait();
            WindowTries tries(log, false, true);
            EXPECT_TRUE(tries.log().forSpreadsheet());
            for (int t = 0; t < kTries; ++t) tries.tryMade(t % 2 == 0 ? TryReport{"020", 20, false, 0} : TryReport{"1.5", 1.5f, false, 7});
        });
    for (std::thread& lesson : lessons) lesson.join();
    std::string const text = contents(log);
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBFномер;введено;скорость;итог;")) << text;
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 1), std::string::npos) << "a second byte-order mark";
    EXPECT_NE(text.find(";\"=\"\"020\"\"\";\"20\";"), std::string::npos) << "the typed 020 is not kept as text: " << text;
    EXPECT_NE(text.find(";\"=\"\"1.5\"\"\";\"1,5\";"), std::string::npos) << "1.5 is not a decimal comma: " << text;
    TriesTable const table = readTriesTable(text);
    ASSERT_EQ(table.rows.size(), 2u * kTries);
    for (std::size_t r = 0; r < table.rows.size(); ++r) EXPECT_EQ(table.rows[r][0], std::to_string(r + 1)) << text;
    EXPECT_EQ(writeTriesTable(inSpreadsheetForm(mergeTriesTables({table}))), text);
}

// A log that holds tries keeps its own form whichever is asked, with one line
// that says so; an empty one is begun in the form asked.
TEST_F(TriesLog, AFileOfTriesKeepsItsFormAndSaysSoWhenAskedTheOther) {
    struct Case {
        char const* name;
        bool beganForSpreadsheet;  // the file as another lesson began it (none: empty)
        bool empty;
        bool asked;
        bool writtenForSpreadsheet;
        bool notice;
    };
    Case const cases[] = {
        {"plain asked of a plain file", false, false, false, false, false},
        {"spreadsheet asked of a spreadsheet file", true, false, true, true, false},
        {"spreadsheet asked of a plain file", false, false, true, false, true},
        {"plain asked of a spreadsheet file", true, false, false, true, true},
        {"spreadsheet asked of an empty file", false, true, true, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const log = path(std::string(c.name) + ".csv");
        if (c.empty) std::ofstream{log};
        else WindowTries(log, false, c.beganForSpreadsheet).tryMade(kHit);
        WindowTries later(log, false, c.asked);
        later.tryMade(kMiss);
        EXPECT_EQ(later.log().forSpreadsheet(), c.writtenForSpreadsheet);
        EXPECT_EQ(!later.log().formNotice().empty(), c.notice) << later.log().formNotice();
        std::string const text = contents(log);
        TriesTable const table = readTriesTable(text);
        EXPECT_EQ(table.separator, c.writtenForSpreadsheet ? ';' : ',');
        EXPECT_EQ(table.rows.size(), c.empty ? 1u : 2u);
        // One form throughout: every line has the header's separator and none of the other's.
        for (std::string const& row : rowsOf(text))
            EXPECT_EQ(row.find(c.writtenForSpreadsheet ? "\",\"" : "\";\""), std::string::npos) << row;
    }
}

}  // namespace
}  // namespace pl
