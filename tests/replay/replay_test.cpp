// projectile-replay: its arguments, key scripts, outputs and errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/wait.h>

#include "support/files.hpp"
#include "support/replay_run.hpp"
#include "support/temp_folder.hpp"
#include "tools/replay/files.hpp"
#include "backends/headless/headless_backend.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;
using testing::contents;
using testing::shell;

using testing::replay;
using testing::ReplayRun;

// Fixture for the tests that write files. FolderTest gives them a folder, which they reach as dir
// or, for a name inside it, through path(); the prefix goes into that folder's name. Tests that
// only parse a script or print the help use plain TEST and need no folder.
class ReplayTest : public testing::FolderTest {
protected:
    ReplayTest() : FolderTest("pl-replay-") {}
};

// Checks that word tokens become character or extended key codes, that a lone character stands for
// itself, and that @ starts a snapshot. The indices below follow the order of the words in the
// script, so a word inserted in the middle shifts every later check.
TEST(KeyScript, NamesEveryKeyAndSnapshot) {
    auto const tokens = parseKeyScript("space enter esc up down left right backspace tab home end pgup pgdn ins del f1 f10 f12 2 . a @page");
    ASSERT_EQ(tokens.size(), 22u);
    EXPECT_EQ(std::get<KeyCode>(tokens[0]), KeyCode::character(32));
    EXPECT_EQ(std::get<KeyCode>(tokens[3]), KeyCode::extended(72));
    EXPECT_EQ(std::get<KeyCode>(tokens[15]), KeyCode::extended(59));
    // F1 to F10 have consecutive codes, so f10 is 59 + 9 = 68. F12 lies outside that run at 134,
    // where counting on from F1 would give 70.
    EXPECT_EQ(std::get<KeyCode>(tokens[16]), KeyCode::extended(68));
    EXPECT_EQ(std::get<KeyCode>(tokens[17]), KeyCode::extended(134));
    EXPECT_EQ(std::get<KeyCode>(tokens[19]), KeyCode::character('.'));
    EXPECT_EQ(std::get<SnapshotToken>(tokens[21]).name, "page");
    // Each entry breaks a different rule: a longer word that begins with a key name, the numbers
    // just outside f1 to f12, two characters in one token, a slash in a snapshot name, and a
    // letter that takes two bytes in UTF-8. Snapshot names become file names in the snapshot
    // folder, so a slash would point to another folder.
    for (char const* bad : {"spacebar", "f0", "f13", "ab", "@../x", "@a/b", "é"})
        EXPECT_THROW(parseKeyScript(bad), std::invalid_argument) << bad;
}

TEST(KeyScript, NamesAreCaseInsensitiveAndTokensCarryTheirTimes) {
    auto const tokens = parseKeyScript("SPACE Enter F1 f12 A a @Mid+1.5 @t+0000001.500000001 RECORD stop+2 . Record+0");
    ASSERT_EQ(tokens.size(), 12u);
    EXPECT_EQ(std::get<KeyCode>(tokens[0]), KeyCode::character(32));
    EXPECT_EQ(std::get<KeyCode>(tokens[1]), KeyCode::character(13));
    EXPECT_EQ(std::get<KeyCode>(tokens[2]), KeyCode::extended(59));
    EXPECT_EQ(std::get<KeyCode>(tokens[3]), KeyCode::extended(134));
    EXPECT_EQ(std::get<KeyCode>(tokens[4]), KeyCode::character('A'));  // a character stays itself
    EXPECT_EQ(std::get<KeyCode>(tokens[5]), KeyCode::character('a'));
    // Case is ignored for key names and for record and stop, but a snapshot keeps the case it was
    // written in, since the name also names its PNG.
    EXPECT_EQ(std::get<SnapshotToken>(tokens[6]).name, "Mid");
    EXPECT_EQ(std::get<SnapshotToken>(tokens[6]).delay, kTimeUnitsPerSecond * 3 / 2);
    // The leading zeros must not count towards the value, and the ninth decimal must not be lost:
    // one nanosecond beyond 1.5 s still moves the result by one unit.
    EXPECT_EQ(std::get<SnapshotToken>(tokens[7]).delay, kTimeUnitsPerSecond * 3 / 2 + 1);  // 1.19318 units, to the nearest
    EXPECT_TRUE(std::get<RecordToken>(tokens[8]).start);
    EXPECT_FALSE(std::get<RecordToken>(tokens[8]).delay);
    EXPECT_FALSE(std::get<RecordToken>(tokens[9]).start);
    EXPECT_EQ(std::get<RecordToken>(tokens[9]).delay, 2 * kTimeUnitsPerSecond);
    EXPECT_EQ(std::get<RecordToken>(tokens[11]).delay, 0u);
    EXPECT_FALSE(std::get<SnapshotToken>(parseKeyScript("@x")[0]).delay);
}

TEST(ReplayHelp, AnywhereInTheArgumentsListsEveryOptionAndKeyName) {
    // Help wins wherever it stands: before or after a valid option, and even beside --bogus, which
    // is refused with status 2 when given alone.
    for (std::vector<std::string> const& args : {std::vector<std::string>{"--help"}, {"-h"}, {"--keys", "x", "--help"},
                                                  {"--help", "--keys", "x"}, {"--bogus", "--help"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(replayMain(args, out, err), 0);
        EXPECT_TRUE(err.str().empty());
        std::string const help = out.str();
        // The space after "--keys " matters: without it the text of --keys-file would satisfy the
        // search, and a help text lacking --keys would pass.
        for (char const* option : {"--keys ", "--keys-file", "--type-ahead", "--snap-dir", "--png", "--gif", "--wav",
                                   "--tones", "--scale", "--palette", "--text", "--help", "@NAME+SECONDS", "record", "stop"})
            EXPECT_NE(help.find(option), std::string::npos) << option;
        // The names come from keyNames(), so a key added there must show up in the help too. The
        // leading space keeps a name such as up from being found inside pgup.
        for (std::string const& name : keyNames()) EXPECT_NE(help.find(" " + name), std::string::npos) << name;
    }
}

TEST_F(ReplayTest, PrintsEveryFileItWroteAndMakesTheSnapshotFolder) {
    // Neither new nor deeper exists yet, so the tool has to make both levels. Only the snapshot
    // folder gets this treatment: a --png path in a folder that does not exist is refused, as the
    // bad-argument cases below show.
    std::string const snaps = path("new/deeper");
    ReplayRun const r = replay({"--keys", "@title space @menu", "--snap-dir", snaps, "--png", path("last.png"),
                                "--tones", path("t.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first line tells why the run stopped and is cut off here. The rest must match exactly,
    // order included: snapshots in script order, then the last page, then the tones.
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "wrote " + snaps + "/title.png\nwrote " + snaps +
                                                      "/menu.png\nwrote " + path("last.png") + "\nwrote " + path("t.txt") + "\n");
    EXPECT_TRUE(fs::is_regular_file(snaps + "/menu.png"));
}

TEST_F(ReplayTest, ASnapshotTheRunNeverReachesIsReported) {
    // The exit ends the lesson before the last token's turn comes.
    for (char const* keys : {"space up enter @after", "space up enter @after+1", "space up enter record"}) {
        // Space leaves the title, Up goes from the first menu line round to the last one, the
        // exit, and Enter takes it. The three scripts leave over a plain snapshot, a timed one and
        // a record. --gif is given because a record without it is refused as a bad argument, and
        // the run would not get as far as the exit.
        ReplayRun const r = replay({"--keys", keys, "--png", path("p.png"), "--gif", path("g.gif")});
        EXPECT_EQ(r.status, 2) << keys;
        EXPECT_NE(r.err.find("was never reached"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(path("after.png")));
    }
}

TEST_F(ReplayTest, AResultLineThatCannotBeWrittenFailsTheRun) {
    // The real program is run because the shell has to set up its standard output. This string
    // hides the replay() helper for the rest of the test.
    std::string const replay = std::string(PL_REPLAY) + " --keys space --png " + path("p.png");
    // /dev/full can be opened but fails every write for lack of space, so the error can be checked
    // with its reason. The >&- run below starts with standard output closed and fails for another
    // reason, so only the common part of the message is checked there. The last run, to /dev/null,
    // shows that the command itself succeeds.
    EXPECT_EQ(shell(replay + " >/dev/full 2>" + path("err1")), 2);
    EXPECT_NE(contents(path("err1")).find("cannot write to the standard output: No space left on device"), std::string::npos);
    EXPECT_EQ(shell(replay + " >&- 2>" + path("err2")), 2);
    EXPECT_NE(contents(path("err2")).find("cannot write to the standard output"), std::string::npos);
    EXPECT_EQ(shell(replay + " >/dev/null"), 0);
}

// 100,000 keys: the menu drops "x"; then Down and Enter open the short statement.
TEST_F(ReplayTest, ALongScriptComesFromAFileOrStandardInput) {
    std::string script = "space";
    // Every tenth x follows a newline and the others a space; the next line adds CR LF, a tab and
    // a final newline, so all of these must separate tokens. The size is 5 + 99,998 * 2 + 13 =
    // 200,014 bytes, well over the 131,072 asserted below.
    for (int i = 0; i < 99'998; ++i) script += i % 10 == 0 ? "\nx" : " x";
    script += "\r\ndown\tenter\n";
    { std::ofstream(path("keys.txt"), std::ios::binary) << script; }
    ASSERT_GT(script.size(), 128u * 1024u);  // longer than one argument may be
    // This is the reference the three program runs are compared with. It passes the script through
    // the helper because a command line could not carry it as one argument, and it has to come
    // before the string named replay, which hides the helper.
    ReplayRun const inProcess = replay({"--keys", script, "--png", path("a.png")});
    ASSERT_EQ(inProcess.status, 0) << inProcess.err;
    std::string const replay = std::string(PL_REPLAY) + " --png ";
    ASSERT_EQ(shell(replay + path("b.png") + " --keys-file " + path("keys.txt") + " >" + path("b.txt")), 0);
    ASSERT_EQ(shell(replay + path("c.png") + " --keys-file - <" + path("keys.txt") + " >" + path("c.txt")), 0);
    // Unlike the redirected file above, a pipe has no size to ask for and cannot be rewound, so
    // the script must be read until its end. The shell reports the status of the last command,
    // which is the tool.
    ASSERT_EQ(shell("cat " + path("keys.txt") + " | " + replay + path("d.png") + " --keys-file - >" + path("d.txt")), 0);
    // Only the first line is compared, since the "wrote" line after it names a different file in
    // each run.
    std::string const line = inProcess.out.substr(0, inProcess.out.find('\n') + 1);
    for (char const* name : {"b", "c", "d"}) {
        std::string const out = contents(path(std::string(name) + ".txt"));
        EXPECT_EQ(out.substr(0, out.find('\n') + 1), line) << name;
        EXPECT_EQ(contents(path(std::string(name) + ".png")), contents(path("a.png"))) << name;
    }
    // Guards the comparisons above: if contents() gave the same string for every path, an empty
    // one for instance, they would all pass without having compared a picture.
    EXPECT_NE(contents(path("a.png")), contents(path("b.txt")));
}

TEST_F(ReplayTest, WritesTheLastPageAndSaysWhyItStopped) {
    // The script ends on the title with no key pressed, so the snapshot and the last page show the
    // same picture. That is why their pixels can be compared below.
    ReplayRun const r = replay({"--keys", "@title", "--snap-dir", dir.string(), "--png", path("last.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("program waits for a key after ", 0), 0u) << r.out;
    FrameBuffer const title = readPng(path("title.png"));
    FrameBuffer const last = readPng(path("last.png"));
    EXPECT_EQ(title.pixels, last.pixels);
    EXPECT_EQ(last.at(0, 0), 9);  // the title picture's sky
}

TEST_F(ReplayTest, WritesThePagesTextAtEachSnapshotAndAtTheEnd) {
    // Space opens the menu, Down and Enter the short statement, and the digits make 200. @typed
    // falls after the first digit, so its section shows 2 in the input line, while [end] shows the
    // result that the final Enter brings.
    ReplayRun const r = replay({"--keys", "@title space down enter 2 @typed 0 0 enter", "--text", path("t.txt"),
                                "--snap-dir", dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("wrote " + path("t.txt")), std::string::npos);
    // Some capitals in the expected text are Latin look-alikes, such as the P and A of the hit
    // message. Retyping them in Cyrillic looks the same but breaks the comparison.
    EXPECT_EQ(contents(path("t.txt")),
              "[@title]\nДля продолжения нажмите клавишу ПРОБЕЛ\n"
              "[@typed]\nКРАТКОЕ УСЛОВИЕ\nH = 1000 м\nα = 60°\nv = ?\nВведите скорость (м/с): 2\n(три знака)\n"
              "[end]\nv = 200\nУPA ПОПАЛ!!!\nДля выхода в меню нажмите Esc\n");
    // Without snapshots the last page's lines stand alone.
    ASSERT_EQ(replay({"--keys", "space", "--text", path("menu.txt")}).status, 0);
    EXPECT_EQ(contents(path("menu.txt")), "МЕНЮ\n* ПОЛНОЕ УСЛОВИЕ\nКРАТКОЕ УСЛОВИЕ\nМАТЕМАТИЧЕСКAЯ МОДЕЛЬ\nДЕМОНСТPАЦИЯ\nВЫХОД\n");
}

// The symbols the lesson draws by hand (the alpha, the v, the index 0, the
// exponent 2, the degree ring) read in the page's text as the characters they
// stand for, in the order the page shows them, on every page that draws them.
// A page marked whole holds these lines and no others.
TEST_F(ReplayTest, ThePagesTextReadsTheHandDrawnSymbols) {
    // What one snapshot's section of the text file must hold. With whole set the lines must equal
    // the section; otherwise they must appear in this order, with other lines allowed between
    // them.
    struct Page {
        char const* snapshot;
        bool whole;
        std::vector<std::string> lines;
    };
    struct Run {
        std::vector<std::string> args;
        std::vector<Page> pages;
    };
    std::string const prompt = "Для выхода в меню нажмите Esc";
    // The key scripts rely on the menu starting at its first line again after Esc: from there one
    // Down reaches the short statement and two the model. With --lab, four Downs reach the lab.
    // The typed speeds are the answers the model pages give, 400 * 0.5 = 200 and 300 * 0.5 = 150,
    // so the shots hit.
    Run const runs[] = {
        {{"--keys", "space enter @full esc down enter @short 2 0 0 enter @flight esc down down enter @model"},
         {{"full", true,
           {"ПОЛНОЕ УСЛОВИЕ", "Самоубийца угнал самолет и летит над по-", "лигоном. Там стреляет пушка и снаряд вылетает",
            "под углом α = 60° со скоростью 400 м/с. C", "какой скоростью должен лететь самоубийца,",
            "чтобы его мечта сбылась?", "Y v", "H", "α", "O X", prompt}},
          {"short", true, {"КРАТКОЕ УСЛОВИЕ", "H = 1000 м", "α = 60°", "v = ?", "Введите скорость (м/с):", "(три знака)"}},
          {"flight", true, {"v = 200", "УPA ПОПАЛ!!!", prompt}},
          // The exponent 2 of the first v0 stands over the top of row 6 and reads there.
          {"model", true,
           {"МАТЕМАТИЧЕСКАЯ МОДЕЛЬ", "v", "2 * v₀² * sin α * cos α S =", "S = t", "g 2 * v₀ * sin α", "t =", "g",
            "2 * v₀ * sin α * cos α", "v = = v₀ * cos α = 400 * 0.5 = 200 (м/c)", "2 * v₀ * sin α",
            "Ответ: 200 м/с", prompt}}}},
        {{"--variant", "1", "--model", "corrected", "--lab", "--keys",
          "space down enter @short 1 5 0 enter esc down down enter @model esc down down down down enter @lab enter "
          "space @graphs"},
         {{"short", true,
           {"КРАТКОЕ УСЛОВИЕ", "H = 1500 м", "α = 60°", "v₀ = 300 м/с", "v = ?", "Введите скорость (м/с):", "(три знака)"}},
          // v = S/t, and the third block's exponent beside the index of the same v.
          {"model", true,
           {"МАТЕМАТИЧЕСКАЯ МОДЕЛЬ", "S", "2 * v₀² * sin α * cos α v =", "S = t", "g 2 * v₀ * sin α", "t =", "g",
            "2 * v₀² * sin α * cos α", "v = = v₀ * cos α = 300 * 0.5 = 150 (м/c)", "2 * v₀ * sin α",
            "Ответ: 150 м/с", prompt}},
          {"lab", false,
           {"ОПЫТ сетка через 500 м темп: обычно g = 9,81 м/с², воздуха нет",
            "v0 = 300 м/с α = 60° H = 1500 м v = 150 м/с", "№ v0 α H v итог"}},
          {"graphs", false,
           {"ГРАФИКИ выстрела 1: v0 = 300 м/с, α = 60°, H = 1500 м, v = 150 м/с",
            "x, м: снаряд x = v0·cos α ·t = 150·t самолёт x = v·t = 150·t",
            "y, м: снаряд y = v0·sin α ·t - g·t²/2; самолёт на H = 1500 м"}}}},
    };
    for (Run const& run : runs) {
        std::vector<std::string> args = run.args;
        // Both runs write to the same text file and folder, and the second replaces what the first
        // left. The text therefore has to be read back within each pass, into a fresh map.
        args.insert(args.end(), {"--text", path("t.txt"), "--snap-dir", dir.string()});
        ReplayRun const r = replay(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::map<std::string, std::vector<std::string>> text;
        std::istringstream in(contents(path("t.txt")));
        std::string section;
        for (std::string line; std::getline(in, line);) {
            // The final page needs a section of its own, or its lines would be added to the last
            // snapshot's and a whole page would not match. For the other headers the two leading
            // characters and the closing bracket are dropped: "[@full]" has 7 characters, so 4 are
            // taken from position 2, giving "full".
            if (line == "[end]") section = "end";
            else if (line.size() > 3 && line.starts_with("[@") && line.ends_with("]")) section = line.substr(2, line.size() - 3);
            else text[section].push_back(line);
        }
        for (Page const& page : run.pages) {
            SCOPED_TRACE(page.snapshot);
            // For a snapshot absent from the file, operator[] makes an empty section, so the
            // checks below fail under this page's name.
            std::vector<std::string> const& got = text[page.snapshot];
            if (page.whole) {
                EXPECT_EQ(got, page.lines);
                continue;
            }
            // Each search starts where the last match was found, which enforces the order. After a
            // miss the position stays at the end, so every later line of the page fails too; the
            // first message is the one to read.
            auto at = got.begin();
            for (std::string const& line : page.lines) {
                at = std::find(at, got.end(), line);
                EXPECT_NE(at, got.end()) << "no line, in order: " << line;
            }
        }
    }
}

TEST_F(ReplayTest, APngIsIndexedWithTheSixteenColoursAsItsPalette) {
    ASSERT_EQ(replay({"--png", path("p.png")}).status, 0);
    std::ifstream in(path("p.png"), std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8-byte signature and the 25-byte header chunk, so the fixed offsets read
    // below lie inside the string.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 4);  // bit depth: 16 colours fit in 4 bits
    EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 3);  // colour type: palette
    auto const plte = bytes.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    // A chunk's length stands in the four bytes before its name, highest byte first, so the byte
    // just before the name is the lowest one.
    EXPECT_EQ(static_cast<unsigned char>(bytes[plte - 1]), 48);  // 16 colours of 3 bytes
    // The colours start 4 bytes after the start of the name, 3 bytes each; 9 * 3 skips nine
    // colours and + 2 picks the blue of the tenth.
    EXPECT_EQ(static_cast<unsigned char>(bytes[plte + 4 + 9 * 3 + 2]), 255);  // colour 9: (85, 85, 255)
}

TEST_F(ReplayTest, BadArgumentsKeysAndFilesGiveOneLineAndStatusTwo) {
    struct Case { std::vector<std::string> args; std::string says; };
    std::string const missing = path("missing") + "/x.png";
    std::string manySnapshots;
    // The numbers keep the names distinct, as a repeated name is refused with another message. The
    // second script has 65 snapshots, one more than a sheet holds.
    for (int i = 0; i < 5000; ++i) manySnapshots += " @s" + std::to_string(i);
    std::string sheetSnapshots;
    for (int i = 0; i < 65; ++i) sheetSnapshots += " @s" + std::to_string(i);
    // Each case pairs arguments with a part of the message they must give. Many values sit just
    // past a limit: 601 for 600, 65537 for 65536, 1.255 for two decimals. In "@a+3 @m @b+1" the
    // untimed @m does not excuse the earlier time after it. A shortened echo counts the @ among
    // its 40 bytes, hence 39 percent signs.
    Case const cases[] = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--keys"}, "--keys needs a value"},
        {{"--keys", "space jump"}, "unknown key 'jump'"},
        {{"--keys", "space \x1b[31mred\x07"}, "unknown key '\\x1b[31mred\\x07'"},
        {{"--keys", "f01"}, "unknown key 'f01'"},
        {{"--keys", "f13"}, "unknown key 'f13'"},
        {{"--keys", "f99999999999"}, "unknown key 'f99999999999'"},
        {{"--keys", "space+1"}, "a key takes no time"},
        {{"--keys", "@x+1.5s"}, "bad time in '@x+1.5s'"},
        {{"--keys", "@x+"}, "bad time"},
        {{"--keys", "@x+2000000"}, "bad time"},
        {{"--type-ahead", "--keys", "space @x"}, "--type-ahead"},
        {{"--png", "a.png", "--png", "b.png"}, "--png is given twice"},
        {{"--type-ahead", "--type-ahead"}, "--type-ahead is given twice"},
        {{"--keys", "space", "--keys-file", "k.txt"}, "--keys and --keys-file cannot both be given"},
        {{"--keys-file", path("no-such-script")}, "cannot read " + path("no-such-script")},
        {{"--snap-dir", ""}, "--snap-dir needs a folder's name"},
        {{"--png", ""}, "cannot write '': an empty file name"},
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
        {{"--scale", "9"}, "--scale takes a whole number from 1 to 8"},
        {{"--scale", "2x"}, "--scale takes a whole number from 1 to 8"},
        {{"--palette", "sepia"}, "--palette is normal, print or contrast, not 'sepia'"},
        {{"--hold", "3"}, "--hold is for --gif, which is not given"},
        {{"--loop", "1"}, "--loop is for --gif, which is not given"},
        {{"--gif", path("a.gif"), "--hold", "601"}, "--hold takes seconds from 0 to 600, to 1/100 s (as 2.5), not '601'"},
        {{"--gif", path("a.gif"), "--hold", "1.255"}, "--hold takes seconds"},
        {{"--gif", path("a.gif"), "--hold", "-1"}, "--hold takes seconds"},
        {{"--gif", path("a.gif"), "--hold", "1."}, "--hold takes seconds"},
        {{"--gif", path("a.gif"), "--hold", ".5"}, "--hold takes seconds"},
        {{"--gif", path("a.gif"), "--hold", "1.2.3"}, "--hold takes seconds"},
        {{"--gif", path("a.gif"), "--loop", "65537"}, "--loop takes how many times the GIF plays, 0 (for ever) to 65536, not '65537'"},
        {{"--gif", path("a.gif"), "--loop", "-1"}, "--loop takes how many times"},
        {{"--gif", path("a.gif"), "--loop", ""}, "--loop takes how many times"},
        {{"--keys", "record space"}, "'record' records for --gif, which is not given"},
        {{"--gif", path("a.gif"), "--keys", "record space record"}, "'record' while recording"},
        {{"--gif", path("a.gif"), "--keys", "stop space stop"}, "'stop' while not recording"},
        {{"--keys", "@dup space @dup"}, "snapshot @dup is taken twice"},
        {{"--keys", "space @menu @late+0.001"}, "'@late+0.001' comes too late in the script"},
        {{"--png", missing}, "cannot write " + missing + ": the folder " + path("missing") + " does not exist"},
        {{"--png", path("same.png"), "--wav", path("same.png")}, "--png and --wav name the same file"},
        {{"--keys", "@x", "--png", path("x.png"), "--snap-dir", dir.string()}, "@x and --png name the same file"},
        // A timed mark before an earlier one in time could only be taken late; a
        // stop before its record would make a recording of negative length.
        {{"--gif", path("r.gif"), "--keys", "record+5 stop+1"}, "'stop+1' comes before 'record+5' in time but after it"},
        {{"--gif", path("r.gif"), "--keys", "space record+1 stop+0.5"}, "'stop+0.5' comes before 'record+1'"},
        {{"--gif", path("r.gif"), "--keys", "record+2 stop+1 record+3 stop+2.5"}, "'stop+1' comes before 'record+2'"},
        {{"--keys", "space down enter 2 0 0 enter @a+3 @b+1"}, "'@b+1' comes before '@a+3'"},
        {{"--keys", "@a+3 @m @b+1"}, "'@b+1' comes before '@a+3'"},
        {{"--keys", "@a+00000001.5 @b+1"}, "'@b+1' comes before '@a+00000001.5'"},
        {{"--keys", "@a+100000000"}, "bad time in '@a+100000000'"},
        // A huge token is echoed by its first 40 bytes.
        {{"--keys", "space " + std::string(1 << 20, 'q')}, "unknown key '" + std::string(40, 'q') + "\u2026'"},
        {{"--keys", "@" + std::string(1 << 20, '%')}, "bad snapshot name '@" + std::string(39, '%') + "\u2026'"},
        {{"--palette", std::string(1000, 'p')}, "not '" + std::string(40, 'p') + "\u2026'"},
        {{"--keys", manySnapshots}, "the script takes 5000 snapshots; at most 4088"},
        {{"--keys", sheetSnapshots, "--sheet", path("sheet.png")}, "--sheet lays out at most 64 snapshots; the script takes 65"},
    };
    for (Case const& c : cases) {
        ReplayRun const r = replay(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 200);
        // Holds even for the tokens of a mebibyte, which must be cut before they are echoed. The
        // checks below want a single line, with control bytes spelled out as in \x1b, and nothing
        // on standard output.
        EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 200);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 200);
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a raw control byte reached the terminal";
        EXPECT_TRUE(r.out.empty());
    }
    // Nothing was written by a refused run, and the missing folder was not made.
    EXPECT_FALSE(fs::exists(path("missing")));
    EXPECT_FALSE(fs::exists(path("same.png")));
    EXPECT_FALSE(fs::exists(path("x.png")));
}

TEST_F(ReplayTest, AFileThatCannotBeWrittenLeavesNoHalfWrittenFile) {
    // A file cannot take the place of a folder, so this write fails whatever rights the user
    // running the test has.
    fs::create_directories(dir / "taken.png");  // a folder where the file should go
    ReplayRun const r = replay({"--png", path("taken.png"), "--tones", path("t.txt")});
    EXPECT_EQ(r.status, 2);
    // Whatever the failed write had begun must be gone: no .part file may stay behind, and the
    // folder in the way must still be there.
    for (auto const& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension() != ".part", true) << entry.path();
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
}

TEST_F(ReplayTest, TheToolRunsAsAProgram) {
    // The command goes through the shell, so the quotes keep the two keys together as one
    // argument.
    std::string const command = std::string(PL_REPLAY) + " --keys 'x y' --wav " + path("s.wav") + " > " + path("out.txt");
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream out(path("out.txt"));
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line.rfind("program waits for a key after ", 0), 0u) << line;
    // 44 bytes is the size of a plain WAV header, so this holds even for a run that makes no
    // sound.
    EXPECT_GE(fs::file_size(path("s.wav")), 44u);
    // std::system returns a wait status, not the exit code itself, so the check is only that it is
    // not zero.
    EXPECT_NE(std::system((std::string(PL_REPLAY) + " --nonsense 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace pl
