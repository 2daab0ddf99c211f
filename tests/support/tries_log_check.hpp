// tries_log_check.hpp -- what the tests of the --log file share: a folder of
// their own, two tries and the check that a log holds whole lines, numbered.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "backends/shell/tries_log.hpp"
#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace pl::testing::tries_log {

using shell::TriesLogError;
using testing::contents;

// The window's tries as the window keeps them: the classroom's record, with
// the --log file as the recorder that hears each try.
class WindowTries {
public:
    explicit WindowTries(std::string const& path, bool experimentColumns = false, bool forSpreadsheet = false)
        : m_classroom(shell::timeOfDay), m_log(path, experimentColumns, forSpreadsheet) {
        m_classroom.setRecorder(&m_log);
    }
    void tryMade(TryReport const& report) { m_classroom.tryMade(report); }
    TriesRecord const& record() const { return m_classroom.record(); }
    void clearRecord() { m_classroom.clearRecord(); }
    bool logFailing() const { return m_log.logFailing(); }
    std::string finish() { return m_log.finish(); }
    shell::TriesLog const& log() const { return m_log; }

private:
    Classroom m_classroom;
    shell::TriesLog m_log;
};

inline TryReport const kHit{"200", 200, true, 0};
inline TryReport const kMiss{"165", 165, false, 3};

inline std::vector<std::string> rowsOf(std::string const& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
}

// Every line of the log is whole: ended by CR LF, the header or a try of ten
// fields whose number is its line's number; a cut line (as `cut` gives it)
// is the one exception allowed.
inline void expectWholeLines(std::string const& text, std::string const& cut = {}) {
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << text;
    std::vector<std::string> const rows = rowsOf(text);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0] + "\n", kTriesCsvHeader);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (!cut.empty() && rows[i] == cut + "\r") continue;
        EXPECT_EQ(rows[i].back(), '\r') << "line " << i;
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), 11) << rows[i];
        EXPECT_EQ(rows[i].rfind("\"" + std::to_string(i) + "\",", 0), 0u) << "line " << i << ": " << rows[i];
    }
}


class TriesLog : public FolderTest {
protected:
    TriesLog() : FolderTest("pl-log-") {}
};

}  // namespace pl::testing::tries_log
