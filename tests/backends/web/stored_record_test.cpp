// The page's stored record of tries: read field by field from text any page
// could have written, merged so that no tab's save drops another's try, and
// kept in memory while the storage refuses it.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "backends/web/stored_record.hpp"

namespace pl::web {
namespace {

// One browser's local storage, shared by the tabs of a test.
struct FakeStorage : RecordStorage {
    // Starts empty, which readStoredRecord takes as a record with no tries rather than as an
    // unreadable one, so a test can begin without seeding it.
    std::string text;
    // While this is set, write() returns false before it touches text, so text stays at the last
    // save that succeeded.
    bool full = false;
    std::string read() override { return text; }
    bool write(std::string const& t) override {
        if (full) return false;
        text = t;
        return true;
    }
};

// The speed has to be the one the typed text gives, since the reader refuses a try whose two
// disagree. Only "200", "..5" (which gives 0) and "1.5" are told apart; other text gets 165, so a
// new typed value needs its own branch here. The speed is worked out before typed is moved from.
TryReport report(std::string typed, bool hit) {
    float const speed = typed == "200" ? 200.0f : typed == "..5" ? 0.0f : typed == "1.5" ? 1.5f : 165.0f;
    return TryReport{std::move(typed), speed, hit, 0};
}

// Joins the typed texts with single blanks in the record's order, so one string comparison checks
// which tries are there and how they are ordered. An empty record gives an empty string.
std::string typedOf(StoredRecord const& r) {
    std::string out;
    for (StoredTry const& t : r.tries) out += (out.empty() ? "" : " ") + t.report.typed;
    return out;
}

// Damage is judged at two levels. A bad try is left out and counted in refused while its
// neighbours stay; a bad frame around the tries (no JSON, no list, a clearing moment that is no
// number) makes the whole record unreadable, with both counts at 0.
TEST(StoredRecord, ReadsEveryFieldAndLeavesOutWhatIsNoTry) {
    // A try of the page as it stored them before ids and clearing moments were kept.
    std::string const good = R"({"number":1,"typed":"200","speed":"200","hit":true,"variant":0,"time":"10:00:00"})";
    struct Case {
        char const* what;
        std::string text;
        std::size_t tries;
        std::size_t refused;
        bool unreadable;
    };
    // Both stored shapes appear: a bare list, and an object with the clearing moment beside the
    // list. Equal tries without ids both count, while a repeated id is refused. The experiment's
    // list runs angle, v0, H, plane speed and, where there is one, the difference: with v0 = 10 at
    // 60 degrees the shell rises under 4 m, far short of H = 1000, so that case has four numbers.
    // The delimiter j is needed where the text itself holds a bracket followed by a quote, which
    // would end a plain raw string.
    Case const cases[] = {
        {"nothing stored", "", 0, 0, false},
        {"the record of an earlier page", "[" + good + "," + good + "]", 2, 0, false},
        {"the number is not read", R"([{"number":"5","typed":"1.5","speed":"1.5","hit":false,"time":"23:59:59"}])", 1, 0,
         false},
        {"typed as a number", R"([{"typed":200,"speed":"200","hit":true,"time":"10:00:00"}])", 0, 1, false},
        {"no outcome", R"([{"typed":"200","speed":"200","time":"10:00:00"}])", 0, 1, false},
        {"the outcome as a word", R"([{"typed":"200","speed":"200","hit":"true","time":"10:00:00"}])", 0, 1, false},
        {"a speed the typed text does not give", R"([{"typed":"200","speed":"51","hit":true,"time":"10:00:00"}])", 0,
         1, false},
        {"a formula typed", R"([{"typed":"=1+","speed":"0","hit":true,"time":"10:00:00"}])", 0, 1, false},
        {"four characters typed", R"([{"typed":"2000","speed":"2000","hit":true,"time":"10:00:00"}])", 0, 1, false},
        {"the variant as a word", R"([{"typed":"200","speed":"200","hit":true,"variant":"7","time":"10:00:00"}])", 0, 1,
         false},
        {"no such variant", R"([{"typed":"200","speed":"200","hit":true,"variant":17,"time":"10:00:00"}])", 0, 1, false},
        {"no such time", R"([{"typed":"200","speed":"200","hit":true,"time":"24:00:00"}])", 0, 1, false},
        {"a formula for a time", R"j([{"typed":"200","speed":"200","hit":true,"time":"=HYPERLINK(1)"}])j", 0, 1, false},
        {"an id with a quote", R"({"cleared":0,"tries":[{"id":"a\"b","at":5,"typed":"200","speed":"200","hit":true,"time":"10:00:00"}]})",
         0, 1, false},
        {"the same try twice",
         R"({"cleared":0,"tries":[{"id":"a","at":5,"typed":"200","speed":"200","hit":true,"time":"10:00:00"},)"
         R"({"id":"a","at":5,"typed":"200","speed":"200","hit":true,"time":"10:00:00"}]})",
         1, 1, false},
        {"a try from before the clearing",
         R"({"cleared":9,"tries":[{"id":"a","at":5,"typed":"200","speed":"200","hit":true,"time":"10:00:00"}]})", 0, 1,
         false},
        {"no list of tries", R"({"cleared":0,"tries":5})", 0, 0, true},
        {"a clearing moment as a word", R"({"cleared":"0","tries":[]})", 0, 0, true},
        {"no JSON", "{", 0, 0, true},
        {"JSON, but no record", "null", 0, 0, true},
        {"text after the record", "[] x", 0, 0, true},
        {"a lone surrogate", R"([{"typed":"\ud800"}])", 0, 0, true},
        {"nested far too deep", std::string(100000, '[') + std::string(100000, ']'), 0, 0, true},
        // a shot of the experiment: "опыт", its numbers in their ranges, the speed its plane's
        {"an experiment's shot", R"([{"typed":"опыт","speed":"200","hit":true,"time":"10:00:00","experiment":[60,400,1000,200,0]}])",
         1, 0, false},
        {"a shell that never reached H", R"([{"typed":"опыт","speed":"5","hit":false,"time":"10:00:00","experiment":[60,10,1000,5]}])",
         1, 0, false},
        {"an angle of 90", R"([{"typed":"опыт","speed":"200","hit":true,"time":"10:00:00","experiment":[90,400,1000,200,0]}])",
         0, 1, false},
        {"a speed that is not its plane's", R"([{"typed":"опыт","speed":"201","hit":true,"time":"10:00:00","experiment":[60,400,1000,200,0]}])",
         0, 1, false},
        {"typed digits with the experiment's numbers", R"([{"typed":"200","speed":"200","hit":true,"time":"10:00:00","experiment":[60,400,1000,200]}])",
         0, 1, false},
        {"the numbers as words", R"([{"typed":"опыт","speed":"200","hit":true,"time":"10:00:00","experiment":["60",400,1000,200]}])",
         0, 1, false},
        // who made it: a name and class as the page keeps them, a date
        {"a named try", R"([{"typed":"200","speed":"200","hit":true,"time":"10:00:00","name":"Аня","class":"9А","date":"2027-01-02"}])",
         1, 0, false},
        {"a name with a line break", R"([{"typed":"200","speed":"200","hit":true,"time":"10:00:00","name":"a\nb"}])", 0, 1, false},
        {"a name with blanks around", R"([{"typed":"200","speed":"200","hit":true,"time":"10:00:00","name":" Аня"}])", 0, 1, false},
        {"a name as a number", R"([{"typed":"200","speed":"200","hit":true,"time":"10:00:00","name":5}])", 0, 1, false},
        {"no such date", R"([{"typed":"200","speed":"200","hit":true,"time":"10:00:00","date":"2.1.2027"}])", 0, 1, false},
        {"a machine's name, which the page never has", R"([{"typed":"200","speed":"200","hit":true,"time":"10:00:00","machine":"x"}])",
         1, 0, false},
    };
    for (Case const& c : cases) {
        // Each text is read on its own, with no storage or tab involved, so what fails here lies
        // in the reader and not in the merging.
        StoredRecord const r = readStoredRecord(c.text);
        EXPECT_EQ(r.tries.size(), c.tries) << c.what;
        EXPECT_EQ(r.refused, c.refused) << c.what;
        EXPECT_EQ(r.unreadable, c.unreadable) << c.what;
    }
}

TEST(StoredRecord, ReadsBackWhatItStored) {
    FakeStorage storage;
    PageRecord page(storage, "tab");
    page.add(report("200", true), 1000, "10:00:00");
    TryReport ahead = report("..5", false);
    // More decimals than the table shows: the CSV below has -603.1, while the stored text must
    // still read back and be written out unchanged.
    ahead.behind = -603.1016;  // the try in metres goes with it
    ahead.mistake = "скорость снаряда v0";
    page.add(ahead, 2000, "10:01:00");
    StoredRecord const back = readStoredRecord(storage.text);
    EXPECT_EQ(back.refused, 0u);
    EXPECT_EQ(typedOf(back), "200 ..5");
    // Writing out what was read must give the same bytes. A field that the reader drops or the
    // writer formats differently shows up here even if no other check names it.
    EXPECT_EQ(storedText(back), storage.text);
    // The first try was given no lag or mistake, so its last two cells are empty rather than 0.
    // The numbers 1 and 2 follow the order of the tries.
    EXPECT_EQ(recordCsv(back), "номер,введено,скорость,итог,время,вариант,имя,класс,дата,машина,отставание (м),ошибка\r\n"
                               "\"1\",\"200\",\"200\",\"попал\",\"10:00:00\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
                               "\"2\",\"..5\",\"0\",\"не попал\",\"10:01:00\",\"\",\"\",\"\",\"\",\"\",\"-603.1\",\"скорость снаряда v0\"\r\n");
    // A try kept before the metres were: its lag unknown, no mistake.
    StoredRecord const old = readStoredRecord(R"([{"typed":"200","speed":"200","hit":true,"time":"10:00:00"}])");
    // An assertion that stops the test, because the next check indexes the first try.
    ASSERT_EQ(old.tries.size(), 1u);
    // NaN stands for an unknown lag. It compares unequal even to itself, so EXPECT_EQ could not
    // check it.
    EXPECT_TRUE(std::isnan(old.tries[0].report.behind));
    // A shot of the experiment comes back with its numbers, as its own columns.
    ExperimentShot const shot{.shellSpeed = 400, .angle = 60, .height = 1000, .planeSpeed = 150, .difference = 150.78};
    // The report's speed repeats the shot's planeSpeed, 150; the reader refuses a shot where the
    // two differ.
    page.add(TryReport{kExperimentTyped, 150.0f, false, 0, shot}, 3000, "10:02:00");
    StoredRecord const lab = readStoredRecord(storage.text);
    EXPECT_EQ(lab.refused, 0u);
    EXPECT_EQ(storedText(lab), storage.text);
    // With true, five columns for the shot stand between the variant and the name.
    std::string const csv = recordCsv(lab, true);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "номер,введено,скорость,итог,время,вариант,угол,v0,H,v,разница м,имя,класс,дата,машина,отставание (м),ошибка");
    // The difference 150.78 is rounded to 150.8. This report sets neither lag nor mistake, so the
    // row ends in empty cells.
    EXPECT_NE(csv.find("\"3\",\"опыт\",\"150\",\"не попал\",\"10:02:00\",\"\",\"60\",\"400\",\"1000\",\"150\",\"150.8\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"),
              std::string::npos) << csv;
    // An ordinary try in the same table leaves the five shot columns empty, so its cells stay
    // under the right headings: twelve empty ones after the time.
    EXPECT_NE(csv.find("\"10:00:00\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"), std::string::npos) << csv;
}

TEST(StoredRecord, TwoTabsKeepEachOthersTriesAndAClearingReachesBoth) {
    FakeStorage storage;
    PageRecord a(storage, "a"), b(storage, "b");
    // Both tabs load while the storage is still empty, so whatever either learns of the other's
    // tries later must come from the storage at the moment it saves.
    a.load();
    b.load();
    a.add(report("200", true), 1000, "10:00:00");
    b.add(report("165", false), 2000, "10:00:01");  // b never heard of a's try
    // This save must take in b's 165, which a has not loaded; writing only a's own two tries would
    // lose it.
    a.add(report("1.5", false), 3000, "10:00:02");
    PageRecord reloaded(storage, "c");
    reloaded.load();
    // The tries stand in the order of their moments, 1000, 2000 and 3000, whichever tab made them.
    EXPECT_EQ(typedOf(reloaded.record()), "200 165 1.5");

    b.clear(4000);                                // b empties the record
    // The clearing moment 4000 must win over a's memory: its tries at 1000 to 3000 go, and only
    // the one at 5000 is kept. A plain union of the two records would bring the cleared tries
    // back.
    a.add(report("..5", false), 5000, "10:00:03");  // a still held the three
    reloaded.load();
    EXPECT_EQ(typedOf(readStoredRecord(storage.text)), "..5");
    EXPECT_EQ(typedOf(reloaded.record()), "..5");
}

// The names typed into one tab stamp every tab's next tries until they are
// changed, and outlast a reload; a name that is no name changes nothing.
TEST(StoredRecord, TheNamesGivenStampTheNextTriesInEveryTab) {
    FakeStorage storage;
    PageRecord a(storage, "a"), b(storage, "b");
    a.add(report("200", true), 1000, "10:00:00", "2027-01-02");
    // The blanks around the name are dropped and the run inside becomes one, so the CSV has "Аня
    // Петрова". An empty string means the name was taken. Its moment, 1500, is after a's first
    // try, which stays unnamed.
    EXPECT_EQ(a.name("  Аня   Петрова ", "9А", 1500), "");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // \x07b would be the one character 0x7B and not a control character before a b. The refused
    // name must not reach b's try at 2000.
    EXPECT_NE(b.name("a\x07" "b", "9Б", 1600), "");
    b.load();
    b.add(report("165", false), 2000, "10:00:01", "2027-01-02");
    EXPECT_EQ(b.name("Пётр", "9А", 2500), "");
    // No load() comes before this, so a has to pick up the name b gave at 2500 from the storage as
    // it adds the try.
    a.add(report("1.5", false), 3000, "10:00:02", "2027-01-02");
    PageRecord reloaded(storage, "c");
    reloaded.load();
    std::string const csv = recordCsv(reloaded.record());
    EXPECT_NE(csv.find("\"10:00:00\",\"\",\"\",\"\",\"2027-01-02\",\"\",\"\",\"\"\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"10:00:01\",\"\",\"Аня Петрова\",\"9А\",\"2027-01-02\",\"\",\"\",\"\"\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"10:00:02\",\"\",\"Пётр\",\"9А\",\"2027-01-02\",\"\",\"\",\"\"\r\n"), std::string::npos) << csv;
    EXPECT_NE(reloaded.panel().find("\"student\":\"Пётр\",\"class\":\"9А\""), std::string::npos) << reloaded.panel();
    // The names and dates must survive reading and writing byte for byte too.
    EXPECT_EQ(storedText(readStoredRecord(storage.text)), storage.text);
}

// A clearing can be undone by the tab that made it: the tries come back in
// their order, before one made since, in the storage too, and the other tab's
// next save keeps them; after that there is nothing more to undo.
TEST(StoredRecord, AClearingIsUndoneInEveryTab) {
    FakeStorage storage;
    PageRecord a(storage, "a"), b(storage, "b");
    a.add(report("200", true), 1000, "10:00:00");
    a.add(report("165", false), 2000, "10:00:01");
    // Now b holds both tries in memory, so the later steps also check that a stale copy does not
    // upset the clearing or its undoing.
    b.load();
    EXPECT_FALSE(a.canUndoClear());
    a.clear(3000);
    b.add(report("..5", false), 4000, "10:00:03");  // b heard of the clearing only now
    EXPECT_TRUE(a.undoClear());
    EXPECT_FALSE(a.undoClear());
    // The restored tries, at 1000 and 2000, come before b's at 4000. That one was made after the
    // clearing and must survive the undo.
    EXPECT_EQ(typedOf(readStoredRecord(storage.text)), "200 165 ..5");
    // Since its last save b has not loaded, and that save followed the clearing; the two restored
    // tries must reach it through the storage.
    b.add(report("1.5", false), 5000, "10:00:04");
    EXPECT_EQ(typedOf(readStoredRecord(storage.text)), "200 165 ..5 1.5");
    EXPECT_EQ(typedOf(b.record()), "200 165 ..5 1.5");
}

TEST(StoredRecord, AFullStorageKeepsTheTryAndSaysSoUntilASaveSucceeds) {
    FakeStorage storage;
    PageRecord page(storage, "tab");
    page.add(report("200", true), 1000, "10:00:00");
    storage.full = true;
    // The write fails here, yet the try must stay in the tab's memory, as the checks on record()
    // and on the stored text show from both sides.
    page.add(report("165", false), 2000, "10:00:01");
    EXPECT_TRUE(page.unsaved());
    EXPECT_NE(page.panel().find("\"unsaved\":true"), std::string::npos);
    EXPECT_EQ(typedOf(page.record()), "200 165");
    EXPECT_EQ(typedOf(readStoredRecord(storage.text)), "200");
    storage.full = false;
    // Once there is room, save() alone writes what was held back; no new try is needed to trigger
    // it.
    EXPECT_TRUE(page.save());
    EXPECT_FALSE(page.unsaved());
    EXPECT_EQ(typedOf(readStoredRecord(storage.text)), "200 165");
}

TEST(StoredRecord, AnUnreadableRecordIsCountedInThePanel) {
    FakeStorage storage;
    // The first entry is refused because typed is a number, not text; the second is good. The list
    // as a whole can still be read.
    storage.text = R"([{"typed":200}, {"typed":"200","speed":"200","hit":true,"time":"10:00:00"}])";
    PageRecord page(storage, "tab");
    page.load();
    std::string const panel = page.panel();
    EXPECT_NE(panel.find("\"refused\":1"), std::string::npos) << panel;
    // The heading counts only the try that was kept; the refused one is neither a hit nor a miss.
    EXPECT_NE(panel.find("\"heading\":\"Попытки: 1, попали 1, не попали 0\""), std::string::npos) << panel;
}

}  // namespace
}  // namespace pl::web
