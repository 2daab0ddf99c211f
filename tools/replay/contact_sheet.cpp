// contact_sheet.cpp -- the grid of snapshots and their captions.
#include "tools/replay/contact_sheet.hpp"

#include <algorithm>
#include <array>

#include "platform/font.hpp"
#include "tools/output/png_file.hpp"

namespace pl {

namespace {

constexpr int kGap = 16;      // around and between the pictures, before scaling
constexpr int kCaption = 24;  // the band under a picture for its caption

// The sheet as palette indices. The colours are few (the background, the
// ink and each page's 16), so the sheet is written as a palette PNG: 4 bits
// a pixel while they are 16 or fewer, 8 otherwise.
struct Canvas {
    int width, height;
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> colours;  // in the order first used, so a run gives the same bytes
    std::uint8_t colour(Rgb c) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (colours[i].r == c.r && colours[i].g == c.g && colours[i].b == c.b) return static_cast<std::uint8_t>(i);
        colours.push_back(c);  // at most 2 + 3 tables of 16, well under 256
        return static_cast<std::uint8_t>(colours.size() - 1);
    }
    std::uint8_t* row(int y) { return &indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]; }
    // ASCII text in the 8x16 glyphs, each pixel a square of `scale`, cut at `right`.
    void text(int x, int y, std::string const& line, int scale, std::uint8_t ink, int right) {
        for (unsigned char ch : line) {
            Glyph const& glyph = kGlyphs[ch];
            for (int gy = 0; gy < kGlyphHeight; ++gy)
                for (int gx = 0; gx < 8; ++gx)
                    if (glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx))
                        for (int k = 0; k < scale * scale; ++k) {
                            int const px = x + gx * scale + k % scale, py = y + gy * scale + k / scale;
                            if (px < right && px < width && py < height) row(py)[px] = ink;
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
    int const columns = std::clamp(n <= 4 ? n : (n <= 9 ? 3 : 4), 1, 4);
    int const rows = std::max(1, (n + columns - 1) / columns);
    int const cellWidth = kScreenWidth * s, cellHeight = kScreenHeight * s + kCaption * s;
    Canvas sheet{kGap * s + columns * (cellWidth + kGap * s), kGap * s + rows * (cellHeight + kGap * s), {}, {}};
    std::uint8_t const ground = sheet.colour(background), text = sheet.colour(ink);
    sheet.indices.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), ground);
    if (n == 0) sheet.text(kGap * s, kGap * s, "no snapshots", s, text, sheet.width);
    for (int i = 0; i < n; ++i) {
        SheetPicture const& picture = pictures[static_cast<std::size_t>(i)];
        Palette const& colours = paletteFor(style.colours, picture.page);
        std::array<std::uint8_t, 16> index{};
        for (std::size_t c = 0; c < 16; ++c) index[c] = sheet.colour(colours[c]);
        int const left = kGap * s + (i % columns) * (cellWidth + kGap * s);
        int const top = kGap * s + (i / columns) * (cellHeight + kGap * s);
        for (int y = 0; y < kScreenHeight * s; ++y) {
            std::uint8_t* out = sheet.row(top + y) + left;
            for (int x = 0; x < kScreenWidth * s; ++x) out[x] = index[picture.page.at(x / s, y / s) & 15];
        }
        sheet.text(left, top + kScreenHeight * s + 4 * s, picture.caption, s, text, left + cellWidth);
    }
    std::vector<std::uint8_t> palette;
    for (Rgb const c : sheet.colours) palette.insert(palette.end(), {c.r, c.g, c.b});
    return encodeIndexedPng(sheet.width, sheet.height, sheet.indices.data(), palette.data(),
                            static_cast<int>(sheet.colours.size()));
}

}  // namespace pl
