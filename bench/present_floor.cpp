// present_floor.cpp -- the bare-present floor of the window: SDL's own cost of
// showing the lesson's frames, without the lesson.
//
// It runs one phase of the lesson headless first (the demonstration's flight
// or explosion, or the full statement's trace), keeping the page rows that
// changed at each 1/60 s of program time. Then it opens the window the way the
// lesson does (same size, same renderer choice, F11 and Alt+Enter for full
// screen) and shows those frames over and over at the display's rate, each
// the plain way: the whole page through the palette into a texture, one
// nearest-neighbour copy onto black, present. bench/window_cpu.sh measures it
// beside the lesson, so that the lesson's animation cost reads as a ratio.
//
//   build/bench/present_floor --phase flight|explosion|trace
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/common/palette_pack.hpp"
#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "backends/sdl/picture_fit.hpp"
#include "backends/sdl/sdl_backend.hpp"
#include "backends/sdl/video.hpp"

namespace {

using pl::ProgramTime;

struct Row {
    int y;
    std::vector<std::uint8_t> pixels;
};
using Frame = std::vector<Row>;  // the rows that changed since the frame before

// The headless lesson, with the page looked at every 1/60 s of program time
// from the moment the last key was typed.
class Recorder : public pl::HeadlessBackend {
public:
    Recorder(std::string const& keys, double from, double to)
        : HeadlessBackend(pl::parseKeyScript(keys)), m_from(from), m_to(to) {}

    void keyboardPolled(pl::Machine& machine) override {
        HeadlessBackend::keyboardPolled(machine);
        if (keysLeft() == 0 && m_typed == 0) {
            m_typed = machine.now();
            m_next = m_typed;
            machine.setDeadline(m_next);
        }
    }
    void deadlineReached(pl::Machine& machine) override {
        if (m_typed == 0) return HeadlessBackend::deadlineReached(machine);
        double const t = pl::toSeconds(machine.now() - m_typed);
        if (t >= m_from && t <= m_to) take(machine.page());
        m_next += pl::kTimeUnitsPerSecond / 60;
        machine.setDeadline(m_next);
    }
    std::vector<Frame> frames;
    pl::FrameBuffer first{};

private:
    void take(pl::FrameBuffer const& page) {
        if (frames.empty() && !m_haveFirst) {
            first = page;
            m_last = page;
            m_haveFirst = true;
            return;
        }
        Frame frame;
        for (int y = 0; y < pl::kScreenHeight; ++y) {
            std::uint8_t const* now = &page.pixels[static_cast<std::size_t>(y) * pl::kScreenWidth];
            std::uint8_t* before = &m_last.pixels[static_cast<std::size_t>(y) * pl::kScreenWidth];
            if (std::memcmp(now, before, pl::kScreenWidth) == 0) continue;
            std::memcpy(before, now, pl::kScreenWidth);
            frame.push_back({y, std::vector<std::uint8_t>(now, now + pl::kScreenWidth)});
        }
        frames.push_back(std::move(frame));
    }

    double m_from;
    double m_to;
    ProgramTime m_typed = 0;
    ProgramTime m_next = 0;
    bool m_haveFirst = false;
    pl::FrameBuffer m_last{};
};

}  // namespace

int main(int argc, char** argv) {
    std::string const phase = argc == 3 && std::strcmp(argv[1], "--phase") == 0 ? argv[2] : "";
    // Seconds after the last key, as bench/window_cpu.sh measures the lesson.
    std::string keys = "space down down down enter";
    double from = 0.3, to = 3.7;
    if (phase == "explosion") {
        from = 3.9;
        to = 5.2;
    } else if (phase == "trace") {
        keys = "space enter";
        from = 0.3;
        to = 3.0;
    } else if (phase != "flight") {
        std::fprintf(stderr, "usage: present_floor --phase flight|explosion|trace\n");
        return 2;
    }
    Recorder recorder(keys, from, to);
    {
        pl::Platform lesson(recorder);
        try {
            pl::runProgram(lesson);
        } catch (pl::ProgramStop const&) {
        }
    }
    if (recorder.frames.empty()) {
        std::fprintf(stderr, "present_floor: the phase has no frames\n");
        return 1;
    }

    try {
        pl::sdl::Video video("present_floor", false);
        SDL_Renderer* const renderer = video.renderer();
        SDL_Texture* const texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                       pl::kScreenWidth, pl::kScreenHeight);
        if (texture == nullptr) return 1;
        pl::PackedPalette const palette = pl::packPalette(pl::kPalette, pl::kArgbLayout);
        std::fprintf(stderr, "present_floor: %zu frames, renderer %s\n", recorder.frames.size(),
                     video.rendererName().c_str());
        pl::FrameBuffer page = recorder.first;
        std::size_t next = 0;
        pl::WallTime due = pl::sdl::wallNow();
        auto const handle = [&](SDL_Event const& event) {
            if (event.type == SDL_QUIT) std::exit(0);
            if (event.type == SDL_KEYDOWN && !event.key.repeat &&
                (event.key.keysym.sym == SDLK_F11 ||
                 (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)))
                video.toggleFullScreen();
        };
        for (;;) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) handle(event);
            if (next == recorder.frames.size()) {
                page = recorder.first;
                next = 0;
            }
            for (Row const& row : recorder.frames[next++])
                std::memcpy(&page.pixels[static_cast<std::size_t>(row.y) * pl::kScreenWidth], row.pixels.data(),
                            pl::kScreenWidth);
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return 1;
            for (int y = 0; y < pl::kScreenHeight; ++y) {
                auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
                pl::packRow(palette, page.row(y).data(), out, pl::kScreenWidth);
            }
            SDL_UnlockTexture(texture);
            int width = 0, height = 0;
            SDL_GetRendererOutputSize(renderer, &width, &height);
            pl::sdl::PictureFit const fit = pl::sdl::fitPicture(width, height, pl::sdl::ScaleMode::fill);
            SDL_Rect const to{fit.x, fit.y, fit.width, fit.height};
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, &to);
            SDL_RenderPresent(renderer);
            due += video.frameInterval();
            pl::WallTime const now = pl::sdl::wallNow();
            if (due > now && SDL_WaitEventTimeout(&event, static_cast<int>((due - now) / 1'000'000))) handle(event);
            if (due < now) due = now;
        }
    } catch (pl::sdl::WindowError const& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
