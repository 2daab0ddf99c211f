// Records of tries from several machines made one: by the columns' names, each
// try once, in the order of time; in either form a spreadsheet or a tool reads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "classroom/tries_merge.hpp"
#include "support/replay_run.hpp"
#include "support/temp_folder.hpp"

namespace pl {
namespace {

// Two window logs of one lab and a page's download that overlaps the second.
std::string const kWindowA =
    "номер,введено,скорость,итог,время,вариант\r\n"
    "1,150,150,не попал,10:02:11,\r\n"
    "2,200,200,попал,10:04:30,\r\n";
std::string const kWindowB =
    "номер,введено,скорость,итог,время,вариант\r\n"
    "1,346,346,не попал,10:03:05,7\r\n"
    "2,\"1,5\",1.5,не попал,10:05:00,7\r\n";
std::string const kDownloadB =  // the same two tries and one more, LF alone
    "номер,введено,скорость,итог,время,вариант\n"
    "1,346,346,не попал,10:03:05,7\n"
    "2,\"1,5\",1.5,не попал,10:05:00,7\n"
    "3,180,180,попал,10:06:40,7\n";

TEST(TriesMerge, EveryTryOnceInTheOrderOfTime) {
    TriesTable const merged = mergeTriesTables(
        {readTriesTable(kWindowA), readTriesTable(kWindowB), readTriesTable(kDownloadB)});
    EXPECT_EQ(writeTriesTable(merged),
              "номер,введено,скорость,итог,время,вариант\r\n"
              R"("1","150","150","не попал","10:02:11","")" "\r\n"
              R"("1","346","346","не попал","10:03:05","7")" "\r\n"
              R"("2","200","200","попал","10:04:30","")" "\r\n"
              R"("2","1,5","1.5","не попал","10:05:00","7")" "\r\n"
              R"("3","180","180","попал","10:06:40","7")" "\r\n");
}

// Records of different ages: an old log without the variant, a newer one with
// the student's name and the date; what one lacks stands empty.
TEST(TriesMerge, ColumnsByNameAndDatesInEitherSpelling) {
    std::string const old = "номер,введено,скорость,итог,время\r\n1,200,200,попал,09:00:00\r\n";
    std::string const named =
        "номер,введено,скорость,итог,время,вариант,имя,дата\r\n"
        "4,150,150,не попал,08:59:00,,Маша,01.01.2027\r\n"
        "5,200,200,попал,08:00:00,,\"Петров, Ваня\",2027-01-02\r\n";
    TriesTable const merged = mergeTriesTables({readTriesTable(old), readTriesTable(named)});
    EXPECT_EQ(writeTriesTable(merged),
              "номер,введено,скорость,итог,время,вариант,имя,дата\r\n"
              R"("1","200","200","попал","09:00:00","","","")" "\r\n"
              R"("4","150","150","не попал","08:59:00","","Маша","01.01.2027")" "\r\n"
              R"("5","200","200","попал","08:00:00","","Петров, Ваня","2027-01-02")" "\r\n");
}

TEST(TriesMerge, TheSpreadsheetFormStaysItself) {
    std::string const sheet =
        "\xEF\xBB\xBFномер;введено;скорость;итог;время;вариант\r\n"
        R"("1";"=""1.5""";"1,5";"не попал";"10:00:00";"")" "\r\n"
        R"("2";"a;""b";"0";"не попал";"10:00:01";"3")" "\r\n";
    TriesTable const table = readTriesTable(sheet);
    EXPECT_EQ(table.separator, ';');
    EXPECT_TRUE(table.byteOrderMark);
    EXPECT_EQ(table.rows[1][1], "a;\"b");
    EXPECT_EQ(writeTriesTable(mergeTriesTables({table})), sheet);
    // A field a spreadsheet would take for a formula is text, once, however
    // often the record is merged again.
    std::string const once = writeTriesTable(readTriesTable("номер,введено,итог\r\n1,=1+1,попал\r\n"));
    EXPECT_EQ(once, "номер,введено,итог\r\n" R"("1","'=1+1","попал")" "\r\n");
    EXPECT_EQ(writeTriesTable(readTriesTable(once)), once);
}

// The form a Russian spreadsheet opens: ';', decimal commas, the typed
// characters as text; read back, the plain form's values, so that either
// form merges with the other.
TEST(TriesMerge, TheSpreadsheetFormKeepsTypedTextAndDecimalCommas) {
    std::string const plain = "номер,введено,скорость,итог,время,имя\r\n"
                              "1,020,20,не попал,10:00:00,\"Петров, Ваня\"\r\n"
                              "2,1.5,1.5,не попал,10:00:01,Маша\r\n";
    std::string const sheet = writeTriesTable(inSpreadsheetForm(readTriesTable(plain)));
    EXPECT_EQ(sheet, "\xEF\xBB\xBFномер;введено;скорость;итог;время;имя\r\n"
                     R"("1";"=""020""";"20";"не попал";"10:00:00";"Петров, Ваня")" "\r\n"
                     R"("2";"=""1.5""";"1,5";"не попал";"10:00:01";"Маша")" "\r\n");
    TriesTable const back = readTriesTable(sheet);
    EXPECT_EQ(back.rows[0][1], "020");
    EXPECT_EQ(back.rows[1][2], "1.5");
    EXPECT_EQ(writeTriesTable(inPlainForm(back)), writeTriesTable(inPlainForm(readTriesTable(plain))));
    // The same tries in both forms are the same tries.
    EXPECT_EQ(mergeTriesTables({readTriesTable(plain), back}).rows.size(), 2u);
}

TEST(TriesMerge, WhatIsNoRecordIsRefusedWithItsLine) {
    struct Case {
        char const* text;
        char const* reason;
    };
    Case const cases[] = {
        {"", "it is empty, not a record of tries"},
        {"a,b,c\r\n1,2,3\r\n", "its first line is not the header of a record of tries"},
        {"номер,итог,итог\r\n", "its header names a column twice"},
        {"номер,итог\r\n1,попал\r\n2,15\r\n3\r\n", "line 4 has 1 fields, the header 2"},
        {"номер,итог\r\n1,\"попал\r\n", "line 2 opens a quote that never closes"},
        {"номер,итог\r\n1,\"по\r\nпал\",x\r\n", "line 2 has 3 fields, the header 2"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            readTriesTable(c.text);
            ADD_FAILURE() << "read";
        } catch (std::invalid_argument const& e) {
            EXPECT_STREQ(e.what(), c.reason);
        }
    }
    // A blank line is no try, and a header alone is a record of none.
    EXPECT_EQ(readTriesTable("номер,итог\r\n\r\n1,попал\r\n").rows.size(), 1u);
    EXPECT_TRUE(readTriesTable("номер,итог\n").rows.empty());
}

std::string contents(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The replay tool's --merge-tries: OUT may be one of the records, and a bad
// record leaves OUT as it was.
TEST(TriesMerge, TheReplayToolMergesFilesIntoOne) {
    testing::TempFolder dir("pl-merge-");
    std::ofstream(dir.path("a.csv"), std::ios::binary) << kWindowA;
    std::ofstream(dir.path("b.csv"), std::ios::binary) << kWindowB;
    std::ofstream(dir.path("b-download.csv"), std::ios::binary) << kDownloadB;
    testing::ReplayRun const run =
        testing::replay({"--merge-tries", dir.path("a.csv"), dir.path("a.csv"), dir.path("b.csv"), dir.path("b-download.csv")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "merged 5 tries from 3 records (2 seen twice) into " + dir.path("a.csv") + "\n");
    EXPECT_EQ(contents(dir.path("a.csv")), writeTriesTable(mergeTriesTables({readTriesTable(kWindowA),
                                                                               readTriesTable(kDownloadB)})));
    std::string const before = contents(dir.path("a.csv"));
    std::ofstream(dir.path("cut.csv"), std::ios::binary) << "номер,введено,скорость,итог,время,вариант\r\n2,15";
    testing::ReplayRun const bad = testing::replay({"--merge-tries", dir.path("a.csv"), dir.path("b.csv"), dir.path("cut.csv")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "projectile-replay: --merge-tries: " + dir.path("cut.csv") + ": line 2 has 2 fields, the header 6\n");
    EXPECT_EQ(contents(dir.path("a.csv")), before);
    EXPECT_EQ(testing::replay({"--merge-tries", dir.path("out.csv")}).status, 2);
    EXPECT_EQ(testing::replay({"--merge-tries", dir.path("out.csv"), dir.str()}).err,
              "projectile-replay: --merge-tries: " + dir.str() + ": it is a folder\n");
}

}  // namespace
}  // namespace pl
