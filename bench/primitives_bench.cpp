// primitives_bench.cpp -- the drawing services against their physical floors,
// measured in the same run: a full-page fill against memset of the same
// 307,200 bytes, lines and circles per pixel drawn.
#include <benchmark/benchmark.h>

#include <cstring>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "backends/common/square_wave.hpp"

namespace {

void BM_MemsetFloor(benchmark::State& state) {
    pl::FrameBuffer page;
    int colour = 0;
    for (auto _ : state) {
        std::memset(page.pixels.data(), colour++ & 15, page.pixels.size());
        benchmark::DoNotOptimize(page.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.pixels.size()));
}
BENCHMARK(BM_MemsetFloor);

void BM_FullPageFloodFill(benchmark::State& state) {
    pl::HeadlessBackend backend;
    pl::Platform p(backend);
    int colour = 1;
    for (auto _ : state) {
        p.screen.floodFill({320, 240}, colour, 15);
        colour = colour % 14 + 1;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pl::kScreenWidth * pl::kScreenHeight);
}
BENCHMARK(BM_FullPageFloodFill);

void BM_DrawLine10000(benchmark::State& state) {
    pl::HeadlessBackend backend;
    pl::Platform p(backend);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            float const x = static_cast<float>(i % 640);
            p.screen.drawLine({x, 0}, {639.0f - x, 479}, i & 15);
            pixels += std::max(std::abs(639 - 2 * (i % 640)), 479) + 1;
        }
    }
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawLine10000)->Unit(benchmark::kMillisecond);

void BM_DrawCircle(benchmark::State& state) {
    pl::HeadlessBackend backend;
    pl::Platform p(backend);
    float const radius = static_cast<float>(state.range(0));
    for (auto _ : state) p.screen.drawCircle({320, 240}, radius, 12, {.aspect = 0.5f});
    // About 8 points per step of the circle loop, 0.71 r steps.
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 8 * 0.7071 * radius,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawCircle)->Arg(2)->Arg(20)->Arg(200);

// The speaker's samples: one second of the victory tune's 587 Hz, in the
// window's audio callback pieces of 512 samples.
void BM_SquareWaveSecond(benchmark::State& state) {
    std::vector<std::int16_t> out(512);
    for (auto _ : state) {
        pl::SquareWave wave;
        wave.add({0, pl::kTimeUnitsPerSecond, 587, 0});
        for (std::uint32_t done = 0; done < pl::kSampleRate; done += 512) {
            wave.render(out.data(), out.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * pl::kSampleRate);
}
BENCHMARK(BM_SquareWaveSecond);

}  // namespace
