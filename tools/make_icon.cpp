// make_icon.cpp -- draws the title picture through the lesson itself and writes
// the desktop icon: the aeroplane on a rounded tile of the title picture's sky,
// so that it reads on dark and light panels alike, as RGBA PNGs.
//
//     pl-make-icon OUTPUT_DIR SIZE...
//     pl-make-icon --ico FILE SIZE...
//
// writes OUTPUT_DIR/projectile-lesson-SIZE.png for each SIZE; with --ico, one
// Windows icon file holding every SIZE (each image stored as a PNG, which
// Windows reads since Vista). The lesson runs
// on the headless back end with no keys, so it stops at the title screen's
// first wait for the space bar, with the whole picture and its prompt drawn.
// The aeroplane is every non-sky pixel joined to the fuselage; the prompt and
// everything else are left out. It stands on a tile of the sky's light blue
// with a dark blue rim, and the corners outside the tile are transparent. The
// picture is drawn at four times the page's resolution (the tile's rounded
// corners are exact there) and downscaled by a box filter (each icon pixel is
// the area-weighted mean of the pixels it covers, in premultiplied alpha), so
// edges are smooth at every size and the aeroplane's one-pixel green outline
// survives as a darker rim.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "tools/output/output_file.hpp"
#include "tools/output/png_file.hpp"

namespace {

constexpr int kSky = 9;  // the title picture's light blue
constexpr int kTileRim = 1;  // blue: the tile's edge, against a pale panel
// The seed of the title picture's dark-grey fill: a point inside the fuselage.
constexpr int kFuselageX = 557;
constexpr int kFuselageY = 250;

pl::FrameBuffer drawTitlePicture() {
    pl::HeadlessBackend backend;  // no keys: the run stops at the first wait
    pl::Platform p(backend);
    try {
        pl::runProgram(p);
    } catch (pl::ProgramStop const&) {
    }
    return p.machine().page();
}

// Premultiplied RGBA, 0-1 each.
using Rgba = std::array<double, 4>;

struct Image {
    int side = 0;
    std::vector<Rgba> pixels;  // row by row
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * side + x)]; }
    Rgba const& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * side + x)]; }
};

// The aeroplane: the non-sky pixels 8-connected to the fuselage. Returns a
// square image holding it centred, with a margin of 1/32 of the side.
Image cutOutAeroplane(pl::FrameBuffer const& page) {
    std::vector<bool> plane(page.pixels.size(), false);
    std::vector<std::pair<int, int>> stack{{kFuselageX, kFuselageY}};
    int left = pl::kScreenWidth, right = -1, top = pl::kScreenHeight, bottom = -1;
    if (page.at(kFuselageX, kFuselageY) == kSky) throw std::runtime_error("the title picture has no fuselage");
    while (!stack.empty()) {
        auto const [x, y] = stack.back();
        stack.pop_back();
        if (x < 0 || y < 0 || x >= pl::kScreenWidth || y >= pl::kScreenHeight) continue;
        std::size_t const i = static_cast<std::size_t>(y * pl::kScreenWidth + x);
        if (plane[i] || page.pixels[i] == kSky) continue;
        plane[i] = true;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0) stack.push_back({x + dx, y + dy});
    }

    int const width = right - left + 1, height = bottom - top + 1;
    int const extent = std::max(width, height);
    Image square;
    square.side = extent + 2 * (extent / 32);
    square.pixels.assign(static_cast<std::size_t>(square.side) * static_cast<std::size_t>(square.side), Rgba{});
    int const offsetX = (square.side - width) / 2, offsetY = (square.side - height) / 2;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            if (!plane[static_cast<std::size_t>(y * pl::kScreenWidth + x)]) continue;
            pl::Rgb const c = pl::kPalette[page.at(x, y)];
            square.at(x - left + offsetX, y - top + offsetY) = {c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0};
        }
    return square;
}

// The aeroplane, magnified `zoom` times, centred on a rounded sky tile that
// fills the square but for a transparent margin of 1/32 of the side. The tile's
// rim is 1/32 of its side wide, its corners' radius 1/6 of its side.
Image onTile(Image const& aeroplane, int zoom) {
    int const inner = aeroplane.side * zoom;       // the aeroplane's square
    int const tile = inner + 2 * (inner / 32);     // room around it on the tile
    int const margin = tile / 32;
    Image result;
    result.side = tile + 2 * margin;
    result.pixels.assign(static_cast<std::size_t>(result.side) * static_cast<std::size_t>(result.side), Rgba{});
    double const radius = tile / 6.0, rim = tile / 32.0;
    auto const colour = [](int index) {
        pl::Rgb const c = pl::kPalette[static_cast<std::size_t>(index)];
        return Rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0};
    };
    Rgba const sky = colour(kSky), edge = colour(kTileRim);
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            // Distance inward from the tile's outline: the rounded rectangle's
            // edge, measured from the pixel's centre.
            double const px = x + 0.5, py = y + 0.5;
            double const cx = std::clamp(px, radius, tile - radius), cy = std::clamp(py, radius, tile - radius);
            double const fromCorner = std::hypot(px - cx, py - cy);
            double const inward = (px == cx || py == cy)
                                      ? std::min({px, py, tile - px, tile - py})
                                      : radius - fromCorner;
            if (inward <= 0) continue;
            result.at(x + margin, y + margin) = inward < rim ? edge : sky;
        }
    int const offset = margin + (tile - inner) / 2;
    for (int y = 0; y < inner; ++y)
        for (int x = 0; x < inner; ++x) {
            Rgba const& p = aeroplane.at(x / zoom, y / zoom);
            if (p[3] == 0) continue;
            result.at(x + offset, y + offset) = p;  // opaque: covers the tile
        }
    return result;
}

// The share of source pixel `s` in the span [from, to) of source coordinates.
double overlap(int s, double from, double to) {
    return std::max(0.0, std::min(to, s + 1.0) - std::max(from, static_cast<double>(s)));
}

Image boxScale(Image const& source, int side) {
    double const scale = static_cast<double>(source.side) / side;
    Image result;
    result.side = side;
    result.pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), Rgba{});
    for (int y = 0; y < side; ++y) {
        double const y0 = y * scale, y1 = (y + 1) * scale;
        for (int x = 0; x < side; ++x) {
            double const x0 = x * scale, x1 = (x + 1) * scale;
            Rgba sum{};
            for (int sy = static_cast<int>(y0); sy < std::min(source.side, static_cast<int>(std::ceil(y1))); ++sy) {
                double const wy = overlap(sy, y0, y1);
                for (int sx = static_cast<int>(x0); sx < std::min(source.side, static_cast<int>(std::ceil(x1))); ++sx) {
                    double const w = wy * overlap(sx, x0, x1);
                    Rgba const& p = source.at(sx, sy);
                    for (int k = 0; k < 4; ++k) sum[k] += w * p[k];
                }
            }
            for (double& v : sum) v /= scale * scale;
            result.at(x, y) = sum;
        }
    }
    return result;
}

std::vector<std::uint8_t> iconPng(Image const& image) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(image.side) * static_cast<std::size_t>(image.side) * 4);
    for (int y = 0; y < image.side; ++y)
        for (int x = 0; x < image.side; ++x) {
            Rgba const& p = image.at(x, y);
            std::uint8_t* out = &rows[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.side) + static_cast<std::size_t>(x)) * 4];
            double const alpha = std::clamp(p[3], 0.0, 1.0);
            for (int k = 0; k < 3; ++k) {
                double const straight = alpha > 0 ? p[k] / alpha : 0.0;
                out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0, 1.0) * 255.0));
            }
            out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0));
        }

    return pl::encodeRgbaPng(image.side, image.side, rows.data());
}

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::size_t value) {
    put16(out, static_cast<unsigned>(value & 0xFFFF));
    put16(out, static_cast<unsigned>(value >> 16 & 0xFFFF));
}

// An ICO file: its header, one directory entry per image, then the images.
std::vector<std::uint8_t> icoFile(std::vector<std::pair<int, std::vector<std::uint8_t>>> const& images) {
    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon (2 would be a cursor)
    put16(out, static_cast<unsigned>(images.size()));
    std::size_t offset = 6 + 16 * images.size();
    for (auto const& [side, png] : images) {
        out.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));  // 0 stands for 256
        out.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        put16(out, 1);     // colour planes
        put16(out, 32);    // bits a pixel
        put32(out, png.size());
        put32(out, offset);
        offset += png.size();
    }
    for (auto const& image : images) out.insert(out.end(), image.second.begin(), image.second.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool const ico = argc > 1 && std::string(argv[1]) == "--ico";
    int const first = ico ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: pl-make-icon OUTPUT_DIR SIZE...\n       pl-make-icon --ico FILE SIZE...\n");
        return 2;
    }
    try {
        Image const icon = onTile(cutOutAeroplane(drawTitlePicture()), 4);
        std::vector<std::pair<int, std::vector<std::uint8_t>>> images;
        for (int i = first + 1; i < argc; ++i) {
            int const side = std::atoi(argv[i]);
            if (side <= 0 || side > icon.side / 4 || (ico && side > 256))
                throw std::runtime_error(std::string("bad icon size ") + argv[i]);
            std::vector<std::uint8_t> png = iconPng(boxScale(icon, side));
            if (ico) {
                images.emplace_back(side, std::move(png));
                continue;
            }
            pl::writeWholeFile(std::string(argv[first]) + "/projectile-lesson-" + std::to_string(side) + ".png",
                               png.data(), png.size());
        }
        if (ico) {
            std::vector<std::uint8_t> const file = icoFile(images);
            pl::writeWholeFile(argv[first], file.data(), file.size());
        }
    } catch (std::exception const& e) {
        std::fprintf(stderr, "pl-make-icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
