// video.cpp -- the window back end's picture: window, renderer, texture, presenting.
#include "platform/sdl/video.hpp"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <vector>

#include "platform/presentation.hpp"

namespace pl::sdl {
namespace {

// Starts SDL's video on a desktop driver. Left to itself SDL falls back to its
// invisible offscreen driver when the display does not answer at once (a busy
// X server refuses connections for a moment), and the lesson would then run
// where nobody sees it. So the offscreen and dummy drivers are used only when
// SDL_VIDEODRIVER asks for them, and a refused display is tried again briefly.
bool startDesktopVideo() {
    if (char const* asked = std::getenv("SDL_VIDEODRIVER"); asked != nullptr && *asked != '\0')
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string const name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // Without a runtime folder there is no Wayland socket to find, and
        // probing for one only adds the library's own complaint on stderr.
        if (name == "wayland" && std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("XDG_RUNTIME_DIR") == nullptr)
            continue;
        drivers.push_back(name);
    }
    std::string firstError;
    auto start = [&](std::string const& name) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        if (firstError.empty()) firstError = SDL_GetError();
        return false;
    };
    for (std::string const& name : drivers)
        if (start(name)) return true;
    // An X display that is named but refused: a few more tries over a second.
    char const* display = std::getenv("DISPLAY");
    bool const hasX11 = std::find(drivers.begin(), drivers.end(), "x11") != drivers.end();
    for (int attempt = 0; hasX11 && display != nullptr && *display != '\0' && attempt < 5; ++attempt) {
        SDL_Delay(200);
        if (start("x11")) return true;
    }
    SDL_SetError("%s", firstError.empty() ? "no video driver" : firstError.c_str());
    return false;
}

// The largest whole scale at which the window, with room for its frame, fits
// the desktop's usable area.
int initialScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int const width = usable.w - 32;
    int const height = usable.h - 64;
    return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

}  // namespace

Video::Video(std::string const& title) {
    // The desktop takes a title with "—" and "×" only in a UTF-8 character
    // locale. Only the character classes change: numbers print as before.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "projectile-lesson");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // read when the texture is made

    auto const fail = [this] {
        std::string message = std::string("cannot open a window: ") + SDL_GetError();
        release();
        throw WindowError(message);
    };
    if (!startDesktopVideo()) fail();
    m_videoStarted = true;

    int const scale = initialScale();
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kScreenWidth * scale, kScreenHeight * scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window == nullptr) fail();
    SDL_SetWindowMinimumSize(m_window, kScreenWidth, kScreenHeight);

    // No vsync: a present must not hold the program's clock for up to a frame;
    // the window itself keeps to the display's rate.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (m_renderer == nullptr) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (m_renderer == nullptr) fail();
    SDL_RenderSetLogicalSize(m_renderer, kScreenWidth, kScreenHeight);
    SDL_RenderSetIntegerScale(m_renderer, SDL_TRUE);
    createTexture();
    if (m_texture == nullptr) fail();

    for (std::size_t i = 0; i < kPalette.size(); ++i)
        m_palette[i] = 0xFF000000u | (std::uint32_t{kPalette[i].r} << 16) | (std::uint32_t{kPalette[i].g} << 8) |
                       kPalette[i].b;

    SDL_DisplayMode mode;
    int refresh = kDefaultRefreshHz;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_window), &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;
    m_frameInterval = 1'000'000'000 / refresh;
}

Video::~Video() { release(); }

void Video::release() {
    if (m_texture != nullptr) SDL_DestroyTexture(m_texture);
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_videoStarted) SDL_Quit();
    m_videoStarted = false;
}

void Video::createTexture() {
    if (m_texture != nullptr) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                  kScreenHeight);
}

// The page through the palette into the texture, scaled by a whole factor onto black.
bool Video::present(FrameBuffer const& page) {
    void* pixels = nullptr;
    int pitch = 0;
    if (m_texture == nullptr || SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) return false;
    std::uint8_t const* source = page.pixels.data();
    for (int y = 0; y < kScreenHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < kScreenWidth; ++x) row[x] = m_palette[source[x] & 15];
        source += kScreenWidth;
    }
    SDL_UnlockTexture(m_texture);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);  // the back buffer is undefined after a present; black is the letterbox
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
    return true;
}

void Video::toggleFullScreen() {
    bool const full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Video::setTitle(std::string const& title) { SDL_SetWindowTitle(m_window, title.c_str()); }

}  // namespace pl::sdl
