// contact_sheet.cpp -- the grid of snapshots and their captions, made a row
// of pixels at a time as the PNG is written.
#include "tools/replay/contact_sheet.hpp"

#include <algorithm>
#include <array>

#include "platform/font.hpp"
#include "tools/output/png_file.hpp"

namespace pl {

namespace {

constexpr int kGap = 16;        // around and between the pictures, before scaling
constexpr int kCaption = 24;    // the band under a picture for its caption
constexpr int kCaptionTop = 4;  // the caption's glyphs start this far below the picture

struct Layout {
    int scale, columns, rows, cellWidth, cellHeight, width, height;
};

Layout layoutFor(std::size_t pictures, int scale) {
    int const n = static_cast<int>(pictures);
    int const columns = std::clamp(n <= 4 ? n : (n <= 9 ? 3 : 4), 1, 4);
    int const rows = std::max(1, (n + columns - 1) / columns);
    int const cellWidth = kScreenWidth * scale, cellHeight = (kScreenHeight + kCaption) * scale;
    return {scale,
            columns,
            rows,
            cellWidth,
            cellHeight,
            kGap * scale + columns * (cellWidth + kGap * scale),
            kGap * scale + rows * (cellHeight + kGap * scale)};
}

// The sheet's colours: few (the background, the ink and each page's 16), so
// the sheet is a palette PNG, 4 bits a pixel while they are 16 or fewer.
struct SheetColours {
    std::vector<Rgb> table;  // in the order first used, so a run gives the same bytes
    std::uint8_t index(Rgb c) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].r == c.r && table[i].g == c.g && table[i].b == c.b) return static_cast<std::uint8_t>(i);
        table.push_back(c);  // at most 2 + 3 tables of 16, well under 256
        return static_cast<std::uint8_t>(table.size() - 1);
    }
};

// Row `y` of ASCII text in the 8x16 glyphs, each pixel a square of `scale`,
// the text's top at 0, starting at `x` and cut at `right`.
void textRow(std::uint8_t* row, int x, int y, std::string const& line, int scale, std::uint8_t ink, int right) {
    int const gy = y / scale;
    if (y < 0 || gy >= kGlyphHeight) return;
    for (unsigned char ch : line) {
        auto const bits = kGlyphs[ch][static_cast<std::size_t>(gy)];
        for (int gx = 0; gx < 8; ++gx)
            if (bits & (0x80 >> gx))
                for (int k = 0; k < scale; ++k)
                    if (int const px = x + gx * scale + k; px < right) row[px] = ink;
        x += 8 * scale;
    }
}

}  // namespace

void writeContactSheet(OutputFile& file, std::vector<SheetPicture> const& pictures, PictureStyle const& style) {
    Layout const l = layoutFor(pictures.size(), style.scale);
    int const s = l.scale;
    bool const paper = style.colours == Colours::print;
    SheetColours colours;
    std::uint8_t const ground = colours.index(paper ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
    std::uint8_t const ink = colours.index(paper ? Rgb{0, 0, 0} : Rgb{170, 170, 170});
    std::vector<std::array<std::uint8_t, 16>> indices(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Palette const& page = paletteFor(style.colours, pictures[i].page);
        for (std::size_t c = 0; c < 16; ++c) indices[i][c] = colours.index(page[c]);
    }
    std::vector<std::uint8_t> palette;
    for (Rgb const c : colours.table) palette.insert(palette.end(), {c.r, c.g, c.b});
    int const pitch = l.cellHeight + kGap * s;
    // Every measure is a multiple of the scale, so each row of pixels is
    // repeated `s` times: the row before is kept as it is.
    int made = -1;
    writeIndexedRows(file, l.width, l.height, palette.data(), static_cast<int>(colours.table.size()),
                     [&](int y, std::uint8_t* row) {
                         if (y / s == made) return;
                         made = y / s;
                         std::fill(row, row + l.width, ground);
                         if (pictures.empty()) {
                             textRow(row, kGap * s, y - kGap * s, "no snapshots", s, ink, l.width);
                             return;
                         }
                         if (y < kGap * s) return;
                         int const band = (y - kGap * s) / pitch, within = (y - kGap * s) % pitch;
                         if (band >= l.rows || within >= l.cellHeight) return;
                         for (int column = 0; column < l.columns; ++column) {
                             std::size_t const i = static_cast<std::size_t>(band * l.columns + column);
                             if (i >= pictures.size()) break;
                             int const left = kGap * s + column * (l.cellWidth + kGap * s);
                             if (within < kScreenHeight * s) {
                                 FrameBuffer const& page = pictures[i].page;
                                 for (int x = 0; x < l.cellWidth; ++x)
                                     row[left + x] = indices[i][page.at(x / s, within / s) & 15];
                             } else {
                                 textRow(row, left, within - (kScreenHeight + kCaptionTop) * s, pictures[i].caption, s, ink,
                                         left + l.cellWidth);
                             }
                         }
                     });
}

}  // namespace pl
