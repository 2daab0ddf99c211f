// surface_picture.cpp -- changed rows scaled into the window's surface and sent.
#include "backends/window/surface_picture.hpp"

#include <algorithm>
#include <cstring>

namespace pl::sdl {
namespace {

// Changed rows closer than this are drawn and sent as one run: fewer, larger
// pieces for the display to take.
constexpr int kRunGap = 2;

// Pixels are written as 32-bit words and mixed a byte at a time, so the surface needs four bytes
// per pixel and a full eight bits for red, green and blue (a loss of 0). Their order may vary; the
// packed palette takes it from the format's shifts.
bool drawable(SDL_Surface const* surface) {
    if (surface == nullptr || surface->format == nullptr) return false;
    SDL_PixelFormat const& f = *surface->format;
    return f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0;
}

// The pitch counts bytes and may include padding after the last pixel, so the step down is made on
// a byte pointer before the cast.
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

// Two colours mixed, `weight` 256ths of the second, each of the four bytes on its own.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
    // Alternate bytes are spread into 16-bit lanes, so two channels are mixed by one
    // multiplication. The weights sum to 256, so a lane reaches at most 255 * 256 + 128 = 65408
    // and cannot carry into its neighbour. The 0x80 rounds to nearest: bytes 0 and 255 at weight
    // 64 give (16320 + 128) >> 8 = 64.
    auto const w = static_cast<std::uint32_t>(weight), v = 256 - w;
    std::uint32_t const low = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8 & 0x00FF00FFu;
    std::uint32_t const high = ((a >> 8 & 0x00FF00FFu) * v + (b >> 8 & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return low | high;
}

SDL_Rect overlayArea(PlacedImage const& overlay) {
    return {overlay.x, overlay.y, overlay.image->width * overlay.scale, overlay.image->height * overlay.scale};
}

}  // namespace

SurfacePicture::~SurfacePicture() {
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
}

bool SurfacePicture::supports(SDL_Window* window) { return drawable(SDL_GetWindowSurface(window)); }

// The window's own size is the fallback; the surface's size replaces it when there is one, since
// that is what gets drawn into. False means there is no area to draw on.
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
    // An exposed window has lost what was on the display, not what is in the surface, so sending
    // the surface again is enough. The events below may come with another size or surface and ask
    // for a full redraw.
    case SDL_WINDOWEVENT_EXPOSED: m_resend = true; return;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: m_stale = true; return;
    default: return;
    }
}

// Draws what differs from the last picture, in the order page, overlays, extra, then sends the
// touched areas. The early failures return before the stale and resend flags are cleared, so a
// redraw that was asked for stays pending for the next call.
bool SurfacePicture::present(FrameBuffer const& page, ScaleMode mode, std::vector<PlacedImage> const& overlays,
                             Extra const& extra) {
    SDL_Surface* const surface = SDL_GetWindowSurface(m_window);
    if (!drawable(surface) || surface->w <= 0 || surface->h <= 0) return false;
    // Overlays are compared by their pixels against copies kept from the last full redraw, so an
    // image altered in place behind the same pointer is noticed too. The count is compared first,
    // which keeps the index within the kept lists.
    bool sameOverlays = overlays.size() == m_overlays.size();
    for (std::size_t i = 0; sameOverlays && i < overlays.size(); ++i)
        sameOverlays = overlays[i].x == m_overlays[i].x && overlays[i].y == m_overlays[i].y &&
                       overlays[i].scale == m_overlays[i].scale && *overlays[i].image == m_overlayImages[i];
    // An extra drawn last time lies over page pixels that the row comparison knows nothing of, so
    // the frame after it is redrawn whole to wipe it off.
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
        if (!m_fit.exact()) {
            // The taps depend only on the fit, so they are worked out here and reused by the
            // partial redraws that follow.
            m_across = reductionTaps(m_fit.width, m_fit.factor, kScreenWidth);
            m_down = reductionTaps(m_fit.height, m_fit.factor, kScreenHeight);
        }
        SDL_PixelFormat const& f = *surface->format;
        m_palette = packPalette(*m_colours, {f.Rshift, f.Gshift, f.Bshift, f.Amask});
        m_shown.forget();
        m_overlayImages.clear();
        for (PlacedImage const& overlay : overlays) m_overlayImages.push_back(*overlay.image);
        m_overlays = overlays;
        // The kept overlays are pointed at the kept copies, so later calls do not depend on the
        // caller's images staying alive. This waits until the list of copies is complete, as
        // adding to it could move the images.
        for (std::size_t i = 0; i < m_overlays.size(); ++i) m_overlays[i].image = &m_overlayImages[i];
        // The letterbox: black around the picture.
        int const right = m_fit.x + m_fit.width, bottom = m_fit.y + m_fit.height;
        // Four strips surround the picture. With a 640x400 picture at (180, 150) in a 1000x700
        // surface, right is 820 and bottom 550, leaving strips 150 high above and below and 180
        // wide at the sides.
        fill(surface, {0, 0, m_width, m_fit.y}, m_palette[0]);
        fill(surface, {0, bottom, m_width, m_height - bottom}, m_palette[0]);
        fill(surface, {0, m_fit.y, m_fit.x, m_fit.height}, m_palette[0]);
        fill(surface, {right, m_fit.y, m_width - right, m_fit.height}, m_palette[0]);
    }
    std::vector<SDL_Rect> sent;
    std::vector<PixelBox> const boxes = mergeBoxes(m_shown.showRunBoxes(page), kRunGap);
    drawBoxes(surface, page, boxes, sent);
    SDL_Rect const everywhere{0, 0, m_width, m_height};
    for (PlacedImage const& overlay : m_overlays) {
        if (whole) {
            drawOverlay(surface, overlay, everywhere);
            continue;
        }
        for (SDL_Rect const& part : sent) drawOverlay(surface, overlay, part);  // rows drawn under it
    }
    bool const extraDrawn = drawExtra(surface, extra);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    m_extraDrawn = extraDrawn;

    int result = 0;
    // The extra's area is not in the list of sent rectangles, so a frame with an extra goes out
    // whole. When nothing changed, nothing is sent and the result counts as success.
    if (whole || m_resend || extraDrawn) result = SDL_UpdateWindowSurface(m_window);
    else if (!sent.empty()) result = SDL_UpdateWindowSurfaceRects(m_window, sent.data(), static_cast<int>(sent.size()));
    m_stale = false;
    m_resend = false;
    // The page rows are already noted as shown, so after a failed send a comparison would not find
    // them again; a full redraw next time makes up for it.
    if (result != 0) m_stale = true;
    return result == 0;
}

void SurfacePicture::fill(SDL_Surface* surface, SDL_Rect const& area, std::uint32_t colour) {
    if (area.w > 0 && area.h > 0) SDL_FillRect(surface, &area, colour);
}

void SurfacePicture::drawBoxes(SDL_Surface* surface, FrameBuffer const& page, std::vector<PixelBox> const& boxes,
                               std::vector<SDL_Rect>& sent) {
    // Box edges are inclusive: rows 10 to 12 count as 3.
    for (PixelBox const& box : boxes) m_rowsDrawn += static_cast<std::uint64_t>(box.bottom - box.top + 1);
    if (m_fit.exact()) {
        int const k = m_fit.factor;
        for (PixelBox const& box : boxes) {
            drawExactBox(surface, page, box);
            // With a factor of 2, page columns 10 to 13 become 8 surface pixels starting 20 from
            // the picture's left edge.
            sent.push_back({m_fit.x + box.left * k, m_fit.y + box.top * k, (box.right - box.left + 1) * k,
                            (box.bottom - box.top + 1) * k});
        }
        return;
    }
    for (PixelBox const& box : boxes) {
        // In a reduced picture one pixel may read two page pixels, so the box is turned into the
        // picture columns and rows whose taps read it. If there are none, the change has nothing
        // to redraw.
        RowSpan const across = tapsReading(m_across, box.left, box.right);
        RowSpan const down = tapsReading(m_down, box.top, box.bottom);
        if (across.count <= 0 || down.count <= 0) continue;
        drawReducedBox(surface, page, across, down);
        sent.push_back({m_fit.x + across.first, m_fit.y + down.first, across.count, down.count});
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
        // The first surface line is expanded once and copied to the other k - 1 lines of the same
        // page row.
        for (int j = 1; j < k; ++j) std::memcpy(rowOf(surface, top + j) + m_fit.x + box.left * k, out, bytes);
    }
}

// Page row `pageRow` through the palette and mixed across, for the picture
// columns `across` (indexed from the picture's left edge).
std::uint32_t const* SurfacePicture::mixedAcross(FrameBuffer const& page, int pageRow, RowSpan across) {
    // A kept row is found by its page row alone, though it is filled just for the columns asked
    // for. It is therefore valid only while `across` stays the same, which is why drawReducedBox
    // empties both slots for each box.
    for (int i = 0; i < 2; ++i)
        if (m_mixedRow[i] == pageRow) return m_mixed[i].data();
    // The older of the two goes: rows are read from the top down.
    int const slot = m_mixedRow[0] < m_mixedRow[1] ? 0 : 1;
    // With rows 7 and 8 kept, a request for row 9 replaces row 7 and leaves row 8, which the next
    // picture row may still need.
    m_mixedRow[slot] = pageRow;
    std::vector<std::uint32_t>& out = m_mixed[slot];
    out.resize(static_cast<std::size_t>(m_fit.width));
    std::uint8_t const* in = page.row(pageRow).data();
    for (int x = across.first; x < across.end(); ++x) {
        ReductionTap const tap = m_across[static_cast<std::size_t>(x)];
        std::uint8_t const index = in[tap.first] & 15;
        std::uint32_t const colour = m_palette[index];
        // Most mixes are of a colour with itself.
        bool const plain = tap.weight == 0 || (in[tap.first + 1] & 15) == index;
        out[static_cast<std::size_t>(x)] = plain ? colour : mix(colour, m_palette[in[tap.first + 1] & 15], tap.weight);
    }
    return out.data();
}

// The picture pixels `across` x `down`, each from the page pixels its taps read.
void SurfacePicture::drawReducedBox(SDL_Surface* surface, FrameBuffer const& page, RowSpan across, RowSpan down) {
    m_mixedRow[0] = m_mixedRow[1] = -1;
    auto const bytes = static_cast<std::size_t>(across.count) * 4;
    for (int y = down.first; y < down.end(); ++y) {
        ReductionTap const tap = m_down[static_cast<std::size_t>(y)];
        std::uint32_t* const out = rowOf(surface, m_fit.y + y) + m_fit.x + across.first;
        std::uint32_t const* upper = mixedAcross(page, tap.first, across) + across.first;
        // The picture row falls on a single page row, so the row after it is not fetched; it might
        // lie below the page.
        if (tap.weight == 0) {
            std::memcpy(out, upper, bytes);
            continue;
        }
        std::uint32_t const* lower = mixedAcross(page, tap.first + 1, across) + across.first;
        upper = mixedAcross(page, tap.first, across) + across.first;  // still there: the two are kept
        // Mixing equal colours gives the same colour back, so the shortcut changes the speed and
        // not the picture.
        for (int x = 0; x < across.count; ++x) out[x] = upper[x] == lower[x] ? upper[x] : mix(upper[x], lower[x], tap.weight);
    }
}

bool SurfacePicture::drawExtra(SDL_Surface* surface, Extra const& extra) {
    if (!extra) return false;
    // The renderer is made at the first extra and kept between frames; present destroys it when
    // the window's surface is replaced.
    if (m_renderer == nullptr) m_renderer = SDL_CreateSoftwareRenderer(surface);
    if (m_renderer == nullptr) return false;
    bool const drew = extra(m_renderer, m_fit);
    // SDL may batch drawing commands; flushing puts them into the surface's pixels before present
    // sends it.
    SDL_RenderFlush(m_renderer);
    return drew;
}

// Draws the part of the overlay inside both `clip` and the surface. The clipping also keeps the
// divisions below within the image: at scale 3 and x 10, surface column 17 reads image column (17
// - 10) / 3 = 2.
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

// Reads back the surface last drawn, as 0xRRGGBB rows without the pitch's padding. If the window
// has since been given another surface, it returns false and leaves the outputs untouched.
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
