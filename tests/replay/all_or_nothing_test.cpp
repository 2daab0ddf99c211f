// all_or_nothing_test.cpp -- projectile-replay as the trusted tools behave: a
// run that fails anywhere replaces nothing and leaves no temporary file, a
// signal takes the temporaries with it and ends the tool by that signal, an
// output on the standard output carries that output alone, and a script at
// the size limit fits a modest memory limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.hpp"
#include "support/temp_folder.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;
using testing::contents;
using testing::shell;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The demonstration from the menu: a tune and a flight.
constexpr char kDemonstration[] = "space down down down enter";

class AllOrNothing : public testing::FolderTest {
protected:
    AllOrNothing() : FolderTest("pl-all-") {}
    // The tool with these arguments; standard error to the file "err".
    int run(std::string const& args, std::string const& out = "/dev/null") const {
        return shell(std::string(PL_REPLAY) + " " + args + " >" + out + " 2>" + path("err"));
    }
    // Files whose names start with '.': the temporary files.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (auto const& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().front() == '.') found.push_back(entry.path().filename().string());
        return found;
    }
    void makeOld(std::string const& name, fs::perms mode) const {
        std::ofstream(path(name)) << "old " << name;
        fs::permissions(path(name), mode);
    }
    void expectOld(std::string const& name, fs::perms mode, std::string const& what) const {
        EXPECT_EQ(contents(path(name)), "old " + name) << what;
        EXPECT_EQ(fs::status(path(name)).permissions(), mode) << what;
    }
};

TEST_F(AllOrNothing, AFailingOutputAmongGoodOnesReplacesNoFile) {
    std::string const outputs = " --png " + path("p.png") + " --gif " + path("g.gif") + " --wav " + path("w.wav");
    struct Case {
        std::string args;
        std::vector<std::string> says;  // one line each
    };
    Case const cases[] = {
        {"--keys '" + std::string(kDemonstration) + "'" + outputs + " --tones /dev/full",
         {"cannot write /dev/full: No space left on device"}},
        {"--keys '" + std::string(kDemonstration) + " @mid+1'" + outputs + " --tones /dev/full --snap-dir " + dir.string(),
         {"cannot write /dev/full"}},
        // The sound is refused at the end; the snapshot, the page and the GIF were ready.
        {"--keys @a+1000000 --snap-dir " + dir.string() + outputs, {"the sound would pass the 4 GiB a WAV file can hold"}},
        // The lesson ends (its menu's last item) before the snapshot.
        {"--keys 'space up enter @after' --snap-dir " + dir.string() + outputs, {"'@after' was never reached"}},
        // Two outputs fail: one line each.
        {"--keys '" + std::string(kDemonstration) + "'" + outputs + " --tones /dev/full --tries /dev/full",
         {"cannot write /dev/full", "cannot write /dev/full"}},
    };
    for (Case const& c : cases) {
        makeOld("p.png", fs::perms(0640));
        makeOld("g.gif", fs::perms(0600));
        makeOld("w.wav", fs::perms(0604));
        EXPECT_EQ(run(c.args, path("out")), 2) << c.args;
        std::string const err = contents(path("err"));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), static_cast<long>(c.says.size())) << err;
        for (std::string const& line : c.says) EXPECT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find("wrote"), std::string::npos) << err;
        EXPECT_TRUE(contents(path("out")).empty()) << c.args;
        expectOld("p.png", fs::perms(0640), c.args);
        expectOld("g.gif", fs::perms(0600), c.args);
        expectOld("w.wav", fs::perms(0604), c.args);
        EXPECT_FALSE(fs::exists(path("mid.png"))) << c.args;
        EXPECT_FALSE(fs::exists(path("a.png"))) << c.args;
        EXPECT_EQ(temporaries(), std::vector<std::string>{}) << c.args;
    }
    // The same run without the failing output replaces all three, and says so.
    ASSERT_EQ(run("--keys '" + std::string(kDemonstration) + "'" + outputs, path("out")), 0) << contents(path("err"));
    std::string const out = contents(path("out"));
    for (char const* name : {"p.png", "g.gif", "w.wav"}) {
        EXPECT_NE(out.find("wrote " + path(name) + "\n"), std::string::npos) << out;
        EXPECT_NE(contents(path(name)), std::string("old ") + name);
    }
    EXPECT_EQ(fs::status(path("g.gif")).permissions(), fs::perms(0600));
}

// The tool with its WAV going into a FIFO that is opened but never read: the
// tool blocks once the pipe is full, sending the WAV at the end of the run,
// with the GIF's and the tones' temporary files made.
TEST_F(AllOrNothing, ASignalMidRunRemovesTheTemporariesAndEndsTheTool) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    for (int const signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        int const reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct rlimit const noCore {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::string const keys = std::string(kDemonstration) + " esc " + kDemonstration;
            ::execl(PL_REPLAY, PL_REPLAY, "--keys", keys.c_str(), "--gif", path("g.gif").c_str(), "--tones",
                    path("t.txt").c_str(), "--wav", path("fifo").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waits (generously) until the two temporary files are there and the
        // tool is blocked writing the pipe.
        for (int i = 0; i < 600 && temporaries().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(temporaries().size(), 2u) << "signal " << signal;
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(reader);
        EXPECT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", status " << status;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        EXPECT_EQ(temporaries(), std::vector<std::string>{}) << "signal " << signal;
        EXPECT_FALSE(fs::exists(path("g.gif")));
        EXPECT_FALSE(fs::exists(path("t.txt")));
    }
}

// What goes down a pipe or onto the standard output is held until the run
// has succeeded: a run that fails sends none of it.
TEST_F(AllOrNothing, AFailedRunSendsNothingDownAPipe) {
    std::string const tool = std::string(PL_REPLAY) + " --keys '" + kDemonstration + "' --tones /dev/full ";
    ASSERT_EQ(shell("(" + tool + "--png /dev/stdout --gif " + path("g.gif") + " 2>" + path("err") + "; echo $? >" +
                    path("status") + ") | cat >" + path("piped")),
              0);
    EXPECT_EQ(contents(path("status")), "2\n");
    EXPECT_EQ(contents(path("err")), "projectile-replay: cannot write /dev/full: No space left on device\n");
    EXPECT_EQ(contents(path("piped")).size(), 0u);
    EXPECT_FALSE(fs::exists(path("g.gif")));
    // The standard output a file, as `>` makes it: left as it was.
    std::ofstream(path("out")) << "old";
    EXPECT_EQ(shell(tool + "--wav /dev/stdout >>" + path("out") + " 2>/dev/null"), 2);
    EXPECT_EQ(shell(tool + "--wav /dev/stdout 1<>" + path("out") + " 2>/dev/null"), 2);
    EXPECT_EQ(contents(path("out")), "old");
}

// Each output sent to the standard output (a pipe) is the same bytes as the
// file it would be, and the result lines go to the standard error.
TEST_F(AllOrNothing, AnOutputOnTheStandardOutputCarriesThatOutputAlone) {
    std::string const keys = "--keys '" + std::string(kDemonstration) + "' ";
    for (std::string const option : {"--png", "--gif", "--tones", "--wav"}) {
        ASSERT_EQ(run(keys + option + " " + path("file")), 0) << option;
        ASSERT_EQ(shell(std::string(PL_REPLAY) + " " + keys + option + " /dev/stdout 2>" + path("err") + " | cat >" +
                        path("piped")),
                  0)
            << option;
        std::string const file = contents(path("file"));
        std::string const piped = contents(path("piped"));
        ASSERT_GT(file.size(), 44u) << option;
        if (option == "--wav") {
            // Through a pipe the sizes cannot be written over at the end: "unknown length".
            EXPECT_EQ(piped.substr(0, 4), "RIFF");
            EXPECT_EQ(piped.substr(4, 4), std::string(4, '\xff'));
            EXPECT_EQ(piped.substr(8, 32), file.substr(8, 32));
            EXPECT_EQ(piped.substr(40, 4), std::string(4, '\xff'));
            EXPECT_TRUE(piped.substr(44) == file.substr(44)) << option << ": " << piped.size() << " bytes of " << file.size();
        } else {
            EXPECT_TRUE(piped == file) << option << ": " << piped.size() << " bytes of " << file.size();
        }
        std::string const err = contents(path("err"));
        EXPECT_EQ(err.rfind("program waits for a key after ", 0), 0u) << option << ": " << err;
        EXPECT_NE(err.find("\nwrote /dev/stdout\n"), std::string::npos) << option << ": " << err;
    }
    // Another output on the standard output, or none: the result lines stay there.
    ASSERT_EQ(shell(std::string(PL_REPLAY) + " " + keys + "--tones " + path("t.txt") + " 2>" + path("err") + " | cat >" +
                    path("piped")),
              0);
    EXPECT_EQ(contents(path("piped")).rfind("program waits for a key after ", 0), 0u);
    EXPECT_TRUE(contents(path("err")).empty());
}

TEST_F(AllOrNothing, TheLongestScriptFitsAModestMemoryLimitAndLessSaysOutOfMemory) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
    // 64 MiB: 32 million one-letter keys; the lesson drops each at its title.
    {
        std::ofstream script(path("keys"), std::ios::binary);
        std::string const block(1 << 20, 'a');
        std::string spaced(2 << 20, ' ');
        for (std::size_t i = 0; i < block.size(); ++i) spaced[2 * i] = block[i];
        for (int i = 0; i < 31; ++i) script << spaced;
        script << spaced.substr(0, spaced.size() - 16);
    }
    ASSERT_EQ(fs::file_size(path("keys")), (64u << 20) - 16);
    // A 600 MB address space (the tool and its libraries take about 80 MB of it).
    EXPECT_EQ(shell("ulimit -v 600000; " + std::string(PL_REPLAY) + " --keys-file " + path("keys") + " >" + path("out") +
                    " 2>" + path("err")),
              0)
        << contents(path("err"));
    EXPECT_EQ(contents(path("out")).rfind("program waits for a key after ", 0), 0u) << contents(path("out"));
    // Too little for it: one line, status 1.
    EXPECT_EQ(shell("ulimit -v 150000; " + std::string(PL_REPLAY) + " --keys-file " + path("keys") + " >/dev/null 2>" +
                    path("err")),
              1);
    EXPECT_EQ(contents(path("err")), "projectile-replay: out of memory\n");
    // 60 MB of NUL bytes are one bad token: a short line, in little memory.
    {
        std::ofstream(path("nul"), std::ios::binary) << std::string(60u << 20, '\0');
    }
    EXPECT_EQ(shell("ulimit -v 300000; " + std::string(PL_REPLAY) + " --keys-file " + path("nul") + " >/dev/null 2>" +
                    path("err")),
              2);
    std::string const err = contents(path("err"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err.substr(0, 300);
    EXPECT_LT(err.size(), 300u) << err.substr(0, 300);
    EXPECT_NE(err.find("unknown key '\\x00\\x00"), std::string::npos) << err.substr(0, 300);
}

// Outputs that take much memory to make: the worksheet (cairo's pictures) and
// a contact sheet of large pictures. Under any address-space limit the run
// either writes them or says "out of memory" in one line, status 1, leaving
// no temporary file; a sheet costs a row of its pixels, not the whole picture.
TEST_F(AllOrNothing, ALargeOutputFitsAModestMemoryLimitOrSaysOutOfMemory) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
    std::string const worksheet = std::string(PL_REPLAY) + " --worksheet " + path("w.pdf");
    bool written = false;
    for (int megabytes = 30; megabytes <= 70; megabytes += 4) {
        int const status = shell("ulimit -v " + std::to_string(megabytes * 1000) + "; " + worksheet + " >/dev/null 2>" + path("err"));
        std::string const err = contents(path("err"));
        EXPECT_TRUE((status == 0 && err.empty()) || (status == 1 && err == "projectile-replay: out of memory\n"))
            << megabytes << " MB: status " << status << ", " << err;
        EXPECT_EQ(temporaries(), std::vector<std::string>{}) << megabytes << " MB";
        written = written || status == 0;
    }
    EXPECT_TRUE(written) << "70 MB is enough for the worksheet";
    // Sixteen snapshots at scale 4: 10560 x 8384 pixels, a third of a
    // gigabyte as one picture, in a 200 MB address space.
    std::string keys = "space";
    for (int i = 0; i < 16; ++i) keys += " @s" + std::to_string(i);
    ASSERT_EQ(shell("ulimit -v 200000; " + std::string(PL_REPLAY) + " --keys '" + keys + "' --scale 4 --sheet " +
                    path("sheet.png") + " >/dev/null 2>" + path("err")),
              0)
        << contents(path("err"));
    std::string const sheet = contents(path("sheet.png"));
    ASSERT_GT(sheet.size(), 24u);
    auto const word = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(sheet[at])) << 24 |
               static_cast<unsigned>(static_cast<unsigned char>(sheet[at + 1])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(sheet[at + 2])) << 8 | static_cast<unsigned char>(sheet[at + 3]);
    };
    EXPECT_EQ(word(16), 10560u);
    EXPECT_EQ(word(20), 8384u);
}

}  // namespace
}  // namespace pl
