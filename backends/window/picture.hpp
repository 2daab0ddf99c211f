// picture.hpp -- how the window's picture is drawn, one interface for its two
// ways (video.hpp chooses): straight into the window's own memory
// (surface_picture.hpp), or through a renderer's textures
// (renderer_picture.hpp). Both draw the page scaled as picture_fit.hpp says,
// the overlays over it where placeOverlays puts them, and last the window's
// own drawing (the on-screen keys).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "backends/window/badge.hpp"
#include "backends/window/picture_fit.hpp"
#include "platform/frame_buffer.hpp"

namespace pl::sdl {

// A palette-numbered image over the picture at (x, y) of the output, each
// pixel `scale` output pixels square.
struct PlacedImage {
    BadgeImage const* image = nullptr;
    int x = 0, y = 0;
    int scale = 1;
};

// Where the overlays stand in an output of `width` x `height` with the
// picture at `fit`: the panel (the record of tries) in the middle, then the
// badge in the output's top right corner (the picture's, where the on-screen
// keys stand in that corner: `keys`, the room they take), each at the whole
// factor at or above the picture's scale, so that their letters are never
// smaller than the lesson's own text, and as crisp (the panel smaller where
// the output cannot hold it). An empty image is left out.
std::vector<PlacedImage> placeOverlays(int width, int height, PictureFit const& fit, BadgeImage const& panel,
                                       BadgeImage const& badge, std::optional<KeysRoom> const& keys = std::nullopt);

class Picture {
public:
    virtual ~Picture() = default;

    // Drawing of the window's own over everything (the on-screen keys), given
    // a renderer onto the output; says whether it drew anything.
    using Extra = std::function<bool(SDL_Renderer*, PictureFit const&)>;

    // The output's size in pixels now; false when there is nothing to draw into.
    virtual bool outputSize(int& width, int& height) = 0;
    // Shows the page, the overlays over it (in their order), then the extra
    // drawing; false when nothing could be shown.
    virtual bool present(FrameBuffer const& page, ScaleMode mode, std::vector<PlacedImage> const& overlays,
                         Extra const& extra) = 0;
    // What was drawn is gone (the renderer lost its textures, the window a new
    // surface): everything is drawn again at the next frame.
    virtual void lost() = 0;
    // The window became full screen, or left it: the layout is made again.
    virtual void layoutChanged() = 0;
    // The desktop told of a change to the window.
    virtual void windowChanged(SDL_WindowEvent const& /*event*/) {}
    // The 16 colours the page is shown in (the lesson's own until told);
    // called before the first frame. `colours` must outlive the picture.
    virtual void setColours(std::array<Rgb, 16> const& colours) = 0;

    // As of the last frame: where the picture stands, how many page rows went
    // into the picture in all, and the output, 0xRRGGBB a pixel, row by row.
    virtual PictureFit const& fit() const = 0;
    virtual std::uint64_t rowsUploaded() const = 0;
    virtual bool read(std::vector<std::uint32_t>& pixels, int& width, int& height) const = 0;
    // Whether present() would change what is on screen for `page` beyond the
    // overlays (which change only with a whole redraw): a pixel differs, or
    // everything is due again.
    virtual bool pageDiffers(FrameBuffer const& page) const = 0;
};

}  // namespace pl::sdl
