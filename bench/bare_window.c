/* bare_window.c -- the memory floor of the window: SDL2 alone, in C, with
 * nothing of the lesson. It opens a window of the size the lesson opens (the
 * page times the largest whole factor that fits the desktop's usable area,
 * with room for a frame), draws the way the lesson draws where there is no
 * graphics processor (into the window's own memory, no renderer), paints it
 * black, and then only waits for events: F11 or Alt+Enter makes it cover
 * the screen, frameless, as the lesson does where no window manager runs (and
 * back), painted black again; closing the window ends it.
 * bench/window_cpu.sh compares the lesson's peak and steady memory with it.
 *
 *   build/bench/bare_window
 */
#include <SDL.h>

#include <stdio.h>

enum { kPageWidth = 640, kPageHeight = 480 };

static int initialScale(void) {
    SDL_Rect usable;
    int across, down;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    across = (usable.w - 32) / kPageWidth;
    down = (usable.h - 64) / kPageHeight;
    return SDL_max(1, SDL_min(across, down));
}

static void paintBlack(SDL_Window* window) {
    SDL_Surface* const surface = SDL_GetWindowSurface(window);
    if (surface == NULL) return;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

static void toggleFullScreen(SDL_Window* window) {
    static int covering = 0;
    static SDL_Rect windowed;
    SDL_Rect screen;
    if (covering) {
        covering = 0;
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
        return;
    }
    if (SDL_GetDisplayBounds(SDL_max(0, SDL_GetWindowDisplayIndex(window)), &screen) != 0) return;
    covering = 1;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
}

int main(int argc, char** argv) {
    SDL_Window* window;
    SDL_Event event;
    int scale;
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    scale = initialScale();
    window = SDL_CreateWindow("bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPageWidth * scale,
                              kPageHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == NULL) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    paintBlack(window);
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN && !event.key.repeat &&
            (event.key.keysym.sym == SDLK_F11 ||
             (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))) {
            toggleFullScreen(window);
        }
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED))
            paintBlack(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
