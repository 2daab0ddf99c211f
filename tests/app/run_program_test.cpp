// run_program_test.cpp -- the lesson's flow as a whole: start, title, menu and
// screens in turn, the Esc prompt that ends every screen, and the exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/platform.hpp"
#include "support/page_fixture.hpp"

// Live heap blocks of the whole test program, to show that a long lesson holds
// no more memory than a short one.
namespace {
std::int64_t g_liveBlocks = 0;
}
void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    ++g_liveBlocks;
    return block;
}
void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    --g_liveBlocks;
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace pl {
namespace {

using testing::CallLog;
using testing::cellColours;
using testing::textStands;

constexpr std::string_view kEscPrompt = "Для выхода в меню нажмите Esc"_cp866;

bool markerShown(FrameBuffer const& page) {
    for (int row = 1; row <= 30; ++row)
        if (cellColours(page, row, 24) != std::set<int>{0}) return true;
    return false;
}

bool menuStands(FrameBuffer const& page, int headingColour) {
    return textStands(page, 1, 38, "МЕНЮ"_cp866, headingColour) &&
           textStands(page, 5, 32, "ПОЛНОЕ УСЛОВИЕ"_cp866, 5) && textStands(page, 17, 36, "ВЫХОД"_cp866, 5) &&
           page.at(210, 50) == 9 && page.at(205, 45) == 4 && page.at(200, 40) == 14;
}

// "ВЫХОД" in the first menu ends the program: status 0, the menu with its
// green heading left on the page without marker.
TEST(RunProgram, ExitFromTheFirstMenu) {
    HeadlessBackend backend(parseKeyScript("space @menu up enter"));
    testing::Snapshots snaps;
    snaps.attach(backend);
    Platform p(backend);
    CallLog log;
    p.machine().setCallObserver(&log);
    EXPECT_EQ(runProgram(p), 0);

    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0].call.op, ServiceOp::clearScreen);
    EXPECT_EQ(log.calls[1].call.op, ServiceOp::enterGraphicsMode);
    EXPECT_EQ(log.calls[2].call.op, ServiceOp::clearScreen);  // the title's own first step
    EXPECT_TRUE(menuStands(snaps["menu"], 2));
    EXPECT_TRUE(textStands(snaps["menu"], 5, 24, "*"_cp866, 2));
    EXPECT_TRUE(menuStands(p.screen.page(), 2));
    EXPECT_FALSE(markerShown(p.screen.page()));
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// Every item reaches its screen, each screen ends with the prompt at its own
// column, and every return draws the menu anew, heading yellow, marker on item
// 1. The speed entry of "КРАТКОЕ УСЛОВИЕ" gets 200 and Enter; a screen without
// it drops those keys while it waits for Esc.
TEST(RunProgram, EveryScreenAndBackToTheMenu) {
    HeadlessBackend backend(parseKeyScript(
        "space @menu0 enter @screen1 esc @menu1 "
        "down enter 2 0 0 enter @screen2 esc @menu2 "
        "down down enter @screen3 esc @menu3 "
        "down down down enter @screen4 esc @menu4 "
        "up enter"));
    testing::Snapshots snaps;
    snaps.attach(backend);
    Platform p(backend);
    CallLog log;
    p.machine().setCallObserver(&log);
    EXPECT_EQ(runProgram(p), 0);

    EXPECT_TRUE(menuStands(snaps["menu0"], 2));
    int const promptColumns[] = {50, 51, 51, 50};
    for (int screen = 1; screen <= 4; ++screen) {
        SCOPED_TRACE(screen);
        auto const& page = snaps["screen" + std::to_string(screen)];
        int const column = promptColumns[screen - 1];
        EXPECT_TRUE(textStands(page, 28, column, kEscPrompt, 14));
        EXPECT_FALSE(menuStands(page, 2) || menuStands(page, 14));
        auto const& menu = snaps["menu" + std::to_string(screen)];
        EXPECT_TRUE(menuStands(menu, 14));
        EXPECT_TRUE(textStands(menu, 5, 24, "*"_cp866, 2));
    }
    EXPECT_TRUE(menuStands(p.screen.page(), 14));
    EXPECT_FALSE(markerShown(p.screen.page()));

    // The title is drawn once: its sky fill seeded at (1, 1) appears once.
    std::size_t skies = 0;
    for (auto const& e : log.calls)
        skies += e.call.op == ServiceOp::floodFill && e.call.from.x == 1 && e.call.from.y == 1 && e.call.colour == 9;
    EXPECT_EQ(skies, 1u);
    // After the Enter on "ВЫХОД" nothing but the marker's erasure.
    auto const& calls = log.calls;
    std::size_t lastPoll = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].call.op == ServiceOp::pollKey) lastPoll = i;
    ASSERT_EQ(calls.size(), lastPoll + 3);
    EXPECT_EQ(calls[lastPoll + 2].text, " ");
}

// Watches the depth of the call chain, by the address of a local of the
// observer, and the heap, at every service call.
class DepthWatch : public CallObserver {
public:
    void serviceCalled(ServiceCall const& call) override {
        char here = 0;
        auto const address = reinterpret_cast<std::uintptr_t>(&here);
        lowest = std::min(lowest, address);
        highest = std::max(highest, address);
        if (call.op == ServiceOp::clearScreen) {
            ++clears;
            if (clears == 2000) blocksEarly = g_liveBlocks;
            mostBlocks = std::max(mostBlocks, g_liveBlocks);
            if (clears > 2000) mostBlocksLate = std::max(mostBlocksLate, g_liveBlocks);
        }
    }
    std::uintptr_t lowest = UINTPTR_MAX;
    std::uintptr_t highest = 0;
    std::uint64_t clears = 0;
    std::int64_t blocksEarly = 0;
    std::int64_t mostBlocks = 0;
    std::int64_t mostBlocksLate = 0;
};

// A long lesson: 100,000 visits of "МАТЕМАТИЧЕСКAЯ МОДЕЛЬ", all keys typed
// ahead. The call chain and the heap stay as they were after the first visits,
// and "ВЫХОД" still ends the program with status 0.
TEST(RunProgram, HundredThousandVisitsKeepStackAndHeapFlat) {
    constexpr int kVisits = 100'000;
    std::string script = "space";
    script.reserve(kVisits * 24 + 16);
    for (int i = 0; i < kVisits; ++i) script += " down down enter esc";
    script += " up enter";
    HeadlessBackend backend(parseKeyScript(script), true);
    script.clear();
    script.shrink_to_fit();
    Platform p(backend);
    DepthWatch watch;
    p.machine().setCallObserver(&watch);

    EXPECT_EQ(runProgram(p), 0);
    EXPECT_EQ(backend.keysLeft(), 0u);
    // Title, then one menu and one screen per visit, and the last menu; each
    // clears the page at least once.
    EXPECT_GE(watch.clears, 2u + 2u * kVisits);
    EXPECT_LT(watch.highest - watch.lowest, 64u * 1024u) << "the call chain grew";
    EXPECT_GT(watch.blocksEarly, 0) << "the heap count is not live";
    EXPECT_LE(watch.mostBlocksLate, watch.blocksEarly + 16) << "the heap grew";
    EXPECT_TRUE(menuStands(p.screen.page(), 14));
    EXPECT_FALSE(markerShown(p.screen.page()));
}

}  // namespace
}  // namespace pl
