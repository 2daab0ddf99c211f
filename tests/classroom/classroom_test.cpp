// The classroom that every back end forwards to: the record it keeps and what
// it tells, "Ещё попытка" among the on-screen keys, the one CSV of the window's
// log, the page's download and the replay's --tries. No window, no browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "backends/shell/tries_log.hpp"
#include "backends/web/stored_record.hpp"
#include "classroom/classroom.hpp"
#include "platform/platform.hpp"
#include "support/files.hpp"
#include "support/replay_run.hpp"
#include "support/temp_folder.hpp"
#include "support/spelled.hpp"

namespace pl {
namespace {

using testing::spelled;

struct Heard : TryRecorder {
    std::vector<std::string> lines;
    void recorded(TryEntry const& entry) override { lines.push_back(csvLine(entry)); }
};

TEST(Classroom, RecordsEachTryStampedByItsClockAndTellsTheRecorder) {
    int ticks = 0;
    Classroom classroom([&] { return "t" + std::to_string(++ticks); });
    Heard heard;
    classroom.setRecorder(&heard);
    classroom.restore({"165", 165.0f, false}, "09:00:00");  // kept from before: told to nobody
    classroom.tryMade({"200", 200.0f, true});
    classroom.tryMade({"1.5", 1.5f, false, 7});
    std::vector<TryEntry> const& entries = classroom.record().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].time, "09:00:00");
    EXPECT_EQ(entries[1].number, 2u);
    EXPECT_EQ(entries[1].time, "t1");
    EXPECT_EQ(entries[2].time, "t2");
    EXPECT_EQ(entries[2].report.variant, 7);
    // The recorder hears the tries made, not the one put back.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{csvLine(entries[1]), csvLine(entries[2])}));
    EXPECT_EQ(classroom.csv(), std::string(kTriesCsvHeader) + csvLine(entries[0]) + heard.lines[0] + heard.lines[1]);
    EXPECT_EQ(classroom.panel(20).front(), U"Попытки: 3, попали 1, не попали 2");
    classroom.clearRecord();
    EXPECT_EQ(classroom.csv(), kTriesCsvHeader);
    classroom.tryMade({"200", 200.0f, true});
    EXPECT_EQ(classroom.record().entries().back().number, 1u);
}

// Cleared tries are kept aside: brought back before the tries made since,
// each with its own time and name, the record numbered 1, 2, ... again; a
// second clearing keeps both clearings' tries; the recorder hears nothing of it.
TEST(Classroom, ClearedTriesComeBackBeforeThoseMadeSince) {
    int ticks = 0;
    Classroom classroom([&] { return "t" + std::to_string(++ticks); });
    Heard heard;
    classroom.setRecorder(&heard);
    EXPECT_FALSE(classroom.restoreCleared()) << "nothing was cleared";
    classroom.setStamp({"Аня", "", "", ""});
    classroom.tryMade({"200", 200.0f, true});
    classroom.clearRecord();
    classroom.setStamp({"Борис", "", "", ""});
    classroom.tryMade({"165", 165.0f, false});
    classroom.clearRecord();
    classroom.tryMade({"1.5", 1.5f, false});
    ASSERT_TRUE(classroom.canRestoreCleared());
    ASSERT_TRUE(classroom.restoreCleared());
    EXPECT_FALSE(classroom.canRestoreCleared());
    EXPECT_FALSE(classroom.restoreCleared()) << "brought back twice";
    std::vector<std::string> got;
    for (TryEntry const& e : classroom.record().entries())
        got.push_back(std::to_string(e.number) + " " + e.report.typed + " " + e.time + " " + e.stamp.name);
    EXPECT_EQ(got, (std::vector<std::string>{"1 200 t1 Аня", "2 165 t2 Борис", "3 1.5 t3 Борис"}));
    EXPECT_EQ(heard.lines.size(), 3u) << "the recorder heard the restoring";
}

// "Ещё попытка" stands among the keys only at a try's end, and acts once.
TEST(Classroom, TheNextTryIsAKeyAtATrysEndOnly) {
    Classroom classroom;
    WaitHint const end = WaitHint::screenEnd();
    classroom.observe(end);
    EXPECT_EQ(classroom.screenKeys(end), std::vector<ScreenKey>{ScreenKey::toMenu}) << "a screen's end with no try";
    EXPECT_EQ(spelled(classroom.pressScreenKey(end, ScreenKey::nextTry)), "");

    classroom.observe(WaitHint::busy());
    classroom.tryMade({"200", 200.0f, true});
    classroom.observe(end);
    EXPECT_EQ(classroom.screenKeys(end), (std::vector<ScreenKey>{ScreenKey::toMenu, ScreenKey::nextTry}));
    EXPECT_TRUE(classroom.screenKeyActive(end, ScreenKey::nextTry));
    EXPECT_EQ(classroom.offer(end).keys.back(), (OfferedKey{ScreenKey::nextTry, true}));
    EXPECT_EQ(screenKeyLabel(ScreenKey::nextTry), "Ещё попытка");
    EXPECT_EQ(spelled(classroom.pressScreenKey(end, ScreenKey::nextTry)), "esc down enter");
    EXPECT_EQ(spelled(classroom.takeNextTry()), "") << "the command acts once per try";
    EXPECT_EQ(classroom.screenKeys(end), std::vector<ScreenKey>{ScreenKey::toMenu});
    // Other keys and taps are the tap rule's.
    EXPECT_EQ(spelled(classroom.pressScreenKey(end, ScreenKey::toMenu)), "esc");
    EXPECT_EQ(spelled(classroom.tapPage(WaitHint::menu(1), PageTap{300, 120})), "down enter");
}

// The CSV's fields without the time, which each back end takes from its own clock.
std::vector<std::string> withoutTimes(std::string const& csv) {
    std::vector<std::string> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.size() >= 5) fields[4] = "TIME";
        std::string joined;
        for (std::string const& f : fields) joined += (joined.empty() ? "" : ",") + f;
        lines.push_back(joined);
    }
    return lines;
}

// Three tries, one in a variant of the lesson.
constexpr char const* kThreeTries = "space down enter 2 0 0 enter esc down enter . . 5 enter esc "
                                    "down enter 1 6 5 enter";

// The page's storage, in memory.
struct MemoryStorage : web::RecordStorage {
    std::string text;
    std::string read() override { return text; }
    bool write(std::string const& t) override {
        text = t;
        return true;
    }
};

// The page's record hears what the classroom records, as the web back end has it.
struct PageHalf : TryRecorder {
    MemoryStorage storage;
    web::PageRecord record{storage, "tab"};
    std::int64_t at = 0;
    void recorded(TryEntry const& entry) override { record.add(entry.report, ++at, entry.time); }
};

// The window's --log (the classroom's recorder, a file), the page's download
// (its stored record's CSV) and the replay's --tries hold the same lines.
TEST(Classroom, TheLogTheDownloadAndTheReplayHoldTheSameLines) {
    testing::TempFolder const folder("pl-classroom-");
    std::string const log = folder.path("log.csv");
    std::string const tries = folder.path("tries.csv");

    Classroom classroom([] { return std::string("14:05:09"); });
    PageHalf page;
    struct Both : TryRecorder {
        TryRecorder* a;
        TryRecorder* b;
        Both(TryRecorder* first, TryRecorder* second) : a(first), b(second) {}
        void recorded(TryEntry const& entry) override {
            a->recorded(entry);
            b->recorded(entry);
        }
    };
    {
        shell::TriesLog file(log);
        Both both(&file, &page);
        classroom.setRecorder(&both);
        HeadlessBackend backend(parseKeyScript(kThreeTries));
        LessonSettings settings;
        settings.variant = 7;
        Platform p(backend, settings);
        p.machine().setTryListener(&classroom);
        try {
            runProgram(p);
        } catch (ProgramStop const&) {
        }
        classroom.setRecorder(nullptr);
    }
    ASSERT_EQ(classroom.record().entries().size(), 3u);
    testing::ReplayRun const run = testing::replay({"--keys", kThreeTries, "--variant", "7", "--tries", tries});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::string> const replayed = withoutTimes(testing::contents(tries));
    ASSERT_EQ(replayed.size(), 4u);  // the header and three tries
    EXPECT_EQ(withoutTimes(testing::contents(log)), replayed);
    EXPECT_EQ(withoutTimes(classroom.csv()), replayed);
    EXPECT_EQ(withoutTimes(web::recordCsv(page.record.record())), replayed);
}

}  // namespace
}  // namespace pl
