// contact_sheet.cpp -- the grid of snapshots and their captions.
#include "tools/replay/contact_sheet.hpp"

#include <algorithm>

#include "platform/font.hpp"
#include "tools/output/png_file.hpp"

namespace pl {

namespace {

// Lays out page snapshots in a grid on one RGBA canvas, draws a caption under each, and returns
// the result as PNG bytes. The number of pictures fixes the columns and rows, and these with the
// scale fix the canvas size. The background is painted first, then each page through its own
// palette, then its caption, clipped to the width of its cell.
constexpr int kGap = 16;      // around and between the pictures, before scaling
constexpr int kCaption = 24;  // the band under a picture for its caption

struct Canvas {
    int width, height;
    std::vector<std::uint8_t> rgba;
    // Does not check its coordinates: the caller must keep them inside the canvas.
    void set(int x, int y, Rgb c) {
        std::uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
    // ASCII text in the 8x16 glyphs, each pixel a square of `scale`, cut at `right`.
    void text(int x, int y, std::string const& line, int scale, Rgb colour, int right) {
        for (unsigned char ch : line) {
            Glyph const& glyph = kGlyphs[ch];
            for (int gy = 0; gy < kGlyphHeight; ++gy)
                for (int gx = 0; gx < 8; ++gx)
                    if (glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx))
                        for (int k = 0; k < scale * scale; ++k) {
                            int const px = x + gx * scale + k % scale, py = y + gy * scale + k / scale;
                            if (px < right && px < width && py < height) set(px, py, colour);
                        }
            x += 8 * scale;
        }
    }
};

}  // namespace

std::vector<std::uint8_t> encodeContactSheet(std::vector<SheetPicture> const& pictures, PictureStyle const& style) {
    int const s = style.scale;
    bool const paper = style.colours == Colours::print;
    Rgb const background = paper ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    Rgb const ink = paper ? Rgb{0, 0, 0} : Rgb{170, 170, 170};
    int const n = static_cast<int>(pictures.size());
    // 2 pictures give 2 columns, 5 give 3 columns in 2 rows, and 10 give 4 columns in 3 rows. With
    // none, the lower bound of 1 also keeps the division below from dividing by zero.
    int const columns = std::clamp(n <= 4 ? n : (n <= 9 ? 3 : 4), 1, 4);
    int const rows = std::max(1, (n + columns - 1) / columns);
    int const cellWidth = kScreenWidth * s, cellHeight = kScreenHeight * s + kCaption * s;
    // One gap leads and one follows each cell: two 640-pixel columns at scale 1 make 16 + 2 * (640
    // + 16) = 1328.
    Canvas sheet{kGap * s + columns * (cellWidth + kGap * s), kGap * s + rows * (cellHeight + kGap * s), {}};
    sheet.rgba.resize(4 * static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height));
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.set(x, y, background);
    if (n == 0) sheet.text(kGap * s, kGap * s, "no snapshots", s, ink, sheet.width);
    for (int i = 0; i < n; ++i) {
        SheetPicture const& picture = pictures[static_cast<std::size_t>(i)];
        Palette const& colours = paletteFor(style.colours, picture.page);
        int const left = kGap * s + (i % columns) * (cellWidth + kGap * s);
        int const top = kGap * s + (i / columns) * (cellHeight + kGap * s);
        for (int y = 0; y < kScreenHeight * s; ++y)
            for (int x = 0; x < kScreenWidth * s; ++x)
                sheet.set(left + x, top + y, colours[picture.page.at(x / s, y / s) & 15]);
        // 4 pixels above the 16-pixel glyphs leave 4 below them in the 24-pixel band.
        sheet.text(left, top + kScreenHeight * s + 4 * s, picture.caption, s, ink, left + cellWidth);
    }
    return encodeRgbaPng(sheet.width, sheet.height, sheet.rgba.data());
}

}  // namespace pl
