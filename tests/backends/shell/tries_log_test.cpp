// tries_log_test.cpp -- the window's --log file on every system: what cannot
// be a log, a file whose last line was cut, and several lessons writing one
// file at once (tries_log_targets_test.cpp: where writes fail).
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

}  // namespace
}  // namespace pl
