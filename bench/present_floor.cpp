// present_floor.cpp -- the floors of the window: SDL's own cost of showing the
// lesson's frames, without the lesson, the plain way and the least-work way.
//
// It runs one phase of the lesson headless first (the demonstration's flight
// or explosion, or the full statement's trace), keeping the page rows that
// changed at each 1/60 s of program time. Then it opens the window the way the
// lesson does (same size, same renderer choice, F11 and Alt+Enter for full
// screen) and shows those frames over and over at the display's rate, each
// the plain way: the whole page through the palette into a texture, one
// nearest-neighbour copy onto black, present. The least-work way (--way rows)
// draws only the lesson's own changed boxes (each run of changed rows from its
// leftmost to its rightmost changed pixel, as the shown-page tracker gives
// them), each scaled by nearest neighbour straight into the window's memory
// as it is drawn, and sends only those boxes (SDL_UpdateWindowSurfaceRects);
// it wakes only for a frame that changed and sleeps through the looks at
// which nothing did; the bars are drawn once per size.
// bench/window_cpu.sh measures both beside the lesson, so that the lesson's
// animation cost reads as ratios.
//
// (--way bare opens the window, paints it black once and waits for events
// alone: the memory a window of that size takes at the least, and the idle
// floor, which never wakes while nothing happens.)
//
//   build/bench/present_floor --phase flight|explosion|trace [--way plain|rows|bare]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/common/palette_pack.hpp"
#include "backends/window/picture_fit.hpp"
#include "backends/window/sdl_backend.hpp"
#include "backends/window/video.hpp"
#include "phase_frames.hpp"

namespace {

bool quitOrToggle(SDL_Event const& event, pl::sdl::Video& video) {
    if (event.type == SDL_QUIT) return true;
    if (event.type == SDL_KEYDOWN && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_F11 ||
         (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)))
        video.toggleFullScreen();
    return false;
}

// The least-work floor: changed rows only, scaled as they are drawn, sent alone.
// With `bare`, the window is painted black once and then only waits: the
// memory a window of that size takes at the least.
int leastWork(bench::PhaseFrames const& recorder, bool bare) {
    try {
        pl::sdl::Video video("present_floor", false);
        SDL_Window* const window = video.window();
        std::fprintf(stderr, "present_floor: %zu frames, changed rows to the window's memory\n",
                     recorder.frames.size());
        pl::FrameBuffer page = recorder.first;
        std::size_t next = 0;
        pl::WallTime due = pl::sdl::wallNow();
        SDL_Surface* shown = nullptr;
        int width = 0, height = 0;
        pl::sdl::PictureFit fit;
        pl::PackedPalette palette{};
        std::vector<int> columns;  // the page column of each picture column
        std::vector<std::uint32_t> line;
        std::vector<SDL_Rect> sent;
        // Page row y, columns `left` to `right`, into the picture pixels they cover.
        auto const drawRow = [&](SDL_Surface* surface, int y, int left, int right) {
            int const top = fit.y + y * fit.height / pl::kScreenHeight;
            int const bottom = fit.y + (y + 1) * fit.height / pl::kScreenHeight;
            int const from = left * fit.width / pl::kScreenWidth;
            int const to = (right + 1) * fit.width / pl::kScreenWidth;
            std::uint8_t const* in = page.row(y).data();
            for (int x = from; x < to; ++x) line[static_cast<std::size_t>(x)] = palette[in[columns[static_cast<std::size_t>(x)]] & 15];
            for (int r = top; r < bottom; ++r)
                std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + r * surface->pitch + (fit.x + from) * 4,
                            line.data() + from, static_cast<std::size_t>(to - from) * 4);
            SDL_Rect const box{fit.x + from, top, to - from, bottom - top};
            if (!sent.empty() && sent.back().y + sent.back().h == top && sent.back().x == box.x && sent.back().w == box.w)
                sent.back().h += box.h;
            else if (box.h > 0 && box.w > 0) sent.push_back(box);
        };
        for (;;) {
            SDL_Event event;
            while (SDL_PollEvent(&event))
                if (quitOrToggle(event, video)) return 0;
            if (bare) {
                SDL_Surface* const surface = SDL_GetWindowSurface(window);
                if (surface != nullptr && surface != shown) {
                    shown = surface;
                    SDL_FillRect(surface, nullptr, 0);
                    SDL_UpdateWindowSurface(window);
                }
                if (SDL_WaitEvent(&event) && quitOrToggle(event, video)) return 0;
                continue;
            }
            if (next == recorder.frames.size()) {
                page = recorder.first;
                next = 0;
            }
            for (bench::PhaseRow const& row : recorder.frames[next])
                std::memcpy(page.row(row.y).data(), row.pixels.data(), pl::kScreenWidth);
            SDL_Surface* const surface = SDL_GetWindowSurface(window);
            if (surface == nullptr) return 1;
            sent.clear();
            if (surface != shown || surface->w != width || surface->h != height) {
                shown = surface;
                width = surface->w;
                height = surface->h;
                fit = pl::sdl::fitPicture(width, height, pl::sdl::ScaleMode::fill);
                SDL_PixelFormat const& f = *surface->format;
                palette = pl::packPalette(pl::kPalette, {f.Rshift, f.Gshift, f.Bshift, f.Amask});
                columns.resize(static_cast<std::size_t>(fit.width));
                for (int x = 0; x < fit.width; ++x)
                    columns[static_cast<std::size_t>(x)] = x * pl::kScreenWidth / fit.width;
                line.resize(static_cast<std::size_t>(fit.width));
                SDL_FillRect(surface, nullptr, palette[0]);
                for (int y = 0; y < pl::kScreenHeight; ++y) drawRow(surface, y, 0, pl::kScreenWidth - 1);
                SDL_UpdateWindowSurface(window);
            } else {
                for (bench::PhaseRow const& row : recorder.frames[next]) drawRow(surface, row.y, row.left, row.right);
                if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
            }
            // Looks at which nothing changed are slept through: the next wake is
            // the next frame that changes.
            do {
                ++next;
                due += video.frameInterval();
            } while (next < recorder.frames.size() && recorder.frames[next].empty());
            pl::WallTime const now = pl::sdl::wallNow();
            if (due > now && SDL_WaitEventTimeout(&event, static_cast<int>((due - now) / 1'000'000)) &&
                quitOrToggle(event, video))
                return 0;
            if (due < now) due = now;
        }
    } catch (pl::sdl::WindowError const& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string const phase = argc >= 3 && std::strcmp(argv[1], "--phase") == 0 ? argv[2] : "";
    std::string const way = argc == 5 && std::strcmp(argv[3], "--way") == 0 ? argv[4] : argc == 3 ? "plain" : "";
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
    }
    if ((phase != "flight" && phase != "explosion" && phase != "trace") ||
        (way != "plain" && way != "rows" && way != "bare")) {
        std::fprintf(stderr, "usage: present_floor --phase flight|explosion|trace [--way plain|rows|bare]\n");
        return 2;
    }
    if (way == "bare") return leastWork({}, true);  // nothing recorded: no frame's memory
    bench::PhaseFrames const recorder = bench::recordPhase(keys, from, to);
    if (recorder.frames.empty()) {
        std::fprintf(stderr, "present_floor: the phase has no frames\n");
        return 1;
    }

    if (way == "rows" || way == "bare") return leastWork(recorder, way == "bare");
    try {
        pl::sdl::Video video("present_floor", false, false, true);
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
            for (bench::PhaseRow const& row : recorder.frames[next++])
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
