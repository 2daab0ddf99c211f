// surface_picture.hpp -- the picture drawn straight into the window's own
// memory (SDL's window surface), where no graphics processor draws it.
//
// Only what changed is drawn and sent to the display:
// - the pixels that changed since the last frame (the shown-page tracker's
//   box of each run of changed rows) are scaled into the surface as they are
//   drawn, and only their part of the window is sent
//   (SDL_UpdateWindowSurfaceRects);
// - at a whole factor each page pixel becomes a block of the surface; filling
//   at another size, the picture is the linear reduction of the page enlarged
//   by the whole factor at or above the picture's, read straight from the
//   page (picture_fit.hpp's taps): no enlarged page is made, each picture
//   pixel is a page pixel or a mix of its neighbours across and down, and
//   only the picture pixels that read a changed page pixel are drawn again;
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
#include <vector>

#include "backends/common/palette_pack.hpp"
#include "backends/common/shown_page.hpp"
#include "backends/window/picture.hpp"

namespace pl::sdl {

class SurfacePicture : public Picture {
public:
    explicit SurfacePicture(SDL_Window* window) : m_window(window) {}
    ~SurfacePicture() override;
    SurfacePicture(SurfacePicture const&) = delete;
    SurfacePicture& operator=(SurfacePicture const&) = delete;

    // Whether the window's surface has a layout this class draws (32 bits a
    // pixel, 8 bits a colour); where not, the window uses a renderer instead.
    static bool supports(SDL_Window* window);

    // The surface's size (the window's where it has none yet).
    bool outputSize(int& width, int& height) override;
    // Shows the page, and over it the overlays and the extra drawing (given a
    // renderer onto the surface; while it draws, and at the frame after, every
    // frame is drawn and sent whole); false when the window has no surface to
    // draw into.
    bool present(FrameBuffer const& page, ScaleMode mode, std::vector<PlacedImage> const& overlays,
                 Extra const& extra) override;

    // The window's surface was made again or resized: everything is drawn again.
    void lost() override { m_stale = true; }
    void layoutChanged() override { m_stale = true; }
    // Shown, resized, restored: a new surface; exposed (another window was
    // over this one): the whole surface is sent again.
    void windowChanged(SDL_WindowEvent const& event) override;
    // Everything is drawn again in the new colours.
    void setColours(std::array<Rgb, 16> const& colours) override {
        m_colours = &colours;
        m_stale = true;
    }

    PictureFit const& fit() const override { return m_fit; }
    std::uint64_t rowsUploaded() const override { return m_rowsDrawn; }
    bool read(std::vector<std::uint32_t>& pixels, int& width, int& height) const override;
    bool pageDiffers(FrameBuffer const& page) const override { return m_stale || m_resend || m_shown.differs(page); }

private:
    void drawAll(SDL_Surface* surface, FrameBuffer const& page);
    void drawBoxes(SDL_Surface* surface, FrameBuffer const& page, std::vector<PixelBox> const& boxes,
                   std::vector<SDL_Rect>& sent);
    void drawExactBox(SDL_Surface* surface, FrameBuffer const& page, PixelBox const& box);
    void drawReducedBox(SDL_Surface* surface, FrameBuffer const& page, RowSpan across, RowSpan down);
    std::uint32_t const* mixedAcross(FrameBuffer const& page, int pageRow, RowSpan across);
    void drawOverlay(SDL_Surface* surface, PlacedImage const& overlay, SDL_Rect const& clip);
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
    std::vector<PlacedImage> m_overlays;       // as last drawn
    std::vector<BadgeImage> m_overlayImages;   // their images, as last drawn
    std::vector<ReductionTap> m_across, m_down;  // the reduction's taps, filling at no whole factor
    // Two page rows through the palette and mixed across, for the box being
    // drawn: each is read by two or three picture rows in turn.
    std::vector<std::uint32_t> m_mixed[2];
    int m_mixedRow[2] = {-1, -1};
    SDL_Renderer* m_renderer = nullptr;        // onto m_surface, for the extra drawing
    bool m_extraDrawn = false;                 // at the last frame
    bool m_stale = true;
    bool m_resend = false;
    std::uint64_t m_rowsDrawn = 0;
};

}  // namespace pl::sdl
