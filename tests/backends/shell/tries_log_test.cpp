// tries_log_test.cpp -- the window's --log file against the places a log can
// be pointed at: a file system that fills, a device that takes nothing, a FIFO
// without a reader, a pipe whose reader goes, a file whose last line was cut,
// and several lessons writing one file at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "backends/shell/tries_log.hpp"
#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace pl {
namespace {

using shell::TriesLogError;
using shell::WindowTries;
using testing::contents;

TryReport const kHit{"200", 200, true, 0};
TryReport const kMiss{"165", 165, false, 3};

std::vector<std::string> rowsOf(std::string const& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
}

// Every line of the log is whole: ended by CR LF, the header or a try of six
// fields whose number is its line's number; a cut line (as `cut` gives it)
// is the one exception allowed.
void expectWholeLines(std::string const& text, std::string const& cut = {}) {
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << text;
    std::vector<std::string> const rows = rowsOf(text);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0] + "\n", kTriesCsvHeader);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (!cut.empty() && rows[i] == cut + "\r") continue;
        EXPECT_EQ(rows[i].back(), '\r') << "line " << i;
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), 5) << rows[i];
        EXPECT_EQ(rows[i].rfind(std::to_string(i) + ",", 0), 0u) << "line " << i << ": " << rows[i];
    }
}

class TriesLog : public testing::FolderTest {
protected:
    TriesLog() : FolderTest("pl-log-") {}
};

// Where the log's writes fail: the try stays in the record, the log says it
// is failing (the window's badge and title), the file keeps whole lines only,
// and the end of the lesson says how many tries are not in the log. Where the
// failure passes, the waiting tries go in, in order, with the next one.
TEST_F(TriesLog, AWriteThatFailsLeavesWholeLinesAndTheTriesWait) {
#ifdef _WIN32
    GTEST_SKIP() << "the targets are POSIX ones";
#else
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    struct Target {
        char const* name;
        std::function<std::string()> make;  // the path; empty: not possible here
        char const* why;                     // in finish()'s line
        std::function<void()> mend;          // makes writing possible again, if it can be
        std::function<void()> opened;        // what happens once the log is open
    };
    int pipeEnds[2] = {-1, -1};
    struct rlimit unlimited {};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    std::string const tmpfs = path("small");
    bool mounted = false;
    Target const targets[] = {
        {"a device that takes nothing", [] { return std::string("/dev/full"); }, "No space left on device", nullptr, nullptr},
        {"a pipe whose reader goes",
         [&] {
             EXPECT_EQ(::pipe(pipeEnds), 0);
             return "/dev/fd/" + std::to_string(pipeEnds[1]);
         },
         "the program reading it has gone", nullptr, [&] { ::close(pipeEnds[0]); }},
        {"a file at its size limit",
         [&] {
             std::ofstream(path("limited.csv")) << kTriesCsvHeader;
             struct rlimit const limit {kTriesCsvHeader.size() + 60, unlimited.rlim_max};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             return path("limited.csv");
         },
         "File too large", [&] { ::setrlimit(RLIMIT_FSIZE, &unlimited); }, nullptr},
        {"a full file system (a tmpfs of 8 KiB)",
         [&]() -> std::string {
             ::mkdir(tmpfs.c_str(), 0700);
             mounted = ::geteuid() == 0 && ::mount("tmpfs", tmpfs.c_str(), "tmpfs", 0, "size=8k") == 0;
             if (!mounted) return {};
             // One of its two pages for the log, the other filled.
             std::ofstream(tmpfs + "/filler") << std::string(4096, 'x');
             std::ofstream(tmpfs + "/log.csv") << kTriesCsvHeader << std::string(4000, '#') << "\r\n";
             return tmpfs + "/log.csv";
         },
         "No space left on device", [&] { std::remove((tmpfs + "/filler").c_str()); }, nullptr},
    };
    for (Target const& target : targets) {
        SCOPED_TRACE(target.name);
        std::string const file = target.make();
        if (file.empty()) {
            std::printf("(left out: %s needs root's mount)\n", target.name);
            continue;
        }
        std::string const before = file.rfind("/dev/", 0) == 0 ? std::string() : contents(file);
        {
            WindowTries tries(file);
            EXPECT_FALSE(tries.logFailing());
            if (target.opened) target.opened();
            for (int i = 0; i < 4; ++i) tries.tryMade(kHit);
            EXPECT_TRUE(tries.logFailing());
            EXPECT_EQ(tries.record().entries().size(), 4u) << "the record keeps every try";
            if (!before.empty()) {
                std::string const now = contents(file);
                EXPECT_EQ(now.compare(0, before.size(), before), 0) << "what was there stays";
                EXPECT_EQ(now.back(), '\n') << "no half line: " << now.substr(before.size());
            }
            if (target.mend) {
                target.mend();
                tries.tryMade(kMiss);
                EXPECT_FALSE(tries.logFailing());
                EXPECT_EQ(tries.finish(), "");
                std::vector<std::string> const rows = rowsOf(contents(file));
                ASSERT_GE(rows.size(), 5u);
                for (std::size_t i = rows.size() - 5; i < rows.size() - 1; ++i)
                    EXPECT_NE(rows[i].find(",200,200,попал,"), std::string::npos) << rows[i];
                EXPECT_NE(rows.back().find(",165,165,не попал,"), std::string::npos) << rows.back();
                EXPECT_EQ(rows.back().substr(rows.back().size() - 3), ",3\r");
            } else {
                std::string const said = tries.finish();
                EXPECT_EQ(said.rfind("4 tries are not in the log " + file + ": ", 0), 0u) << said;
                EXPECT_NE(said.find(target.why), std::string::npos) << said;
            }
        }
        if (mounted) ::umount(tmpfs.c_str());
        mounted = false;
    }
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
#endif
}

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
    std::string const cut = std::string(kTriesCsvHeader) + "1,200,200,попал,10:00:00,\r\n2,15";
    std::ofstream(path("cut.csv"), std::ios::binary) << cut;
    {
        WindowTries tries(path("cut.csv"));
        tries.tryMade(kHit);
        tries.tryMade(kMiss);
        EXPECT_EQ(tries.finish(), "");
    }
    std::string const text = contents(path("cut.csv"));
    EXPECT_EQ(text.compare(0, cut.size() + 2, cut + "\r\n"), 0) << text;
    expectWholeLines(text, "2,15");
    std::vector<std::string> const rows = rowsOf(text);
    ASSERT_EQ(rows.size(), 5u) << text;
    EXPECT_EQ(rows[3].rfind("3,200,200,попал,", 0), 0u) << rows[3];
    EXPECT_EQ(rows[4].rfind("4,165,165,не попал,", 0), 0u) << rows[4];
}

// Lessons started at once on one new log, and lessons one after another, and
// a record cleared with Shift+F4: one header, and no two tries in the file
// with one number. The window's own record numbers from 1 in each.
TEST_F(TriesLog, LessonsSharingALogNeverNumberTwoTriesAlike) {
    constexpr int kLessons = 8, kTries = 5;
    std::string const log = path("class.csv");
    std::atomic<int> ready{0};
    std::vector<std::thread> lessons;
    for (int i = 0; i < kLessons; ++i)
        lessons.emplace_back([&] {
            ++ready;
            while (ready < kLessons) std::this_thread::yield();
            WindowTries tries(log);
            for (int t = 0; t < kTries; ++t) tries.tryMade(t % 2 == 0 ? kHit : kMiss);
            EXPECT_EQ(tries.record().entries().back().number, static_cast<std::size_t>(kTries));
        });
    for (std::thread& lesson : lessons) lesson.join();
    {
        WindowTries later(log);
        later.tryMade(kHit);
        later.record().clear();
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
