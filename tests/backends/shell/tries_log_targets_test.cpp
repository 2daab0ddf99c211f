// tries_log_targets_test.cpp -- the window's --log file where its writes
// fail: a file system that fills, a file at its size limit, a device that
// takes nothing, a pipe whose reader goes.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/tries_log_check.hpp"

namespace pl {
namespace {

using namespace testing::tries_log;

// Where the log's writes fail: the try stays in the record, the log says it
// is failing (the window's badge and title), the file keeps whole lines only,
// and the end of the lesson says how many tries are not in the log. Where the
// failure passes, the waiting tries go in, in order, with the next one.
TEST_F(TriesLog, AWriteThatFailsLeavesWholeLinesAndTheTriesWait) {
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
             std::ofstream(tmpfs + "/log.csv") << kTriesCsvHeader << std::string(3900, '#') << "\r\n";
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
                    EXPECT_NE(rows[i].find(",\"200\",\"200\",\"попал\","), std::string::npos) << rows[i];
                EXPECT_NE(rows.back().find(",\"165\",\"165\",\"не попал\","), std::string::npos) << rows.back();
                EXPECT_NE(rows.back().find(",\"3\",\"\",\"\",\"\",\"\"\r"), std::string::npos) << rows.back();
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
}

}  // namespace
}  // namespace pl
