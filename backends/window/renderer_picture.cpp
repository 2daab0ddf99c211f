// renderer_picture.cpp -- changed rows through the palette into textures, the
// picture scaled from them, the overlays over it.
#include "backends/window/renderer_picture.hpp"

namespace pl::sdl {
namespace {

SDL_Texture* makeTexture(SDL_Renderer* renderer, int access, int width, int height, SDL_ScaleMode scale) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, width, height);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, scale);
    return texture;
}

SDL_Texture* makePageTexture(SDL_Renderer* renderer) {
    return makeTexture(renderer, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight, SDL_ScaleModeNearest);
}

void destroy(SDL_Texture*& texture) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
}

// Page rows closer than this are redrawn as one run: fewer, larger copies.
constexpr int kRunGap = 8;

}  // namespace

RendererPicture::RendererPicture(SDL_Renderer* renderer) : m_renderer(renderer), m_page(makePageTexture(renderer)) {}

RendererPicture::~RendererPicture() {
    destroyTextures();
    destroy(m_page);
}

void RendererPicture::destroyTextures() {
    destroy(m_enlarged);
    destroy(m_picture);
    for (SDL_Texture*& texture : m_overlayTextures) destroy(texture);
    m_overlayTextures.clear();
    m_overlayImages.clear();
}

void RendererPicture::lost() {
    destroyTextures();
    destroy(m_page);
    m_page = makePageTexture(m_renderer);
    m_stale = true;
}

bool RendererPicture::outputSize(int& width, int& height) {
    return m_page != nullptr && SDL_GetRendererOutputSize(m_renderer, &width, &height) == 0 && width > 0 && height > 0;
}

bool RendererPicture::read(std::vector<std::uint32_t>& pixels, int& width, int& height) const {
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) return false;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0) return false;
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return true;
}

// The textures for an output of this size. Without render targets (or the
// memory for them) the page is scaled straight onto the output, by nearest
// neighbour.
void RendererPicture::layout(int outputWidth, int outputHeight, ScaleMode mode) {
    destroy(m_enlarged);
    destroy(m_picture);
    m_outputWidth = outputWidth;
    m_outputHeight = outputHeight;
    m_mode = mode;
    m_fit = fitPicture(outputWidth, outputHeight, mode);
    m_stale = false;
    m_shown.forget();
    bool const reduced = !m_fit.exact();
    // The page is the reduction's source only when it is not enlarged first.
    SDL_SetTextureScaleMode(m_page, reduced && m_fit.factor == 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (SDL_RenderTargetSupported(m_renderer) != SDL_TRUE) return;
    m_picture = makeTexture(m_renderer, SDL_TEXTUREACCESS_TARGET, m_fit.width, m_fit.height, SDL_ScaleModeNearest);
    if (m_picture != nullptr && reduced && m_fit.factor > 1) {
        m_enlarged = makeTexture(m_renderer, SDL_TEXTUREACCESS_TARGET, m_fit.enlargedWidth(), m_fit.enlargedHeight(),
                                 SDL_ScaleModeLinear);
        if (m_enlarged == nullptr) destroy(m_picture);
    }
}

// The rows through the palette into the page texture.
bool RendererPicture::upload(FrameBuffer const& page, std::vector<RowSpan> const& rows) {
    for (RowSpan const run : rows) {
        SDL_Rect const area{0, run.first, kScreenWidth, run.count};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_page, &area, &pixels, &pitch) != 0) return false;
        for (int y = 0; y < run.count; ++y)
            packRow(m_palette, page.row(run.first + y).data(),
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch), kScreenWidth);
        SDL_UnlockTexture(m_page);
        m_rowsUploaded += static_cast<std::uint64_t>(run.count);
    }
    return true;
}

// The parts of the picture that the changed rows touch: enlarged by nearest
// neighbour, then, unless the enlargement is the picture, reduced linearly.
void RendererPicture::redraw(std::vector<RowSpan> const& rows) {
    Redraw const parts = redrawFor(m_fit, rows);
    int const k = m_fit.factor;
    SDL_Texture* source = m_page;
    if (m_fit.exact() || m_enlarged != nullptr) {
        SDL_Texture* target = m_fit.exact() ? m_picture : m_enlarged;
        SDL_SetRenderTarget(m_renderer, target);
        for (RowSpan const span : parts.enlarged) {
            SDL_Rect const from{0, span.first / k, kScreenWidth, span.count / k};
            SDL_Rect const to{0, span.first, m_fit.enlargedWidth(), span.count};
            SDL_RenderCopy(m_renderer, m_page, &from, &to);
        }
        if (m_fit.exact()) return;
        source = m_enlarged;
    }
    SDL_SetRenderTarget(m_renderer, m_picture);
    for (RowSpan const span : parts.picture) {
        RowSpan const rowsFrom = reducedFrom(m_fit, span);
        SDL_Rect const from{0, rowsFrom.first, m_fit.enlargedWidth(), rowsFrom.count};
        SDL_Rect const to{0, span.first, m_fit.width, span.count};
        SDL_RenderCopy(m_renderer, source, &from, &to);
    }
}

// The overlay's texture, made again only when its image changed.
SDL_Texture* RendererPicture::overlayTexture(std::size_t index, BadgeImage const& image) {
    if (index >= m_overlayTextures.size()) {
        m_overlayTextures.resize(index + 1, nullptr);
        m_overlayImages.resize(index + 1);
    }
    SDL_Texture*& texture = m_overlayTextures[index];
    if (texture != nullptr && m_overlayImages[index] == image) return texture;
    destroy(texture);
    m_overlayImages[index] = image;
    texture = makeTexture(m_renderer, SDL_TEXTUREACCESS_STATIC, image.width, image.height, SDL_ScaleModeNearest);
    if (texture == nullptr) return nullptr;
    std::vector<std::uint32_t> pixels(image.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = m_palette[image.pixels[i] & 15];
    SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
    return texture;
}

bool RendererPicture::present(FrameBuffer const& page, ScaleMode mode, std::vector<PlacedImage> const& overlays,
                              Extra const& extra) {
    int width = 0;
    int height = 0;
    if (!outputSize(width, height)) return false;
    // The size is read again for every frame: entering or leaving full screen
    // (with or without a window manager) and resizing all show up here.
    if (m_stale || width != m_outputWidth || height != m_outputHeight || mode != m_mode) layout(width, height, mode);
    std::vector<RowSpan> const rows = mergeRuns(m_shown.showRows(page), kRunGap);
    if (!upload(page, rows)) {
        m_shown.forget();
        return false;
    }
    if (m_picture != nullptr) redraw(rows);

    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);  // the back buffer is undefined after a present; black is the letterbox
    SDL_Rect const picture{m_fit.x, m_fit.y, m_fit.width, m_fit.height};
    SDL_RenderCopy(m_renderer, m_picture != nullptr ? m_picture : m_page, nullptr, &picture);
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        PlacedImage const& overlay = overlays[i];
        if (SDL_Texture* const texture = overlayTexture(i, *overlay.image)) {
            SDL_Rect const to{overlay.x, overlay.y, overlay.image->width * overlay.scale,
                              overlay.image->height * overlay.scale};
            SDL_RenderCopy(m_renderer, texture, nullptr, &to);
        }
    }
    if (extra) extra(m_renderer, m_fit);
    SDL_RenderPresent(m_renderer);
    return true;
}

}  // namespace pl::sdl
