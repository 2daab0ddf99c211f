// tour_bench.cpp -- the whole lesson in the headless back end, every screen
// once with a hit and a miss, in CPU time per pixel written, beside its floor:
// memset of as many bytes as the tour writes pixels, measured in the same run.
//
// The pixels written are counted once, before timing, by watching every
// service call. Before a call that only writes the page (text, lines, circles,
// pixels, clearing), the part of the page it can reach is set aside and
// filled with a value no colour has, so that every pixel the call stores
// shows, even one stored with the colour it had; at the next call that part is
// put back with the stored pixels on it. A fill reads the page as it paints,
// so for a fill the pixels it changed are counted (a fill repaints only runs
// in which some pixel changes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <memory>
#include <string_view>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "platform/service_call.hpp"

namespace {

// Title, every menu item, a hit at 200 m/s and a miss at 165 m/s, exit.
constexpr std::string_view kTour =
    "space enter esc down enter 2 0 0 enter esc down enter 1 6 5 enter esc "
    "down down enter esc down down down enter esc up enter";

constexpr std::uint8_t kUnwritten = 0xFF;

// A rectangle of the page, edges included; empty when left > right.
struct Region {
    long left, top, right, bottom;
};
constexpr Region kWholePage{0, 0, pl::kScreenWidth - 1, pl::kScreenHeight - 1};
constexpr Region kNowhere{0, 0, -1, -1};

Region onPage(long left, long top, long right, long bottom) {
    Region r{std::max(left, 0L), std::max(top, 0L), std::min(right, kWholePage.right), std::min(bottom, kWholePage.bottom)};
    return r.left <= r.right && r.top <= r.bottom ? r : kNowhere;
}

// The part of the page a call can write: a line within the box of its ends, a
// circle within its radius of the centre (the aspect only shrinks one axis).
Region reach(pl::ServiceCall const& call) {
    using pl::roundToPixel;
    switch (call.op) {
    case pl::ServiceOp::drawLine: {
        auto const x0 = roundToPixel(call.from.x), y0 = roundToPixel(call.from.y);
        auto const x1 = roundToPixel(call.to.x), y1 = roundToPixel(call.to.y);
        if (!x0 || !y0 || !x1 || !y1) return kNowhere;
        return onPage(std::min(*x0, *x1), std::min(*y0, *y1), std::max(*x0, *x1), std::max(*y0, *y1));
    }
    case pl::ServiceOp::drawCircle: {
        auto const x = roundToPixel(call.from.x), y = roundToPixel(call.from.y), r = roundToPixel(call.value);
        if (!x || !y || !r || *r < 0) return kNowhere;
        return onPage(*x - *r, *y - *r, *x + *r, *y + *r);
    }
    case pl::ServiceOp::setPixel: {
        auto const x = roundToPixel(call.from.x), y = roundToPixel(call.from.y);
        if (!x || !y) return kNowhere;
        return onPage(*x, *y, *x, *y);
    }
    default:
        return kWholePage;
    }
}

class PixelCounter : public pl::CallObserver {
public:
    explicit PixelCounter(pl::Machine& machine) : m_machine(&machine) {}

    void serviceCalled(pl::ServiceCall const& call) override {
        finishPending();
        switch (call.op) {
        case pl::ServiceOp::enterGraphicsMode: case pl::ServiceOp::clearScreen: case pl::ServiceOp::printText:
        case pl::ServiceOp::printNumber: case pl::ServiceOp::drawLine: case pl::ServiceOp::drawCircle:
        case pl::ServiceOp::setPixel:
            m_region = reach(call);
            m_pending = Pending::writes;
            forEachRow([&](std::uint8_t* row, std::uint8_t* saved, std::size_t n) {
                std::memcpy(saved, row, n);
                std::memset(row, kUnwritten, n);
            });
            break;
        case pl::ServiceOp::floodFill:
            m_region = kWholePage;
            m_pending = Pending::changes;
            m_saved = m_machine->page();
            break;
        default:
            break;
        }
    }

    // Counts what the last call did; called at the next call and at the end.
    void finishPending() {
        if (m_pending == Pending::writes) {
            forEachRow([&](std::uint8_t* row, std::uint8_t* saved, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (row[i] == kUnwritten) row[i] = saved[i];
                    else ++pixels;
                }
            });
        } else if (m_pending == Pending::changes) {
            auto const& now = m_machine->page().pixels;
            for (std::size_t i = 0; i < now.size(); ++i) pixels += now[i] != m_saved.pixels[i];
        }
        m_pending = Pending::none;
    }

    std::uint64_t pixels = 0;

private:
    enum class Pending { none, writes, changes };

    // Each row of the region on the page, with its place in the saved copy.
    template <typename F>
    void forEachRow(F f) {
        if (m_region.left > m_region.right) return;
        auto const n = static_cast<std::size_t>(m_region.right - m_region.left + 1);
        for (long y = m_region.top; y <= m_region.bottom; ++y) {
            std::size_t const at = static_cast<std::size_t>(y * pl::kScreenWidth + m_region.left);
            f(m_machine->page().pixels.data() + at, m_saved.pixels.data() + at, n);
        }
    }

    pl::Machine* m_machine;
    pl::FrameBuffer m_saved{};
    Region m_region = kNowhere;
    Pending m_pending = Pending::none;
};

int runTour() {
    pl::HeadlessBackend backend(pl::parseKeyScript(kTour), true);
    auto p = std::make_unique<pl::Platform>(backend);
    return pl::runProgram(*p);
}

std::uint64_t tourPixels() {
    static std::uint64_t const pixels = [] {
        pl::HeadlessBackend backend(pl::parseKeyScript(kTour), true);
        auto p = std::make_unique<pl::Platform>(backend);
        PixelCounter counter(p->machine());
        p->machine().setCallObserver(&counter);
        pl::runProgram(*p);
        counter.finishPending();
        return counter.pixels;
    }();
    return pixels;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// memset of `bytes` bytes, page by page, into one page-sized buffer.
void memsetBytes(pl::FrameBuffer& page, std::uint64_t bytes, int colour) {
    while (bytes > 0) {
        std::size_t const n = bytes < page.pixels.size() ? static_cast<std::size_t>(bytes) : page.pixels.size();
        std::memset(page.pixels.data(), colour, n);
        benchmark::DoNotOptimize(page.pixels.data());
        benchmark::ClobberMemory();
        bytes -= n;
    }
}

// The floor: as many bytes set as the tour writes pixels.
void BM_TourMemsetFloor(benchmark::State& state) {
    std::uint64_t const bytes = tourPixels();
    auto page = std::make_unique<pl::FrameBuffer>();
    int colour = 0;
    for (auto _ : state) memsetBytes(*page, bytes, colour++ & 15);
    state.counters["pixels"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_TourMemsetFloor)->Unit(benchmark::kMicrosecond);

// The whole tour. Its counters: the pixels written, the CPU time per pixel,
// the floor's time per byte measured just before, and their ratio.
void BM_WholeTour(benchmark::State& state) {
    std::uint64_t const pixels = tourPixels();
    auto page = std::make_unique<pl::FrameBuffer>();
    double const floorStart = cpuSeconds();
    constexpr int kFloorRounds = 500;
    for (int i = 0; i < kFloorRounds; ++i) memsetBytes(*page, pixels, i & 15);
    double const floorPerByte = (cpuSeconds() - floorStart) / (static_cast<double>(pixels) * kFloorRounds);

    double const start = cpuSeconds();
    for (auto _ : state) {
        int const status = runTour();
        benchmark::DoNotOptimize(status);
    }
    double const perPixel = (cpuSeconds() - start) / (static_cast<double>(pixels) * static_cast<double>(state.iterations()));
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["cpu_ns_per_pixel"] = perPixel * 1e9;
    state.counters["floor_ns_per_byte"] = floorPerByte * 1e9;
    state.counters["x_floor"] = perPixel / floorPerByte;
}
BENCHMARK(BM_WholeTour)->Unit(benchmark::kMillisecond);

}  // namespace
