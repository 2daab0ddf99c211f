// surface_picture.cpp -- changed rows scaled into the window's surface and sent.
#include "backends/window/surface_picture.hpp"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace pl::sdl {
namespace {

// Changed rows closer than this are drawn and sent as one run: fewer, larger
// pieces for the display to take.
constexpr int kRunGap = 2;

bool drawable(SDL_Surface const* surface) {
    if (surface == nullptr || surface->format == nullptr) return false;
    SDL_PixelFormat const& f = *surface->format;
    return f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0;
}

std::uint32_t* rowOf(SDL_Surface* surface, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

// `count` pixels of a page row, each `k` times, through the palette.
void expandRow(PackedPalette const& palette, std::uint8_t const* in, std::uint32_t* out, int count, int k) {
    if (k == 1) {
        packRow(palette, in, out, count);
        return;
    }
    for (int x = 0; x < count; ++x) {
        std::uint32_t const colour = palette[in[x] & 15];
        for (int j = 0; j < k; ++j) *out++ = colour;
    }
}

SDL_Rect overlayArea(PlacedImage const& overlay) {
    return {overlay.x, overlay.y, overlay.image->width * overlay.scale, overlay.image->height * overlay.scale};
}

}  // namespace

SurfacePicture::~SurfacePicture() {
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
    if (m_strip != nullptr) SDL_FreeSurface(m_strip);
}

bool SurfacePicture::supports(SDL_Window* window) { return drawable(SDL_GetWindowSurface(window)); }

bool SurfacePicture::outputSize(int& width, int& height) {
    SDL_GetWindowSize(m_window, &width, &height);
    if (SDL_Surface* const surface = SDL_GetWindowSurface(m_window)) {
        width = surface->w;
        height = surface->h;
    }
    return width > 0 && height > 0;
}

void SurfacePicture::windowChanged(SDL_WindowEvent const& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED: m_resend = true; return;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: m_stale = true; return;
    default: return;
    }
}

bool SurfacePicture::present(FrameBuffer const& page, ScaleMode mode, std::vector<PlacedImage> const& overlays,
                             Extra const& extra) {
    SDL_Surface* const surface = SDL_GetWindowSurface(m_window);
    if (!drawable(surface) || surface->w <= 0 || surface->h <= 0) return false;
    bool sameOverlays = overlays.size() == m_overlays.size();
    for (std::size_t i = 0; sameOverlays && i < overlays.size(); ++i)
        sameOverlays = overlays[i].x == m_overlays[i].x && overlays[i].y == m_overlays[i].y &&
                       overlays[i].scale == m_overlays[i].scale && *overlays[i].image == m_overlayImages[i];
    bool const whole = m_stale || m_extraDrawn || surface != m_surface || surface->w != m_width ||
                       surface->h != m_height || mode != m_mode || !sameOverlays;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;

    if (whole) {
        if (surface != m_surface && m_renderer != nullptr) {
            // Bound to the old surface: a new one is made (its textures go with
            // it; whoever drew with it forgets them on seeing another renderer).
            SDL_DestroyRenderer(m_renderer);
            m_renderer = nullptr;
        }
        m_surface = surface;
        m_width = surface->w;
        m_height = surface->h;
        m_mode = mode;
        m_fit = fitPicture(m_width, m_height, mode);
        SDL_PixelFormat const& f = *surface->format;
        m_palette = packPalette(*m_colours, {f.Rshift, f.Gshift, f.Bshift, f.Amask});
        m_shown.forget();
        m_overlayImages.clear();
        for (PlacedImage const& overlay : overlays) m_overlayImages.push_back(*overlay.image);
        m_overlays = overlays;
        for (std::size_t i = 0; i < m_overlays.size(); ++i) m_overlays[i].image = &m_overlayImages[i];
        // The letterbox: black around the picture.
        int const right = m_fit.x + m_fit.width, bottom = m_fit.y + m_fit.height;
        fill(surface, {0, 0, m_width, m_fit.y}, m_palette[0]);
        fill(surface, {0, bottom, m_width, m_height - bottom}, m_palette[0]);
        fill(surface, {0, m_fit.y, m_fit.x, m_fit.height}, m_palette[0]);
        fill(surface, {right, m_fit.y, m_width - right, m_fit.height}, m_palette[0]);
    }
    std::vector<SDL_Rect> sent;
    std::vector<PixelBox> const boxes = mergeBoxes(m_shown.showRunBoxes(page), kRunGap);
    bool drawn = true;
    if (!boxes.empty()) {
        drawBoxes(surface, page, boxes, sent);
        drawn = !sent.empty();
    }
    SDL_Rect const everywhere{0, 0, m_width, m_height};
    for (PlacedImage const& overlay : m_overlays) {
        if (whole) {
            drawOverlay(surface, overlay, everywhere);
            continue;
        }
        for (SDL_Rect const& part : sent) drawOverlay(surface, overlay, part);  // rows drawn under it
    }
    bool const extraDrawn = drawn && drawExtra(surface, extra);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    m_extraDrawn = extraDrawn;
    if (!drawn) {  // the strip could not be had: all again next time
        m_stale = true;
        return false;
    }

    int result = 0;
    if (whole || m_resend || extraDrawn) result = SDL_UpdateWindowSurface(m_window);
    else if (!sent.empty()) result = SDL_UpdateWindowSurfaceRects(m_window, sent.data(), static_cast<int>(sent.size()));
    m_stale = false;
    m_resend = false;
    if (result != 0) m_stale = true;
    return result == 0;
}

void SurfacePicture::fill(SDL_Surface* surface, SDL_Rect const& area, std::uint32_t colour) {
    if (area.w > 0 && area.h > 0) SDL_FillRect(surface, &area, colour);
}

// Leaves `sent` empty when a strip could not be had.
void SurfacePicture::drawBoxes(SDL_Surface* surface, FrameBuffer const& page, std::vector<PixelBox> const& boxes,
                               std::vector<SDL_Rect>& sent) {
    for (PixelBox const& box : boxes) m_rowsDrawn += static_cast<std::uint64_t>(box.bottom - box.top + 1);
    if (m_fit.exact()) {
        int const k = m_fit.factor;
        for (PixelBox const& box : boxes) {
            drawExactBox(surface, page, box);
            sent.push_back({m_fit.x + box.left * k, m_fit.y + box.top * k, (box.right - box.left + 1) * k,
                            (box.bottom - box.top + 1) * k});
        }
        return;
    }
    // One period of rows and one chunk of columns at a time: each is then
    // reduced the same way whichever pixels changed, so a frame's pixels are
    // exactly those drawing the whole picture would give.
    ColumnChunks const chunks = columnChunks(m_fit);
    int const period = m_fit.height / std::gcd(m_fit.height, m_fit.enlargedHeight());
    for (PixelBox const& box : boxes) {
        RowSpan const across = chunksFor(m_fit, chunks, box.left, box.right);
        int const left = across.first * chunks.picture;
        int const right = std::min(across.end() * chunks.picture, m_fit.width);
        for (RowSpan const span : redrawFor(m_fit, {{box.top, box.bottom - box.top + 1}}).picture) {
            for (int first = span.first; first < span.end(); first += period) {
                if (!drawReducedRows(surface, page, {first, period}, chunks, across)) {
                    sent.clear();
                    return;
                }
            }
            sent.push_back({m_fit.x + left, m_fit.y + span.first, right - left, span.count});
        }
    }
}

void SurfacePicture::drawExactBox(SDL_Surface* surface, FrameBuffer const& page, PixelBox const& box) {
    int const k = m_fit.factor;
    int const count = box.right - box.left + 1;
    auto const bytes = static_cast<std::size_t>(count) * k * 4;
    for (int y = box.top; y <= box.bottom; ++y) {
        int const top = m_fit.y + y * k;
        std::uint32_t* const out = rowOf(surface, top) + m_fit.x + box.left * k;
        expandRow(m_palette, page.row(y).data() + box.left, out, count, k);
        for (int j = 1; j < k; ++j) std::memcpy(rowOf(surface, top + j) + m_fit.x + box.left * k, out, bytes);
    }
}

// Picture rows made of whole periods, in the chunks `across`: their enlarged
// rows and columns into the strip, by nearest neighbour, then each chunk
// reduced linearly onto the surface.
bool SurfacePicture::drawReducedRows(SDL_Surface* surface, FrameBuffer const& page, RowSpan pictureRows,
                                     ColumnChunks const& chunks, RowSpan across) {
    RowSpan const from = reducedFrom(m_fit, pictureRows);
    int const width = m_fit.enlargedWidth();
    if (m_strip != nullptr && (m_strip->w != width || m_strip->h < from.count ||
                               m_strip->format->format != surface->format->format)) {
        SDL_FreeSurface(m_strip);
        m_strip = nullptr;
    }
    if (m_strip == nullptr)
        m_strip = SDL_CreateRGBSurfaceWithFormat(0, width, from.count, 32, surface->format->format);
    if (m_strip == nullptr) return false;
    int const k = m_fit.factor;
    // The page columns whose enlarged columns the chunks take; the strip holds
    // the enlarged page at its own columns.
    int const firstColumn = across.first * chunks.enlarged / k;
    int const endColumn = std::min((std::min(across.end() * chunks.enlarged, width) + k - 1) / k, kScreenWidth);
    int const columns = endColumn - firstColumn;
    auto const bytes = static_cast<std::size_t>(columns) * k * 4;
    for (int r = 0; r < from.count; ++r) {
        int const enlarged = from.first + r;
        std::uint32_t* const out = rowOf(m_strip, r) + firstColumn * k;
        if (r > 0 && (enlarged - 1) / k == enlarged / k) std::memcpy(out, rowOf(m_strip, r - 1) + firstColumn * k, bytes);
        else expandRow(m_palette, page.row(enlarged / k).data() + firstColumn, out, columns, k);
    }
    for (int chunk = across.first; chunk < across.end(); ++chunk) {
        int const sourceLeft = chunk * chunks.enlarged;
        int const targetLeft = chunk * chunks.picture;
        SDL_Rect const source{sourceLeft, 0, std::min(chunks.enlarged, width - sourceLeft), from.count};
        SDL_Rect target{m_fit.x + targetLeft, m_fit.y + pictureRows.first,
                        std::min(chunks.picture, m_fit.width - targetLeft), pictureRows.count};
        if (SDL_SoftStretchLinear(m_strip, &source, surface, &target) != 0) return false;
    }
    return true;
}

bool SurfacePicture::drawExtra(SDL_Surface* surface, Extra const& extra) {
    if (!extra) return false;
    if (m_renderer == nullptr) m_renderer = SDL_CreateSoftwareRenderer(surface);
    if (m_renderer == nullptr) return false;
    bool const drew = extra(m_renderer, m_fit);
    SDL_RenderFlush(m_renderer);
    return drew;
}

void SurfacePicture::drawOverlay(SDL_Surface* surface, PlacedImage const& overlay, SDL_Rect const& clip) {
    SDL_Rect const area = overlayArea(overlay);
    SDL_Rect bounds{0, 0, surface->w, surface->h};
    SDL_Rect part;
    if (SDL_IntersectRect(&area, &clip, &part) != SDL_TRUE || SDL_IntersectRect(&part, &bounds, &part) != SDL_TRUE)
        return;
    BadgeImage const& image = *overlay.image;
    int const s = overlay.scale;
    for (int y = part.y; y < part.y + part.h; ++y) {
        std::uint32_t* const out = rowOf(surface, y);
        int const iy = (y - overlay.y) / s;
        for (int x = part.x; x < part.x + part.w; ++x) out[x] = m_palette[image.at((x - overlay.x) / s, iy) & 15];
    }
}

bool SurfacePicture::read(std::vector<std::uint32_t>& pixels, int& width, int& height) const {
    SDL_Surface* const surface = SDL_GetWindowSurface(m_window);
    if (!drawable(surface) || surface != m_surface) return false;
    width = surface->w;
    height = surface->h;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    SDL_PixelFormat const& f = *surface->format;
    for (int y = 0; y < height; ++y) {
        std::uint32_t const* row = rowOf(surface, y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t const p = row[x];
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                (p >> f.Rshift & 255) << 16 | (p >> f.Gshift & 255) << 8 | (p >> f.Bshift & 255);
        }
    }
    return true;
}

}  // namespace pl::sdl
