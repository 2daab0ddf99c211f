// output_targets_test.cpp -- where projectile-replay's files go: new and existing
// files, read-only ones, links, FIFOs, devices, folders, long names; and the
// WAV written as the run goes, within what the format can hold.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/files.hpp"
#include "support/temp_folder.hpp"
#include "platform/platform.hpp"
#include "backends/headless/headless_backend.hpp"
#include "backends/common/square_wave.hpp"
#include "tools/replay/files.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;
using testing::contents;
using testing::shell;

// Gives the type and permission bits together, so callers mask with 07777 for the permissions or
// use S_ISFIFO and S_ISCHR for the type. lstat looks at a symbolic link itself and does not follow
// it. A path that cannot be examined gives 0, which matches no file type and none of the modes
// expected here.
mode_t modeOf(std::string const& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Runs the replay tool through the shell in a temporary folder. SetUp writes the title page to an
// ordinary file first, and its bytes are the reference for what other targets must receive.
class OutputTargets : public testing::FolderTest {
protected:
    OutputTargets() : FolderTest("pl-targets-") {}
    void SetUp() override {
        FolderTest::SetUp();
        // Open to every user, so that a run as another user can work in it.
        fs::permissions(dir, fs::perms::all);
        // A fatal failure here makes gtest skip the test body, so no test compares against a
        // reference that was not written.
        ASSERT_EQ(shell(tool() + " --png " + path("reference.png") + " >/dev/null"), 0);
        reference = contents(path("reference.png"));
    }
    // The tool as a shell command, with the umask every new file's mode follows.
    static std::string tool() { return std::string("umask 022; ") + PL_REPLAY; }
    std::string reference;  // the title page's PNG
};

// The title page written with --png to each kind of target.
TEST_F(OutputTargets, EachKindOfTargetGetsTheFileOrAClearRefusal) {
    struct Case {
        char const* what;
        // Called in the loop just before the case's own run, so targets come into being in table
        // order, one run at a time.
        std::function<std::string()> prepare;  // makes the target, returns the --png argument
        std::string around;                    // a reader started before the run, or the user to run as
        int status;
        // May be null, as for standard output, whose checks are in the loop itself; the loop tests
        // it before the call.
        std::function<void(Case const&, std::string const& err)> check;
    };
    // The check runs long after this call has returned, so file and mode are captured by copy. The
    // reference is read through this when the check runs.
    auto const isReference = [&](std::string const& file, mode_t mode) {
        return [=, this](Case const& c, std::string const&) {
            EXPECT_EQ(contents(file), reference) << c.what;
            EXPECT_EQ(modeOf(file) & 07777, mode) << c.what;
        };
    };
    auto const says = [](std::string text) {
        return [=](Case const& c, std::string const& err) {
            EXPECT_NE(err.find(text), std::string::npos) << c.what << ": " << err;
        };
    };
    // 255 bytes is the longest file name Linux file systems commonly take. The pair of cases below
    // pins both sides of that limit: 255 must be written, 256 refused with the system's own
    // message.
    std::string const longName(255, 'n');
    bool const canDropToNobody = shell("command -v setpriv >/dev/null") == 0;
    std::vector<Case> cases = {
        {"a new file", [&] { return path("new.png"); }, "", 0, isReference(path("new.png"), 0644)},
        {"an existing file keeps its mode",
         [&] {
             std::ofstream(path("old.png")) << "old";
             // 0640 differs from the 0644 a new file gets under umask 022, so finding 0640 after
             // the run shows the old mode was carried over.
             fs::permissions(path("old.png"), fs::perms(0640));
             return path("old.png");
         },
         "", 0, isReference(path("old.png"), 0640)},
        {"a symbolic link: the file it points to is replaced",
         [&] {
             std::ofstream(path("target.png")) << "old";
             // The link's text is relative and is resolved from the link's own folder, not from
             // the folder the tool is started in.
             fs::create_symlink("target.png", path("link.png"));
             return path("link.png");
         },
         "", 0,
         [&](Case const& c, std::string const&) {
             EXPECT_TRUE(fs::is_symlink(path("link.png"))) << c.what;
             EXPECT_EQ(contents(path("target.png")), reference) << c.what;
         }},
        {"a link to a file not there yet creates it",
         [&] {
             // The file created behind the link is a new one, so its mode is 0666 less the umask
             // 022, which is 0644.
             fs::create_symlink("later.png", path("dangling.png"));
             return path("dangling.png");
         },
         "", 0, isReference(path("later.png"), 0644)},
        {"a FIFO read by a child",
         [&] {
             ::mkfifo(path("fifo").c_str(), 0644);
             return path("fifo");
         },
         "cat " + path("fifo") + " >" + path("from-fifo") + " & ", 0,
         [&](Case const& c, std::string const&) {
             // The FIFO must still be a FIFO: the bytes have to pass through it to the reader, not
             // land in a regular file put in its place.
             EXPECT_TRUE(S_ISFIFO(modeOf(path("fifo")))) << c.what;
             EXPECT_EQ(contents(path("from-fifo")), reference) << c.what;
         }},
        {"standard output into a pipe", [] { return std::string("/dev/stdout"); }, "", 0, nullptr},
        {"/dev/null", [] { return std::string("/dev/null"); }, "", 0,
         [](Case const& c, std::string const&) { EXPECT_TRUE(S_ISCHR(modeOf("/dev/null"))) << c.what; }},
        {"/dev/full", [] { return std::string("/dev/full"); }, "", 2, says("cannot write /dev/full: No space left on device")},
        {"a folder",
         [&] {
             fs::create_directory(path("folder.png"));
             return path("folder.png");
         },
         "", 2, says("cannot write " + path("folder.png") + ": it is a folder")},
        {"a missing folder", [&] { return path("nowhere") + "/x.png"; }, "", 2, says("the folder " + path("nowhere") + " does not exist")},
        {"a 255-byte name", [&] { return path(longName); }, "", 0, isReference(path(longName), 0644)},
        {"a 256-byte name", [&] { return path(longName + "n"); }, "", 2, says("File name too long")},
        {"the user's own NAME.part is left alone",
         [&] {
             // Both names are ones a program might pick for its unfinished output; the marks in
             // them show whether the run touched either.
             std::ofstream(path("notes.part")) << "mine";
             std::ofstream(path("notes.png.part")) << "mine too";
             return path("notes");
         },
         "", 0,
         [&](Case const& c, std::string const&) {
             EXPECT_EQ(contents(path("notes")), reference) << c.what;
             EXPECT_EQ(contents(path("notes.part")), "mine") << c.what;
             EXPECT_EQ(contents(path("notes.png.part")), "mine too") << c.what;
         }},
    };
    // Without setpriv these two cases are left out and the rest of the table still runs.
    if (canDropToNobody) {
        // Run as an ordinary user: root may write any file, and so may the tool run as root.
        cases.push_back({"a read-only file, as a user who may not write it",
                         [&] {
                             std::ofstream(path("locked.png")) << "keep";
                             fs::permissions(path("locked.png"), fs::perms(0444));
                             return path("locked.png");
                         },
                         "setpriv --reuid=nobody --regid=nogroup --clear-groups ", 2,
                         [&](Case const& c, std::string const& err) {
                             EXPECT_EQ(contents(path("locked.png")), "keep") << c.what;
                             // The refusal must leave the mode as well as the contents as they
                             // were.
                             EXPECT_EQ(modeOf(path("locked.png")) & 07777, 0444u) << c.what;
                             EXPECT_NE(err.find("cannot write " + path("locked.png") + ": Permission denied"),
                                       std::string::npos) << err;
                         }});
        cases.push_back({"a folder the user may not write in",
                         [&] {
                             fs::create_directory(path("closed"));
                             // 0755 lets others enter and list the folder but not create files in
                             // it, so the refusal comes from the folder and not from the file,
                             // which does not exist.
                             fs::permissions(path("closed"), fs::perms(0755));
                             return path("closed") + "/x.png";
                         },
                         "setpriv --reuid=nobody --regid=nogroup --clear-groups ", 2,
                         says("cannot create a file in " + path("closed") + ": Permission denied")});
    }
    for (Case const& c : cases) {
        std::string const target = c.prepare();
        // A case that starts with "cat " has its reader put in front of the whole command, in the
        // background, because opening a FIFO for writing waits until someone reads it. Other text,
        // such as the setpriv call, goes directly before the tool, after the umask.
        bool const reader = c.around.rfind("cat ", 0) == 0;
        std::string command = (reader ? c.around : "") + "umask 022; " + (reader ? "" : c.around) + PL_REPLAY +
                              " --png '" + target + "' 2>" + path("err");
        // Standard output into a pipe: the PNG alone comes through it.
        command += target == "/dev/stdout" ? " | cat >" + path("out") : " >" + path("out");
        // The reader may still be copying when the tool ends; waiting for it makes from-fifo
        // complete before the check reads it.
        if (reader) command += "; wait";
        int const status = shell(command);
        std::string const err = contents(path("err"));
        EXPECT_EQ(status, c.status) << c.what << ": " << err;
        if (target == "/dev/stdout") {
            EXPECT_EQ(contents(path("out")), reference) << c.what;
            // With the PNG on standard output, the tool's report goes to standard error, so this
            // is the one successful case where that is not empty.
            EXPECT_NE(err.find("wrote /dev/stdout"), std::string::npos) << c.what << ": " << err;
        } else if (c.status == 0) {
            EXPECT_TRUE(err.empty()) << c.what << ": " << err;
        } else {
            // A refusal is exactly one line, with no second message or usage text after it.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        }
        if (c.check) c.check(c, err);
        // No temporary file is left behind.
        for (auto const& entry : fs::directory_iterator(dir))
            EXPECT_NE(entry.path().filename().string().front(), '.') << c.what << ": " << entry.path();
    }
}

TEST_F(OutputTargets, ProcessSubstitutionAndTheProgramsOwnDescriptors) {
    std::string const png = " --png ";
    // bash hands the tool /dev/fd/63, a pipe to the child.
    EXPECT_EQ(shell("bash -c \"umask 022; " + std::string(PL_REPLAY) + png + ">(cat >" + path("sub.png") + ") >/dev/null; sleep 0.2\""), 0);
    // bash does not wait for the process inside >(...), so the sleep in the command gives cat time
    // to finish sub.png before it is read here.
    EXPECT_EQ(contents(path("sub.png")), reference);
    // The shell opens descriptor 3 before the tool starts, and the tool reaches that open file
    // through its own /proc entry.
    EXPECT_EQ(shell(tool() + png + "/proc/self/fd/3 3>" + path("fd3.png") + " >/dev/null"), 0);
    EXPECT_EQ(contents(path("fd3.png")), reference);
    // A descriptor opened for appending is written from where it stands.
    std::ofstream(path("log")) << "before\n";
    EXPECT_EQ(shell(tool() + png + "/dev/fd/4 4>>" + path("log") + " >/dev/null"), 0);
    // Replacing or truncating the log would lose its first 7 bytes, "before" and the newline.
    EXPECT_EQ(contents(path("log")), "before\n" + reference);
    // Nothing in the command opens descriptor 9, so the path names no open file.
    EXPECT_EQ(shell(tool() + png + "/dev/fd/9 2>" + path("err") + " >/dev/null"), 2);
    EXPECT_NE(contents(path("err")).find("cannot write /dev/fd/9: Bad file descriptor"), std::string::npos);
}

TEST_F(OutputTargets, OutputsThatNameOneFileAreRefusedBeforeTheRun) {
    // The word serves twice: it is a key script for the rows that read this file, and a mark that
    // shows whether a refused run wrote to it.
    std::ofstream(path("real.png")) << "space";
    fs::create_symlink("real.png", path("alias.png"));
    fs::create_hard_link(path("real.png"), path("hard.png"));
    struct Case {
        std::string args, says;
    };
    // The rows reach one file by a symbolic link, a hard link, a "./" in the path, a descriptor or
    // a redirection, so comparing the path texts would miss them. A snapshot counts too: @real
    // goes to real.png in the snapshot folder. Rows that send standard output to real.png use >>,
    // since a plain > would make the shell empty the file before the tool could refuse.
    Case const cases[] = {
        {" --png " + path("real.png") + " --gif " + path("alias.png"), "--png and --gif name the same file"},
        {" --png " + path("alias.png") + " --gif /dev/stdout >>" + path("real.png"), "--png and --gif name the same file"},
        {" --wav " + path("new.wav") + " --tones " + dir.string() + "/./new.wav", "--wav and --tones name the same file"},
        {" --wav /dev/stdout --tones /proc/self/fd/1", "--wav and --tones name the same file"},
        {" --keys @real --snap-dir " + dir.string() + " --png " + path("alias.png"), "@real and --png name the same file"},
        // An output may not be the script the run reads, by any name.
        {" --keys-file " + path("real.png") + " --tries " + path("alias.png"), "--keys-file and --tries name the same file"},
        {" --keys-file " + path("hard.png") + " --sheet " + path("real.png"), "--keys-file and --sheet name the same file"},
        {" --keys-file - <" + path("real.png") + " --png " + path("real.png"), "--keys-file and --png name the same file"},
        {" --keys-file " + path("real.png") + " --wav /dev/stdout >>" + path("real.png"), "--keys-file and --wav name the same file"},
    };
    for (Case const& c : cases) {
        // A row with its own redirection must not get a second one, because the shell lets the
        // last one win and standard output would no longer be real.png.
        bool const ownOut = c.args.find(" >") != std::string::npos;
        EXPECT_EQ(shell(tool() + c.args + " 2>" + path("err") + (ownOut ? "" : " >" + path("out"))), 2) << c.args;
        EXPECT_NE(contents(path("err")).find(c.says), std::string::npos) << contents(path("err"));
        if (!ownOut) {
            // Nothing was printed, which shows that the refusal came before the run.
            EXPECT_TRUE(contents(path("out")).empty());
        }
        EXPECT_EQ(contents(path("real.png")), "space");
        EXPECT_FALSE(fs::exists(path("new.wav")));
    }
}

// The same-file rule has an exception here: four outputs name one device, and the run still
// succeeds.
TEST_F(OutputTargets, OutputsMayShareTheNullDevice) {
    EXPECT_EQ(shell(tool() + " --png /dev/null --wav /dev/null --tones /dev/null --gif /dev/null >/dev/null"), 0);
}

// A hard-linked file is replaced like any other: the path named gets the new
// file, the other names keep the old one; so two of its names are two outputs.
TEST_F(OutputTargets, AHardLinkedTargetIsReplacedAtTheNameGiven) {
    std::ofstream(path("a.png")) << "old";
    fs::create_hard_link(path("a.png"), path("b.png"));
    // One file now has three names. The first run gives a.png a new file, which leaves b.png and
    // c.txt sharing the old one, so the second run writes to two names of a single file.
    fs::create_hard_link(path("a.png"), path("c.txt"));
    ASSERT_EQ(shell(tool() + " --png " + path("a.png") + " >/dev/null"), 0);
    EXPECT_EQ(contents(path("a.png")), reference);
    EXPECT_EQ(contents(path("b.png")), "old");
    ASSERT_EQ(shell(tool() + " --keys 'space down down down enter' --png " + path("b.png") + " --tones " + path("c.txt") + " >/dev/null"), 0);
    // Bytes 1 to 3 of the PNG signature are these letters. The reference does not fit, because the
    // keys lead to another page than the title.
    EXPECT_EQ(contents(path("b.png")).substr(1, 3), "PNG");
    EXPECT_NE(contents(path("c.txt")).find(" 147\n"), std::string::npos);  // the tune's first tone
    // A count of 1 shows that c.txt is a new file; written in place, the tones would have gone
    // into a file shared with another name.
    EXPECT_EQ(fs::hard_link_count(path("c.txt")), 1u);
}

// Runs the tool inside the test process, without a shell, and shows its error text if it fails.
void runReplay(std::vector<std::string> const& args) {
    std::ostringstream out, err;
    EXPECT_EQ(replayMain(args, out, err), 0) << err.str();
}

// Reads four bytes, lowest first: 24 00 00 00 in hex gives 36. Each goes through unsigned char
// because plain char may be signed, and a byte of 0xFF would then spread ones over the higher
// bytes. The caller must make sure that at + 3 lies within the string.
std::uint32_t le32At(std::string const& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Keeps the tones in the order they were queued, so that they can be rendered after the run has
// ended.
class ToneList : public ToneListener {
public:
    void toneQueued(ToneItem const& item) override { items.push_back(item); }
    std::vector<ToneItem> items;
};

// The WAV is rendered tone by tone as the run goes; it must hold exactly the
// samples of the whole run rendered at once.
TEST_F(OutputTargets, TheStreamedWavHoldsTheWholeRunsSamples) {
    // Opens the demonstration, leaves it and opens it again, so the tune is queued twice; the
    // snapshot 3 s later adds time after the last key.
    std::string const keys = "space down down down enter esc down down down enter @later+3";
    runReplay({"--keys", keys, "--snap-dir", dir.string(), "--wav", path("demo.wav")});
    HeadlessBackend backend(parseKeyScript(keys));
    Platform p(backend);
    ToneList tones;
    // Set before runProgram, so that the list holds the run's tones from the first one on.
    p.machine().setToneListener(&tones);
    backend.attach(p.machine());
    // The run ends by throwing ProgramStop, which is the expected end here; any other exception
    // fails the test.
    try {
        runProgram(p);
    } catch (ProgramStop const&) {
    }
    ASSERT_EQ(tones.items.size(), 46u);  // the tune twice
    SquareWave wave;
    for (ToneItem const& item : tones.items) wave.add(item);
    // The sound lasts until the run's clock stops or the last tone ends, whichever is later, so
    // neither a closing silence nor a tone still sounding is cut off.
    std::vector<std::int16_t> samples(std::max(sampleAt(p.machine().now()), wave.endSample()));
    wave.render(samples.data(), samples.size());
    std::string const file = contents(path("demo.wav"));
    // 44 bytes of header, then 2 bytes a sample. It is an ASSERT because the loop below indexes
    // the file by the number of samples.
    ASSERT_EQ(file.size(), 44 + 2 * samples.size());
    // The RIFF size leaves out the 8 bytes up to and including itself, so the header counts for 44
    // - 8 = 36.
    EXPECT_EQ(le32At(file, 4), 36 + 2 * samples.size());
    EXPECT_EQ(le32At(file, 40), 2 * samples.size());
    EXPECT_EQ(file.substr(0, 44), std::string(reinterpret_cast<char const*>(wavHeader(samples.size()).data()), 44));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // As unsigned, a negative sample splits into plain bytes: -2 becomes 0xFFFE, stored as FE
        // and then FF.
        auto const s = static_cast<std::uint16_t>(samples[i]);
        ASSERT_EQ(static_cast<unsigned char>(file[44 + 2 * i]), s & 0xFF) << "sample " << i;
        ASSERT_EQ(static_cast<unsigned char>(file[45 + 2 * i]), s >> 8) << "sample " << i;
    }
    // Through a pipe the header cannot be written over at the end: its sizes say
    // "unknown", and the samples are the same.
    ASSERT_EQ(shell(tool() + " --keys '" + keys + "' --snap-dir " + dir.string() + " --wav /dev/stdout | cat >" + path("piped")), 0);
    std::string const piped = contents(path("piped"));
    EXPECT_EQ(le32At(piped, 4), 0xFFFFFFFFu);
    EXPECT_EQ(le32At(piped, 40), 0xFFFFFFFFu);
    EXPECT_EQ(piped.substr(44, file.size() - 44), file.substr(44));
}

TEST_F(OutputTargets, AWavPastWhatTheFormatHoldsIsRefused) {
    // The RIFF size field holds 36 bytes more than the samples' bytes, in 32 bits.
    auto const largest = wavHeader(kWavMostSamples);
    // Samples take 2 bytes and 36 is even, so the sum is even and the highest that fits is
    // 0xFFFFFFFE. That also keeps it distinct from the 0xFFFFFFFF that stands for an unknown size
    // in a piped WAV.
    EXPECT_EQ(le32At(std::string(largest.begin(), largest.end()), 4), 0xFFFFFFFEu);
    EXPECT_EQ(le32At(std::string(largest.begin(), largest.end()), 40), 0xFFFFFFFEu - 36);
    // One more sample would bring the size to 0xFFFFFFFE + 2, which wraps to 0 in 32 bits.
    EXPECT_THROW(wavHeader(kWavMostSamples + 1), std::length_error);
    // The division drops the fraction, so 44,740 s is the first whole number of seconds past the
    // limit, and the run below waits just that long.
    EXPECT_EQ(kWavMostSamples / kSampleRate, 44739u);  // about 12.4 hours
    // 44,740 s of waiting: refused at the end of the run, before any silence is written.
    EXPECT_EQ(shell(tool() + " --keys @late+44740 --snap-dir " + dir.string() + " --wav " + path("long.wav") + " 2>" +
                    path("err") + " >/dev/null"),
              2);
    EXPECT_NE(contents(path("err")).find("the sound would pass the 4 GiB a WAV file can hold"), std::string::npos)
        << contents(path("err"));
    // A refused run leaves no file under the name given, not even one with only a header.
    EXPECT_FALSE(fs::exists(path("long.wav")));
}

}  // namespace
}  // namespace pl
