// renderer_picture.hpp -- the picture drawn through a renderer's textures,
// where a graphics processor draws it (or SDL_RENDER_DRIVER asks for one).
//
// Each frame, only the page rows that changed since the last frame go through
// the palette into the page texture, and only the parts of the scaled picture
// that they touch are drawn again (see picture_fit.hpp): enlarged by the whole
// factor with nearest neighbour, then, unless that is the picture, reduced
// linearly. The picture is kept in a texture of its own (without render
// targets the page is scaled straight onto the output, by nearest neighbour),
// copied onto black, and the overlays laid over it from textures made when
// their images change.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/common/palette_pack.hpp"
#include "backends/common/shown_page.hpp"
#include "backends/window/picture.hpp"

namespace pl::sdl {

class RendererPicture : public Picture {
public:
    // Draws with `renderer`, which must outlive the picture.
    explicit RendererPicture(SDL_Renderer* renderer);
    ~RendererPicture() override;
    RendererPicture(RendererPicture const&) = delete;
    RendererPicture& operator=(RendererPicture const&) = delete;

    // The page's texture could be made: the renderer can show the page.
    bool ready() const { return m_page != nullptr; }

    bool outputSize(int& width, int& height) override;
    bool present(FrameBuffer const& page, ScaleMode mode, std::vector<PlacedImage> const& overlays,
                 Extra const& extra) override;
    void lost() override;
    void layoutChanged() override { m_stale = true; }
    void setColours(std::array<Rgb, 16> const& colours) override { m_palette = packPalette(colours, kArgbLayout); }

    PictureFit const& fit() const override { return m_fit; }
    std::uint64_t rowsUploaded() const override { return m_rowsUploaded; }
    bool read(std::vector<std::uint32_t>& pixels, int& width, int& height) const override;
    bool pageDiffers(FrameBuffer const& page) const override { return m_stale || m_shown.differs(page); }

private:
    void destroyTextures();
    void layout(int outputWidth, int outputHeight, ScaleMode mode);
    bool upload(FrameBuffer const& page, std::vector<RowSpan> const& rows);
    void redraw(std::vector<RowSpan> const& rows);
    SDL_Texture* overlayTexture(std::size_t index, BadgeImage const& image);

    SDL_Renderer* m_renderer;
    PackedPalette m_palette = packPalette(kPalette, kArgbLayout);
    ScaleMode m_mode = ScaleMode::fill;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    PictureFit m_fit;
    SDL_Texture* m_page = nullptr;      // the page in colours, 640x480
    SDL_Texture* m_enlarged = nullptr;  // the page enlarged by a whole factor, when the picture is reduced from it
    SDL_Texture* m_picture = nullptr;   // the picture at its size in the output
    std::vector<BadgeImage> m_overlayImages;       // as their textures show them
    std::vector<SDL_Texture*> m_overlayTextures;
    bool m_stale = true;
    ShownPage m_shown;  // the page as last uploaded
    std::uint64_t m_rowsUploaded = 0;
};

}  // namespace pl::sdl
