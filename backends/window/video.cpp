// video.cpp -- the window back end's window: the desktop's driver, the
// renderer or none, full screen, and each frame's overlays placed.
#include "backends/window/video.hpp"

#include "backends/shell/signals.hpp"
#include "backends/window/renderer_picture.hpp"
#include "backends/window/surface_picture.hpp"
#include "backends/window/window_manager.hpp"
#include "backends/window/x_errors.hpp"
#include "classroom/messages.hpp"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "backends/common/presentation.hpp"

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif

namespace pl::sdl {
namespace {

// Starts SDL's video on a desktop driver. Left to itself SDL falls back to its
// invisible offscreen driver when the display does not answer at once (a busy
// X server refuses connections for a moment), and the lesson would then run
// where nobody sees it. So the offscreen and dummy drivers are used only when
// SDL_VIDEODRIVER asks for them, and a refused X display is tried again for a
// few seconds (whether X was asked for or found), unless a stop signal came.
bool startDesktopVideo() {
    std::vector<std::string> drivers;
    char const* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') {
        drivers.push_back(asked);
    } else {
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            std::string const name = SDL_GetVideoDriver(i);
            if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
            // Without a runtime folder there is no Wayland socket to find, and
            // probing for one only adds the library's own complaint on stderr.
            if (name == "wayland" && std::getenv("WAYLAND_DISPLAY") == nullptr &&
                std::getenv("XDG_RUNTIME_DIR") == nullptr)
                continue;
            drivers.push_back(name);
        }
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
    char const* display = std::getenv("DISPLAY");
    bool const hasX11 = std::find(drivers.begin(), drivers.end(), "x11") != drivers.end();
    for (int attempt = 0; hasX11 && display != nullptr && *display != '\0' && attempt < 25 && !shell::stopRequested();
         ++attempt) {
        SDL_Delay(200);
        if (start("x11")) return true;
    }
    SDL_SetError("%s", firstError.empty() ? std::string(tr("no video driver")).c_str() : firstError.c_str());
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

// Whether the machine has a graphics device an accelerated renderer could use.
// Without one, Mesa's OpenGL runs on the processor, and merely loading it costs
// about 90 MB.
bool mayHaveGraphicsProcessor() {
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        std::string const name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error);
}

// The OpenGL driver's own name for its renderer ("llvmpipe (LLVM 15.0.6, 256 bits)"),
// or empty when the renderer is not OpenGL.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = unsigned char const* (*)(unsigned int);
    void* const symbol = SDL_GL_GetProcAddress("glGetString");
    if (symbol == nullptr) return {};
    GetString getString = nullptr;
    std::memcpy(&getString, &symbol, sizeof getString);
    constexpr unsigned int kGlRenderer = 0x1F01;
    unsigned char const* name = getString(kGlRenderer);
    return name == nullptr ? std::string() : std::string(reinterpret_cast<char const*>(name));
}

// The address space Mesa's OpenGL takes at the most on this machine: its
// processor-drawn driver keeps a thread and its stacks for each processor
// (measured: 2.5 GB on 15 processors; under a 2 GB limit it crashed inside
// the driver, at 1 GB always). Below this the window draws in software.
std::uint64_t openGlAddressSpace() {
    constexpr std::uint64_t kMiB = 1u << 20;
    std::uint64_t const perProcessor = 160 * kMiB * static_cast<std::uint64_t>(std::max(1, SDL_GetCPUCount()));
    return std::max<std::uint64_t>(4096 * kMiB, 1024 * kMiB + perProcessor);
}

// The process's limit on its address space, when there is one below what
// OpenGL takes (ulimit -v); 0 otherwise.
std::uint64_t addressSpaceTooSmallForOpenGl() {
#if __has_include(<sys/resource.h>)
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    auto const bytes = static_cast<std::uint64_t>(limit.rlim_cur);
    return bytes < openGlAddressSpace() ? std::max<std::uint64_t>(bytes, 1) : 0;
#else
    return 0;
#endif
}

SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    // Straight into the window's memory, not through a texture of another
    // renderer (the environment variable of the same name still decides).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool isSoftwareRasteriser(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char const* known : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(known) != std::string::npos) return true;
    return false;
}

Video::Video(std::string const& title, bool fullScreen, bool probeAccelerated, bool rendererOnly) {
    // The desktop takes a title with "ё", "—" and "×" only in a UTF-8 character
    // locale. Only the character classes change: numbers print as before.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "projectile-lesson");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    auto const fail = [this] {
        std::string message = fill(tr("cannot open a window: {}"), {SDL_GetError()});
        release();
        throw WindowError(message);
    };
    if (!startDesktopVideo()) fail();
    m_videoStarted = true;

    createWindow(title);
    if (m_window == nullptr) fail();
    chooseRenderer(title, probeAccelerated, rendererOnly);
    if (m_picture != nullptr) {
        m_rendererName = "software";
        watchXErrors(m_window);
    } else {
        if (m_renderer == nullptr) fail();
        watchXErrors(m_window);
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(m_renderer, &info) == 0) m_rendererName = info.name;
        auto picture = std::make_unique<RendererPicture>(m_renderer);
        if (!picture->ready()) fail();
        m_picture = std::move(picture);
    }


    SDL_DisplayMode mode;
    int refresh = kDefaultRefreshHz;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_window), &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;
    m_frameInterval = 1'000'000'000 / refresh;
    if (fullScreen) setFullScreen(true);
    SDL_ShowWindow(m_window);
}

Video::~Video() { release(); }

// Hidden until the renderer is chosen, which may take a second window.
void Video::createWindow(std::string const& title) {
    int const scale = initialScale();
    Uint32 const flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                                kScreenHeight * scale, flags);
    if (m_window != nullptr) SDL_SetWindowMinimumSize(m_window, kScreenWidth, kScreenHeight);
}

void Video::chooseRenderer(std::string const& title, bool probeAccelerated, bool rendererOnly) {
    // SDL_RENDER_DRIVER decides when it names a renderer SDL has (for another
    // name SDL would take its first choice, OpenGL).
    char const* asked = std::getenv("SDL_RENDER_DRIVER");
    bool chosen = false;
    for (int i = 0; asked != nullptr && i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcasecmp(info.name, asked) == 0) chosen = true;
    }
    // Asked for, the software renderer is the way taken without a graphics processor.
    bool const softwareAsked = chosen && SDL_strcasecmp(asked, "software") == 0;
    // Under an address-space limit too small for it, OpenGL is not even tried:
    // Mesa does not fail there, it crashes or hangs.
    bool const openGlFits = addressSpaceTooSmallForOpenGl() == 0;
    if (!openGlFits && chosen && !softwareAsked) {
        std::fprintf(stderr, "projectile-lesson: SDL_RENDER_DRIVER=%s: %s\n", asked,
                     fill(tr("the address-space limit of {} MiB is below the {} MiB OpenGL may take here; drawing in software"),
                          {std::to_string(addressSpaceTooSmallForOpenGl() >> 20), std::to_string(openGlAddressSpace() >> 20)})
                         .c_str());
        chosen = false;
        // SDL would take the environment's renderer whatever the flags ask for.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    }
    // No vsync: a present must not hold the program's clock for up to a frame;
    // the window itself keeps to the display's rate.
    bool tried = false;
    if (openGlFits && !softwareAsked && (chosen || probeAccelerated || mayHaveGraphicsProcessor())) {
        tried = true;
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (m_renderer != nullptr) m_acceleratedName = glRendererName(m_renderer);
        if (m_renderer != nullptr && !chosen && isSoftwareRasteriser(m_acceleratedName)) {
            SDL_DestroyRenderer(m_renderer);
            m_renderer = nullptr;
        }
    }
    if (m_renderer != nullptr) return;
    // A window that has had (or failed to get) an OpenGL context starts afresh
    // for the software renderer.
    if (tried) {
        SDL_DestroyWindow(m_window);
        createWindow(title);
        if (m_window == nullptr) return;
    }
    // The window's own memory, without a renderer (the environment variable
    // SDL_FRAMEBUFFER_ACCELERATION still decides how SDL makes it).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!rendererOnly && SurfacePicture::supports(m_window)) {
        m_picture = std::make_unique<SurfacePicture>(m_window);
        return;
    }
    m_renderer = createSoftwareRenderer(m_window);
}

void Video::setColours(std::array<Rgb, 16> const& colours) { m_picture->setColours(colours); }

void Video::release() {
    m_picture.reset();  // its textures before their renderer
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    stopWatchingXErrors();
    if (m_videoStarted) SDL_Quit();
    m_videoStarted = false;
}

void Video::resetTextures() { m_picture->lost(); }

void Video::windowChanged(SDL_WindowEvent const& event) { m_picture->windowChanged(event); }

std::uint64_t Video::rowsUploaded() const { return m_picture->rowsUploaded(); }

bool Video::readOutput(std::vector<std::uint32_t>& pixels, int& width, int& height) const {
    return m_picture->read(pixels, width, height);
}

bool Video::visible() const {
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

// The panel is laid over the picture from the next frame on.
void Video::setPanel(BadgeImage const* panel) { m_panelImage = panel != nullptr ? *panel : BadgeImage{}; }

void Video::setReadouts(BadgeImage const* readouts, int x, int y, int factor) {
    m_readoutsImage = readouts != nullptr ? *readouts : BadgeImage{};
    m_readouts = {&m_readoutsImage, x, y, factor};
}

bool Video::layoutNow(int& width, int& height, PictureFit& fit) {
    if (!m_picture->outputSize(width, height)) return false;
    fit = fitPicture(width, height, m_mode);
    return true;
}

bool Video::pageDiffers(FrameBuffer const& page) const { return m_picture->pageDiffers(page); }

bool Video::present(FrameBuffer const& page, TeacherState const& state, Overlay const& overlay) {
    int width = 0;
    int height = 0;
    if (!m_picture->outputSize(width, height)) return false;
    m_outputWidth = width;
    m_outputHeight = height;
    if (state != m_badgeState) {
        m_badgeState = state;
        m_badgeImage = drawBadge(badgeText(state));
    }
    std::vector<PlacedImage> overlays =
        placeOverlays(width, height, fitPicture(width, height, m_mode), m_panelImage, m_badgeImage, m_keysRoom);
    // The readouts first: in a bar they touch nothing else; in the strip the record stands over them.
    if (m_readoutsImage.width > 0) overlays.insert(overlays.begin(), m_readouts);
    bool const shown = m_picture->present(page, m_mode, overlays, [&](SDL_Renderer* renderer, PictureFit const& fit) {
        return overlay && overlay(renderer, fit, width, height);
    });
    m_fit = m_picture->fit();
    return shown;
}

bool Video::fullScreen() const {
    return m_coversScreen || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The desktop's full screen (no change of display mode) where a window manager
// runs; without one, a frameless window of the screen's size in its place.
void Video::setFullScreen(bool on) {
    m_picture->layoutChanged();
    if (on == fullScreen()) return;
    if (!on && m_coversScreen) {
        m_coversScreen = false;
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
        return;
    }
    SDL_Rect screen;
    if (on && !windowManagerRuns(m_window) &&
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &screen) == 0) {
        m_coversScreen = true;
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, screen.x, screen.y);
        SDL_SetWindowSize(m_window, screen.w, screen.h);
        SDL_RaiseWindow(m_window);
        return;
    }
    SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Video::toggleScaleMode() {
    m_mode = m_mode == ScaleMode::fill ? ScaleMode::whole : ScaleMode::fill;
    m_picture->layoutChanged();
}

void Video::setTitle(std::string const& title) { SDL_SetWindowTitle(m_window, title.c_str()); }

}  // namespace pl::sdl
