// surface_picture.hpp -- the picture drawn straight into the window's own
// memory (SDL's window surface), where no graphics processor draws it.
//
// Only what changed is drawn and sent to the display:
// - the pixels that changed since the last frame (the shown-page tracker's
//   box of each run of changed rows) are scaled into the surface as they are
//   drawn, and only their part of the window is sent
//   (SDL_UpdateWindowSurfaceRects);
// - at a whole factor each page pixel becomes a block of the surface; filling
//   at another size, the rows are enlarged by the whole factor at or above
//   the picture's into a strip of one period of the reduction at a time and
//   reduced from it linearly, a chunk of columns at a time (see
//   picture_fit.hpp), so no enlarged page is kept, and each period and chunk
//   comes out the same whichever pixels changed;
// - the letterbox bars are drawn black, and everything else drawn again, only
//   when the layout changes: the window's size, the scaling mode, a new
//   surface (after a resize or a return from full screen), a changed badge or
//   panel;
// - the badge and the panel lie over the picture: rows drawn under them are
//   covered again at once;
// - an expose (another window was over this one) sends the whole surface
//   again as it stands, drawing nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "backends/common/palette_pack.hpp"
#include "backends/common/shown_page.hpp"
#include "backends/window/picture_fit.hpp"
#include "backends/window/badge.hpp"

namespace pl::sdl {

// A palette-numbered image over the picture, each pixel `scale` output pixels square.
struct SurfaceOverlay {
    BadgeImage const* image = nullptr;
    int x = 0, y = 0;
    int scale = 1;
};

class SurfacePicture {
public:
    explicit SurfacePicture(SDL_Window* window) : m_window(window) {}
    ~SurfacePicture();
    SurfacePicture(SurfacePicture const&) = delete;
    SurfacePicture& operator=(SurfacePicture const&) = delete;

    // Whether the window's surface has a layout this class draws (32 bits a
    // pixel, 8 bits a colour); where not, the window uses a renderer instead.
    static bool supports(SDL_Window* window);

    // Drawing of the window's own over everything (the on-screen keys), given
    // a renderer onto the surface; says whether it drew anything. While it
    // does, and at the frame after, every frame is drawn and sent whole.
    using Extra = std::function<bool(SDL_Renderer*, PictureFit const&)>;

    // Shows the page, and over it the overlays (the panel, then the badge) and
    // the extra drawing; false when the window has no surface to draw into.
    bool present(FrameBuffer const& page, ScaleMode mode, std::vector<SurfaceOverlay> const& overlays,
                 Extra const& extra = {});

    // The window's surface was made again or resized: everything is drawn again.
    void surfaceChanged() { m_stale = true; }
    // The window was covered and uncovered: the whole surface is sent again.
    void exposed() { m_resend = true; }
    void layoutChanged() { m_stale = true; }
    // The 16 colours the page is shown in (the lesson's own until told);
    // everything is drawn again in them.
    void setColours(std::array<Rgb, 16> const& colours) {
        m_colours = &colours;
        m_stale = true;
    }

    PictureFit const& fit() const { return m_fit; }
    // Whether present() would draw or send anything for `page`.
    bool pageDiffers(FrameBuffer const& page) const { return m_stale || m_resend || m_shown.differs(page); }
    std::uint64_t rowsDrawn() const { return m_rowsDrawn; }
    // The window as last presented, 0xRRGGBB a pixel.
    bool read(std::vector<std::uint32_t>& pixels, int& width, int& height) const;

private:
    void drawAll(SDL_Surface* surface, FrameBuffer const& page);
    void drawBoxes(SDL_Surface* surface, FrameBuffer const& page, std::vector<PixelBox> const& boxes,
                   std::vector<SDL_Rect>& sent);
    void drawExactBox(SDL_Surface* surface, FrameBuffer const& page, PixelBox const& box);
    bool drawReducedRows(SDL_Surface* surface, FrameBuffer const& page, RowSpan pictureRows,
                         ColumnChunks const& chunks, RowSpan across);
    void drawOverlay(SDL_Surface* surface, SurfaceOverlay const& overlay, SDL_Rect const& clip);
    bool drawExtra(SDL_Surface* surface, Extra const& extra);
    void fill(SDL_Surface* surface, SDL_Rect const& area, std::uint32_t colour);

    SDL_Window* m_window;
    SDL_Surface* m_surface = nullptr;  // the window's, as last drawn into
    int m_width = 0, m_height = 0;
    ScaleMode m_mode = ScaleMode::fill;
    PictureFit m_fit;
    PackedPalette m_palette{};
    std::array<Rgb, 16> const* m_colours = &kPalette;
    ShownPage m_shown;
    std::vector<SurfaceOverlay> m_overlays;    // as last drawn
    std::vector<BadgeImage> m_overlayImages;   // their images, as last drawn
    SDL_Surface* m_strip = nullptr;            // enlarged rows to reduce from
    SDL_Renderer* m_renderer = nullptr;        // onto m_surface, for the extra drawing
    bool m_extraDrawn = false;                 // at the last frame
    bool m_stale = true;
    bool m_resend = false;
    std::uint64_t m_rowsDrawn = 0;
};

}  // namespace pl::sdl
