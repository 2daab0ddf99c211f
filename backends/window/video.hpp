// video.hpp -- the window and how its picture is drawn. Starting SDL's video,
// choosing a desktop driver and a renderer happen here; the drawing is one of
// the two pictures behind picture.hpp, and the overlays (the record panel,
// the badge, the on-screen keys) are placed here, once for both.
//
// The renderer: where the machine has a graphics processor, SDL's accelerated
// renderer (renderer_picture.hpp); where it has none, or the accelerated
// renderer turns out to run on the processor anyway (Mesa's llvmpipe,
// softpipe, swrast), or cannot be made, no renderer at all: the picture is
// drawn straight into the window's own memory, only the changed rows, and only
// those are sent to the display (surface_picture.hpp), which costs a fraction
// of an emulated graphics processor. SDL_RENDER_DRIVER chooses a renderer
// ("software" the window's memory as without one).
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/common/pace_clock.hpp"
#include "backends/window/badge.hpp"
#include "backends/window/picture.hpp"
#include "backends/window/picture_fit.hpp"
#include "classroom/teacher_state.hpp"
#include "platform/machine.hpp"

namespace pl::sdl {

// No window could be opened; what() is the line to report.
struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Video {
public:
    // Starts SDL's video and opens the window with `title`, in full screen if
    // asked; throws WindowError when there is no display. The destructor closes
    // the window and ends SDL, so anything else of SDL's (the sound device) must
    // be closed first.
    // With `probeAccelerated` the accelerated renderer is tried (and its name
    // looked at) even where no graphics device is seen.
    // With `rendererOnly` a renderer is used even where the window's memory
    // would be drawn into without one (the benchmarks' plain floor).
    Video(std::string const& title, bool fullScreen, bool probeAccelerated = false, bool rendererOnly = false);
    // The 16 colours the page is shown in: the lesson's own, or the
    // high-contrast ones (high_contrast.hpp). Called before the first frame.
    void setColours(std::array<Rgb, 16> const& colours);
    ~Video();
    Video(Video const&) = delete;
    Video& operator=(Video const&) = delete;

    SDL_Window* window() const { return m_window; }
    // None where the picture is drawn into the window's memory.
    SDL_Renderer* renderer() const { return m_renderer; }
    // SDL's name of the renderer ("software", "opengl", ...); "software" also
    // for the window's memory without a renderer.
    std::string const& rendererName() const { return m_rendererName; }
    // The OpenGL driver's name of the accelerated renderer that was tried, if one was.
    std::string const& acceleratedName() const { return m_acceleratedName; }
    // Real time between two frames at the display's refresh rate.
    WallTime frameInterval() const { return m_frameInterval; }

    // The renderer lost its textures (or its device): make them again and show
    // the whole page at the next frame.
    void resetTextures();
    // The desktop told of a change to the window (resized, exposed, shown, ...).
    void windowChanged(SDL_WindowEvent const& event);
    // Nobody can see the window (minimised or hidden): no frame is worth showing.
    bool visible() const;
    // Drawn over the output after the picture and the badge: the window's own
    // on-screen keys. Given a renderer drawing onto the output, the picture's
    // place and the output's size; says whether it drew anything.
    using Overlay = std::function<bool(SDL_Renderer*, PictureFit const&, int width, int height)>;
    // Shows the page with the badge for `state`; false when nothing could be shown.
    bool present(FrameBuffer const& page, TeacherState const& state, Overlay const& overlay = {});
    // Whether the picture would differ from the one on screen for `page` (the
    // layout, the badge and the overlay change only with a whole redraw).
    bool pageDiffers(FrameBuffer const& page) const;
    // A panel laid over the middle of the picture from the next frame on (the
    // record of tries), or none.
    void setPanel(BadgeImage const* panel);
    // The readouts in metres from the next frame on, their top left corner at
    // output pixel (x, y), each image pixel `factor` output pixels; or none.
    void setReadouts(BadgeImage const* readouts, int x = 0, int y = 0, int factor = 1);
    // The room the on-screen keys take from the next frame on, for the badge
    // to keep clear of; none while they are not shown.
    void setKeysRoom(std::optional<KeysRoom> const& keys) { m_keysRoom = keys; }
    // The output's size now and where the picture stands in it; false when
    // there is nothing to draw into.
    bool layoutNow(int& width, int& height, PictureFit& fit);
    bool fullScreen() const;
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!fullScreen()); }
    ScaleMode scaleMode() const { return m_mode; }
    void toggleScaleMode();
    void setTitle(std::string const& title);

    // As of the last frame shown: where the picture stands, and how many page
    // rows have gone through the palette in all.
    PictureFit const& fit() const { return m_fit; }
    std::uint64_t rowsUploaded() const;
    // The window as last presented, 0xRRGGBB a pixel, row by row.
    bool readOutput(std::vector<std::uint32_t>& pixels, int& width, int& height) const;
    int outputWidth() const { return m_outputWidth; }
    int outputHeight() const { return m_outputHeight; }

private:
    void createWindow(std::string const& title);
    void chooseRenderer(std::string const& title, bool probeAccelerated, bool rendererOnly);
    void release();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;  // none where the picture is drawn into the window's memory
    std::unique_ptr<Picture> m_picture;
    std::string m_rendererName;
    std::string m_acceleratedName;
    bool m_videoStarted = false;
    WallTime m_frameInterval = 0;

    // Full screen made by the window itself, where no window manager would,
    // and the window's place to go back to.
    bool m_coversScreen = false;
    SDL_Rect m_windowed{};

    ScaleMode m_mode = ScaleMode::fill;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    PictureFit m_fit;
    TeacherState m_badgeState;
    BadgeImage m_badgeImage;  // for m_badgeState
    BadgeImage m_panelImage;
    BadgeImage m_readoutsImage;
    PlacedImage m_readouts;  // where m_readoutsImage stands
    std::optional<KeysRoom> m_keysRoom;
};

// Whether an OpenGL renderer's name is one of Mesa's renderers that run on the processor.
bool isSoftwareRasteriser(std::string name);

}  // namespace pl::sdl
