// animation_test.cpp -- pictures at any moment, the animated GIF read back with
// giflib (its first frame, its held last frame, how often it plays), and
// enlarged pictures.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "support/files.hpp"
#include "support/replay_run.hpp"
#include "support/temp_folder.hpp"
#include "platform/platform.hpp"
#include "backends/headless/headless_backend.hpp"
#include "platform/service_call.hpp"
#include "tools/replay/files.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;
using testing::contents;
using testing::shell;

using testing::replay;
using testing::ReplayRun;

// A GIF as a viewer shows it: each frame composed over the ones before.
struct Gif {
    int width = 0, height = 0;
    int plays = 1;  // 0: for ever

    std::vector<Rgb> palette;
    std::vector<std::vector<std::uint8_t>> frames;  // composed, as palette indices
    std::vector<int> delays;                         // 1/100 s
    int total() const {
        int sum = 0;
        for (int d : delays) sum += d;
        return sum;
    }
    std::vector<std::uint8_t> const& last() const { return frames.back(); }
};

Gif decode(std::string const& path) {
    int error = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &error);
    Gif gif;
    EXPECT_NE(file, nullptr) << GifErrorString(error);
    if (file == nullptr) return gif;
    EXPECT_EQ(DGifSlurp(file), GIF_OK) << GifErrorString(file->Error);
    gif.width = file->SWidth;
    gif.height = file->SHeight;
    for (int i = 0; file->SColorMap != nullptr && i < file->SColorMap->ColorCount; ++i) {
        GifColorType const c = file->SColorMap->Colors[i];
        gif.palette.push_back({c.Red, c.Green, c.Blue});
    }
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif.width) * static_cast<std::size_t>(gif.height), 0);
    for (int i = 0; i < file->ImageCount; ++i) {
        SavedImage const& image = file->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            ExtensionBlock const& block = image.ExtensionBlocks[e];
            // The loop count that follows says how many times it plays again.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string_view(reinterpret_cast<char const*>(block.Bytes), 11) == "NETSCAPE2.0" &&
                e + 1 < image.ExtensionBlockCount && image.ExtensionBlocks[e + 1].ByteCount == 3) {
                GifByteType const* count = image.ExtensionBlocks[e + 1].Bytes;
                int const again = count[1] | count[2] << 8;
                gif.plays = again == 0 ? 0 : again + 1;
            }
        }
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(file, i, &control), GIF_OK);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        GifImageDesc const& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
                canvas[static_cast<std::size_t>((d.Top + y) * gif.width + d.Left + x)] = image.RasterBits[y * d.Width + x];
        gif.frames.push_back(canvas);
        gif.delays.push_back(control.DelayTime);
    }
    DGifCloseFile(file, &error);
    return gif;
}

std::vector<std::uint8_t> indicesOf(FrameBuffer const& page) { return {page.pixels.begin(), page.pixels.end()}; }

std::size_t hashOf(std::vector<std::uint8_t> const& pixels) {
    return std::hash<std::string_view>{}({reinterpret_cast<char const*>(pixels.data()), pixels.size()});
}
std::size_t hashOf(FrameBuffer const& page) {
    return std::hash<std::string_view>{}({reinterpret_cast<char const*>(page.pixels.data()), page.pixels.size()});
}

// Every page of a run with the program time it stood from: the page before
// each service call, and the last one.
class Timeline : public CallObserver {
public:
    explicit Timeline(std::string_view keys) : backend(parseKeyScript(keys)), p(backend) {
        p.machine().setCallObserver(this);
        backend.setRecordHandler([this](bool start, ProgramTime at, Machine&) { (start ? recordStarts : recordStops).push_back(at); });
        backend.attach(p.machine());
        try {
            runProgram(p);
        } catch (ProgramStop const&) {
        }
        p.machine().setCallObserver(nullptr);
        end = p.machine().now();
        moments.push_back(end);
        hashes.push_back(hashOf(p.machine().page()));
    }
    void serviceCalled(ServiceCall const&) override {
        moments.push_back(p.machine().now());
        hashes.push_back(hashOf(p.machine().page()));
    }
    // The first moment from `from` on at which `pixels` is seen standing (at a
    // service call, so at most one call's time after the page was made); -1 if never.
    ProgramTime firstSeen(std::vector<std::uint8_t> const& pixels, ProgramTime from) const {
        std::size_t const wanted = hashOf(pixels);
        for (auto i = std::lower_bound(moments.begin(), moments.end(), from); i != moments.end(); ++i)
            if (hashes[static_cast<std::size_t>(i - moments.begin())] == wanted) return *i;
        return -1;
    }
    // Whether `pixels` is a page that stood at some moment from `from` to `to`.
    bool stood(std::vector<std::uint8_t> const& pixels, ProgramTime from, ProgramTime to) const {
        std::size_t const wanted = hashOf(pixels);
        // hashes[i] is the page that stood from moments[i - 1] to moments[i].
        for (auto i = std::lower_bound(moments.begin(), moments.end(), from); i != moments.end(); ++i) {
            if (hashes[static_cast<std::size_t>(i - moments.begin())] == wanted) return true;
            if (*i > to) break;
        }
        return false;
    }

    HeadlessBackend backend;
    Platform p;
    std::vector<ProgramTime> moments;
    std::vector<std::size_t> hashes;
    std::vector<ProgramTime> recordStarts, recordStops;
    ProgramTime end = 0;
};

ProgramTime hundredths(double h) { return static_cast<ProgramTime>(std::max(0.0, h) * (kTimeUnitsPerSecond / 100.0)); }

class Animation : public testing::FolderTest {
protected:
    Animation() : FolderTest("pl-animation-") {}
    // Checks that each frame shows a page that stood at its moment: from half a
    // hundredth before its start (the count rounds) to 2.5 after (a frame too
    // short to be seen gives way to the next page). The last frame, which
    // may take the page of a last moment too short to be seen, is the page
    // the recording ends on, checked apart.
    void expectFramesStood(Gif const& gif, Timeline const& timeline, ProgramTime recordStart) {
        int start = 0;
        for (std::size_t k = 0; k + 1 < gif.frames.size(); ++k) {
            ProgramTime const from = recordStart + hundredths(start - 0.5);
            ProgramTime const to = recordStart + hundredths(start + 2.5);
            EXPECT_TRUE(timeline.stood(gif.frames[k], from, to)) << "frame " << k << " at " << start << "/100 s";
            EXPECT_GE(gif.delays[k], 2) << "frame " << k;
            EXPECT_NE(gif.frames[k], gif.frames[k + 1]) << "frame " << k << " repeats";
            start += gif.delays[k];
        }
    }
};

constexpr char kDemonstration[] = "space down down down enter";

// The demonstration's screen laid out: the ground, the cannon and its title.
bool showsTheFiringRange(std::vector<std::uint8_t> const& page) {
    auto at = [&](int x, int y) { return page[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    int title = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 33 * 8; x < 45 * 8; ++x) title += at(x, y) == 7;
    return at(100, 477) == 6 && at(320, 240) == 3 && at(25, 455) == 6 && title > 50;
}

// Without recording tokens the whole run is recorded, from the title's first
// complete frame; --hold 0 leaves the last frame as long as the run gave it.
TEST_F(Animation, TheDemonstrationsGifShowsEachPageAtItsMomentAndEndsOnTheLastPage) {
    ReplayRun const run =
        replay({"--keys", kDemonstration, "--gif", path("demo.gif"), "--png", path("demo.png"), "--hold", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    Gif const gif = decode(path("demo.gif"));
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    EXPECT_EQ(gif.plays, 0);
    ASSERT_EQ(gif.palette.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(gif.palette[i].g, kPalette[i].g) << i;
    // The flight's 1151 passes in about 3.6 s at the window's 60 frames a second.
    EXPECT_GT(gif.frames.size(), 150u);
    EXPECT_LT(gif.frames.size(), 320u);
    EXPECT_EQ(gif.last(), indicesOf(readPng(path("demo.png"))));
    Timeline const timeline(kDemonstration);
    EXPECT_NEAR(toSeconds(timeline.end), run.seconds(), 0.0005);
    // The cleared page the run starts on is left out; the first frame is a page
    // the title drew, a few hundredths into the run.
    ProgramTime const first = timeline.firstSeen(gif.frames.front(), 0);
    ASSERT_GE(first, 0);
    EXPECT_GT(first, 0);
    EXPECT_LT(toSeconds(first), 0.2);
    EXPECT_GT(std::count(gif.frames.front().begin(), gif.frames.front().end(), 9), 100000);  // the title's sky
    EXPECT_NEAR(gif.total(), toSeconds(timeline.end - first) * 100, 2.0);
    expectFramesStood(gif, timeline, first);
    // The same script gives the same bytes.
    ASSERT_EQ(replay({"--keys", kDemonstration, "--gif", path("again.gif"), "--hold", "0"}).status, 0);
    EXPECT_EQ(contents(path("again.gif")), contents(path("demo.gif")));
}

// `record enter stop` at the menu: the animation a slide shows opens on the
// demonstration's first complete frame, not on the menu the key leaves nor
// on the bare sky the screen starts with, and ends on the prompt.
TEST_F(Animation, ARecordingFromEnterToThePromptOpensOnTheScreensFirstCompleteFrame) {
    std::string const keys = "space down down down @menu record enter stop";
    ReplayRun const run = replay({"--keys", keys, "--gif", path("try.gif"), "--png", path("end.png"), "--snap-dir",
                                  dir.string(), "--hold", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    Gif const gif = decode(path("try.gif"));
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_NE(gif.frames.front(), indicesOf(readPng(path("menu.png"))));
    EXPECT_TRUE(showsTheFiringRange(gif.frames.front()));
    EXPECT_EQ(gif.last(), indicesOf(readPng(path("end.png"))));
    Timeline const timeline(keys);
    ASSERT_EQ(timeline.recordStarts.size(), 1u);
    ASSERT_EQ(timeline.recordStops.size(), 1u);
    EXPECT_EQ(timeline.recordStops[0], timeline.end);  // the prompt stands: the run's last wait
    ProgramTime const first = timeline.firstSeen(gif.frames.front(), timeline.recordStarts[0]);
    ASSERT_GT(first, timeline.recordStarts[0]);
    EXPECT_LT(toSeconds(first - timeline.recordStarts[0]), 0.2);
    double const recorded = toSeconds(timeline.recordStops[0] - first);
    EXPECT_NEAR(gif.total(), recorded * 100, 2.0);
    EXPECT_GT(recorded, 3.0);
    expectFramesStood(gif, timeline, first);
}

// The last frame lasts --hold seconds at the least (3 by default); the frames
// before it, and every page, are those of the recording as it was.
TEST_F(Animation, TheLastFrameIsHeldAndTheGifPlaysAsOftenAsAsked) {
    std::string const keys = "space down down down record enter stop";
    ASSERT_EQ(replay({"--keys", keys, "--gif", path("as-recorded.gif"), "--hold", "0"}).status, 0);
    Gif const recorded = decode(path("as-recorded.gif"));
    ASSERT_GT(recorded.frames.size(), 2u);
    ASSERT_LT(recorded.delays.back(), 100);
    struct Case {
        std::vector<std::string> options;
        int lastDelay, plays;
    };
    Case const cases[] = {
        {{}, 300, 0},
        {{"--hold", "1.5", "--loop", "1"}, 150, 1},
        {{"--hold", "12.25", "--loop", "3"}, 1225, 3},
        {{"--hold", "0.01", "--loop", "65536"}, recorded.delays.back(), 65536},
    };
    for (Case const& c : cases) {
        std::vector<std::string> args = {"--keys", keys, "--gif", path("held.gif")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ReplayRun const run = replay(args);
        ASSERT_EQ(run.status, 0) << run.err;
        Gif const gif = decode(path("held.gif"));
        SCOPED_TRACE(::testing::PrintToString(c.options));
        EXPECT_EQ(gif.plays, c.plays);
        ASSERT_EQ(gif.frames.size(), recorded.frames.size());
        EXPECT_EQ(gif.delays.back(), c.lastDelay);
        EXPECT_EQ(std::vector<int>(gif.delays.begin(), gif.delays.end() - 1),
                  std::vector<int>(recorded.delays.begin(), recorded.delays.end() - 1));
        EXPECT_EQ(gif.frames, recorded.frames);
    }
}

// A page that stands longer than a frame's delay can say (655.35 s) is carried
// on by frames of one unchanged pixel; the total stays the program time.
TEST_F(Animation, ALongStillPageKeepsTheTotalDuration) {
    ReplayRun const run = replay({"--keys", "space @later+700.004", "--gif", path("long.gif"), "--png", path("long.png"),
                                  "--snap-dir", dir.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    Gif const gif = decode(path("long.gif"));
    // The run less the title's first pages, a tenth of a second; the hold
    // leaves a last frame this long as it is.
    EXPECT_NEAR(gif.total(), run.seconds() * 100, 20.0);
    EXPECT_GT(gif.total(), 70000);
    EXPECT_EQ(gif.last(), indicesOf(readPng(path("long.png"))));
    EXPECT_EQ(gif.last(), indicesOf(readPng(path("later.png"))));
    for (int d : gif.delays) EXPECT_LE(d, 65535);
}

// One second of the flight, from 1 s after Enter: it starts on the page a
// snapshot takes then and ends on the one a snapshot takes 2 s after Enter.
TEST_F(Animation, ATimedRecordingStartsAndStopsWhereTimedSnapshotsAreTaken) {
    std::string const keys = std::string(kDemonstration) + " @a+1 record+1 stop+2 @b+2";
    ReplayRun const run = replay({"--keys", keys, "--gif", path("second.gif"), "--snap-dir", dir.string(), "--hold", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    Gif const gif = decode(path("second.gif"));
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_EQ(gif.frames.front(), indicesOf(readPng(path("a.png"))));
    EXPECT_EQ(gif.last(), indicesOf(readPng(path("b.png"))));
    EXPECT_EQ(gif.total(), 100);
    Timeline const timeline(keys);
    ASSERT_EQ(timeline.recordStarts.size(), 1u);
    EXPECT_EQ(timeline.recordStarts[0], timeline.backend.lastKeyAt() + kTimeUnitsPerSecond);
    EXPECT_EQ(timeline.recordStops[0], timeline.backend.lastKeyAt() + 2 * kTimeUnitsPerSecond);
    expectFramesStood(gif, timeline, timeline.recordStarts[0]);
}

// The page at the moment the flight's 600th pass begins: 599 passes drawn,
// exactly as the page stood then, the same bytes each run.
TEST_F(Animation, AMidFlightSnapshotShowsThePageAtItsMoment) {
    struct Passes : CallObserver {
        explicit Passes(Platform& p) : p(p) {}
        void serviceCalled(ServiceCall const& c) override {
            bool const planeOutline = c.op == ServiceOp::drawCircle && c.value == 20.0f && c.colour == 8;
            if (!planeOutline || ++passes != 600) return;
            at = p.machine().now();
            page = p.machine().page();
        }
        Platform& p;
        int passes = 0;
        ProgramTime at = 0;
        FrameBuffer page{};
    };
    HeadlessBackend backend(parseKeyScript(kDemonstration));
    Platform p(backend);
    Passes passes(p);
    p.machine().setCallObserver(&passes);
    try {
        runProgram(p);
    } catch (ProgramStop const&) {
    }
    p.machine().setCallObserver(nullptr);
    ASSERT_EQ(passes.passes, 1151);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.9f", toSeconds(passes.at - backend.lastKeyAt()));
    std::string const keys = std::string(kDemonstration) + " @mid+" + seconds;
    for (char const* name : {"one", "two"}) {
        ReplayRun const run = replay({"--keys", keys, "--snap-dir", path(name)});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    FrameBuffer const mid = readPng(path("one/mid.png"));
    EXPECT_EQ(mid.pixels, passes.page.pixels) << "taken " << seconds << " s after Enter";
    EXPECT_EQ(contents(path("one/mid.png")), contents(path("two/mid.png")));
    // Mid-flight: the result, in light magenta, is not printed yet.
    FrameBuffer const& end = p.machine().page();
    EXPECT_EQ(std::count(mid.pixels.begin(), mid.pixels.end(), 13), 0);
    EXPECT_GT(std::count(end.pixels.begin(), end.pixels.end(), 13), 0);
}

// --sheet lays the snapshots out in a row under a 16-pixel margin, each page
// as its snapshot file has it, its caption below; without --snap-dir the
// snapshots are not written as files.
TEST_F(Animation, AContactSheetShowsEachSnapshotWithItsCaption) {
    std::string const keys = std::string(kDemonstration) + " @early+0.5 @later+2 @end";
    for (char const* palette : {"normal", "print"}) {
        SCOPED_TRACE(palette);
        fs::path const sheetDir = dir / palette;
        fs::create_directories(sheetDir);
        std::string const sheet = (sheetDir / "sheet.png").string();
        ReplayRun const run = replay({"--keys", keys, "--sheet", sheet, "--palette", palette});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(std::distance(fs::directory_iterator(sheetDir), fs::directory_iterator()), 1) << "only the sheet";
        ASSERT_EQ(replay({"--keys", keys, "--snap-dir", (sheetDir / "files").string()}).status, 0);
        char const* const names[] = {"early", "later", "end"};
        for (int i = 0; i < 3; ++i) {
            FrameBuffer const page = readPng((sheetDir / "files" / (std::string(names[i]) + ".png")).string());
            Palette const& colours = paletteFor(std::string(palette) == "print" ? Colours::print : Colours::screen, page);
            IndexedPicture const picture = readIndexedPng(sheet, colours);
            ASSERT_EQ(picture.width, 16 + 3 * (640 + 16));
            ASSERT_EQ(picture.height, 16 + 480 + 24 + 16);
            int const left = 16 + i * (640 + 16), top = 16;
            int wrong = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) wrong += picture.at(left + x, top + y) != page.at(x, y);
            EXPECT_EQ(wrong, 0) << names[i];
            // The caption: ink (black on white paper, light grey on black) in the
            // band under the picture; nothing but the background beside the pictures.
            int caption = 0, margin = 0;
            for (int y = top + 480; y < top + 480 + 24; ++y)
                for (int x = left; x < left + 640; ++x) caption += picture.at(x, y) == (std::string(palette) == "print" ? 15 : 7);
            for (int y = 0; y < picture.height; ++y) margin += picture.at(left - 8, y) != 0;
            EXPECT_GT(caption, 60) << names[i];
            EXPECT_EQ(margin, 0);
        }
    }
}

TEST_F(Animation, ScaleAndPaletteEnlargeEachPixelAndKeepSixteenIndexedColours) {
    std::string const keys = std::string(kDemonstration) + " record+2 stop+2.1 @mid+2.1";
    ASSERT_EQ(replay({"--keys", keys, "--snap-dir", path("plain"), "--png", path("plain.png"), "--gif", path("plain.gif")}).status, 0);
    FrameBuffer const page = readPng(path("plain.png"));
    FrameBuffer const mid = readPng(path("plain/mid.png"));
    struct Case {
        int scale;
        char const* palette;
    };
    for (Case const c : {Case{1, "print"}, Case{2, "normal"}, Case{3, "print"}, Case{8, "print"}}) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + c.palette);
        std::string const name = std::to_string(c.scale) + c.palette;
        ReplayRun const run = replay({"--keys", keys, "--snap-dir", path(name), "--png", path(name + ".png"), "--gif",
                                path(name + ".gif"), "--scale", std::to_string(c.scale), "--palette", c.palette});
        ASSERT_EQ(run.status, 0) << run.err;
        // Every page here is the firing range, printed in one palette.
        Palette const& palette = paletteFor(std::string(c.palette) == "print" ? Colours::print : Colours::screen, page);
        std::string const bytes = contents(path(name + ".png"));
        EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 4);  // 4-bit indices
        EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 3);  // colour type: palette
        std::size_t const plte = bytes.find("PLTE");
        ASSERT_NE(plte, std::string::npos);
        EXPECT_EQ(static_cast<unsigned char>(bytes[plte - 1]), 48);
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_EQ(static_cast<unsigned char>(bytes[plte + 4 + 3 * i + 1]), palette[i].g) << "entry " << i;
        for (auto const& [file, expected] : {std::pair{path(name + ".png"), &page}, std::pair{path(name + "/mid.png"), &mid}}) {
            IndexedPicture const picture = readIndexedPng(file, palette);
            ASSERT_EQ(picture.width, 640 * c.scale);
            ASSERT_EQ(picture.height, 480 * c.scale);
            int wrong = 0;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    wrong += picture.at(x, y) != expected->at(x / c.scale, y / c.scale);
            EXPECT_EQ(wrong, 0) << file;
        }
        Gif const gif = decode(path(name + ".gif"));
        ASSERT_EQ(gif.width, 640 * c.scale);
        ASSERT_EQ(gif.palette.size(), 16u);
        for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(gif.palette[i].b, palette[i].b) << "entry " << i;
        int wrong = 0;
        for (int y = 0; y < gif.height; ++y)
            for (int x = 0; x < gif.width; ++x)
                wrong += gif.last()[static_cast<std::size_t>(y * gif.width + x)] != mid.at(x / c.scale, y / c.scale);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace pl
