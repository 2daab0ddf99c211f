// print_test.cpp -- the pages in the print palette, measured on their grey
// version as a printer in black and white would put them on paper: how much
// ink each takes, whether text and lines read against what they stand on,
// and whether colours that touch stay apart.
//
// Each page is written twice by the replay tool: in the screen's colours,
// which give each pixel's colour number, and in print, which gives what it
// prints as. The grey of a printed colour is its relative luminance Y (the
// WCAG weights of the linear sRGB channels); its lightness is CIE L*; the
// ink a pixel takes is 1 - L*/100; contrast is the WCAG ratio
// (Y1 + 0.05) / (Y2 + 0.05).
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/page_fixture.hpp"
#include "tools/replay/files.hpp"
#include "tools/replay/replay.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;

double luminance(Rgb c) {
    auto linear = [](std::uint8_t v) {
        double const s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double lightness(Rgb c) {  // CIE L*, 0 to 100
    double const y = luminance(c);
    double const f = y > 216.0 / 24389.0 ? std::cbrt(y) : (24389.0 / 27.0 * y + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}
double contrast(Rgb a, Rgb b) {
    double const ya = luminance(a), yb = luminance(b);
    return (std::max(ya, yb) + 0.05) / (std::min(ya, yb) + 0.05);
}

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

RgbPicture readRgbPng(std::string const& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RgbPicture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path << ": " << image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot read " << path << ": " << image.message;
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) picture.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return picture;
}

// A page of the lesson and what its colours are to a reader. Backgrounds are
// what the rest stands on (the field, the black cells behind text, large
// filled areas); text colours are printed in cells whose background is
// colour 0; areas are coloured shapes read by their fill (the flag's
// stripes, the dome). Every other colour on the page draws lines, outlines,
// marks, the trail or the plane.
struct PrintedPage {
    char const* name;
    char const* keys;
    std::set<int> backgrounds, text, areas;
};

PrintedPage const kPages[] = {
    {"title", "", {9, 8, 0, 14}, {2}, {1, 4, 15}},
    {"menu", "space", {0}, {2, 5}, {}},
    {"full statement", "space enter", {0}, {3, 7, 14, 15}, {}},
    {"short statement", "space down enter", {0}, {13, 14}, {}},
    {"entry", "space down enter 2 0 0", {0}, {13, 14}, {}},
    {"model", "space down down enter", {0}, {7, 11, 14}, {}},
    {"demonstration", "space down down down enter", {3, 0, 12}, {7, 13, 14}, {}},
    {"hit", "space down enter 2 0 0 enter", {3, 0, 12}, {13, 14}, {}},
    {"miss", "space down enter 1 6 5 enter", {3, 0}, {13, 14}, {}},
};

// What a page takes and how its colours read, worst cases first.
struct Measure {
    double ink = 0;                 // mean of 1 - L*/100
    double worstText = 99;          // text against its cells
    double worstLine = 99;          // lines against the backgrounds they touch
    double closestNeighbours = 100; // least L* difference of two colours that touch
    std::string worstTextPair, worstLinePair, closestPair;
};

class Print : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pl-print-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the page in both palettes; the printed colour of each colour number, and the numbers.
    void write(PrintedPage const& page, FrameBuffer& indices, RgbPicture& printed) {
        std::string const screen = (dir / "screen.png").string(), print = (dir / "print.png").string();
        std::ostringstream out, err;
        ASSERT_EQ(replayMain({"--keys", page.keys, "--png", screen}, out, err), 0) << err.str();
        ASSERT_EQ(replayMain({"--keys", page.keys, "--png", print, "--palette", "print"}, out, err), 0) << err.str();
        indices = readPng(screen);
        printed = readRgbPng(print);
        ASSERT_EQ(printed.width, 640);
        ASSERT_EQ(printed.height, 480);
    }

    fs::path dir;
};

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string pairName(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

TEST_F(Print, EveryPagePrintsLightWithTextAndLinesThatReadAndNoNeighboursMerged) {
    std::printf("%-16s %6s %10s %10s %10s\n", "page", "ink", "text", "lines", "neighbours");
    for (PrintedPage const& page : kPages) {
        SCOPED_TRACE(page.name);
        FrameBuffer indices;
        RgbPicture printed;
        write(page, indices, printed);
        if (HasFatalFailure()) return;
        // One printed colour for each colour number.
        std::map<int, Rgb> colourOf;
        for (std::size_t i = 0; i < printed.pixels.size(); ++i) {
            auto const [at, fresh] = colourOf.emplace(indices.pixels[i], printed.pixels[i]);
            Rgb const c = at->second, p = printed.pixels[i];
            ASSERT_TRUE(fresh || (c.r == p.r && c.g == p.g && c.b == p.b)) << "colour " << at->first;
        }
        Measure m;
        for (Rgb const& p : printed.pixels) m.ink += 1.0 - lightness(p) / 100.0;
        m.ink /= static_cast<double>(printed.pixels.size());
        // Every pair of colours that touch (sideways or up and down).
        std::set<std::pair<int, int>> touching;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                int const a = indices.at(x, y);
                if (x + 1 < kScreenWidth && indices.at(x + 1, y) != a) touching.insert(std::minmax(a, int{indices.at(x + 1, y)}));
                if (y + 1 < kScreenHeight && indices.at(x, y + 1) != a) touching.insert(std::minmax(a, int{indices.at(x, y + 1)}));
            }
        for (auto const& [a, b] : touching) {
            Rgb const ca = colourOf[a], cb = colourOf[b];
            double const apart = std::abs(lightness(ca) - lightness(cb));
            if (apart < m.closestNeighbours) m.closestNeighbours = apart, m.closestPair = pairName(a, b);
            for (auto const& [fg, bg] : {std::pair{a, b}, std::pair{b, a}}) {
                if (page.backgrounds.count(fg) || page.areas.count(fg) || !page.backgrounds.count(bg)) continue;
                double const ratio = contrast(colourOf[fg], colourOf[bg]);
                if (page.text.count(fg) && bg == 0) {
                    if (ratio < m.worstText) m.worstText = ratio, m.worstTextPair = pairName(fg, bg);
                } else if (ratio < m.worstLine) {
                    m.worstLine = ratio, m.worstLinePair = pairName(fg, bg);
                }
            }
        }
        std::printf("%-16s %5.1f%% %5.2f %-4s %5.2f %-4s %5.1f %-5s\n", page.name, 100 * m.ink, m.worstText,
                    m.worstTextPair.c_str(), m.worstLine, m.worstLinePair.c_str(), m.closestNeighbours, m.closestPair.c_str());
        EXPECT_LE(m.ink, 0.15);
        EXPECT_GE(m.worstText, 4.5) << "text " << m.worstTextPair;
        EXPECT_GE(m.worstLine, 3.0) << "line " << m.worstLinePair;
        EXPECT_GE(m.closestNeighbours, 5.0) << "neighbours " << m.closestPair;
    }
}

// On a black-and-white printer the explosion stays apart from the sky.
TEST_F(Print, TheExplosionPrintsApartFromTheSkyInGrey) {
    EXPECT_GE(contrast(kPrintOnRange[12], kPrintOnRange[3]), 1.25);
}

// The high-contrast colours on each page as the replay tool writes it: every
// colour printed as text (read from the page's text twin) at least 4.5:1
// against its black cells, and every colour that touches a page's ground (the
// black of the text pages, the firing range's sky: the trail, the explosion,
// the plane, the menu's marker) at least 3:1 against it. The title's picture
// is left as it is drawn.
TEST_F(Print, TheHighContrastColoursReadOnEveryPage) {
    struct Page {
        char const* name;
        char const* keys;  // each to its snapshot @s
        int ground;        // -1: none measured
    };
    Page const pages[] = {
        {"title", "@s", -1},
        {"menu", "space @s", 0},
        {"full statement", "space enter @s", 0},
        {"entry", "space down enter 2 0 0 @s", 0},
        {"model", "space down down enter @s", 0},
        {"demonstration", "space down down down enter @s", 3},
        {"hit", "space down enter 2 0 0 enter @s", 3},
        {"miss", "space down enter 1 6 5 enter @s", 3},
        {"flight", "space down enter 1 6 5 enter @s+2", 3},
    };
    auto const printed = [](TextPage::Cell const& cell) { return cell.character != U' ' && !cell.drawn; };
    std::printf("%-16s %10s %10s\n", "page", "text", "shapes");
    for (Page const& page : pages) {
        SCOPED_TRACE(page.name);
        std::ostringstream out, err;
        ASSERT_EQ(replayMain({"--keys", page.keys, "--palette", "contrast", "--snap-dir", dir.string()}, out, err), 0)
            << err.str();
        RgbPicture const shown = readRgbPng((dir / "s.png").string());
        // The page's colour numbers and the colours of its text at the same moment.
        testing::Bench b(page.keys);
        FrameBuffer indices;
        TextPage twin;
        std::set<int> text;
        b.backend.setSnapshotHandler([&](std::string const&, FrameBuffer const& at) {
            indices = at;
            twin = b.p.machine().text();
            for (int row = 1; row <= kTextRows; ++row)
                for (int column = 1; column <= kTextColumns; ++column)
                    if (printed(twin.cell({row, column}))) text.insert(twin.cell({row, column}).colour);
        });
        EXPECT_THROW(runProgram(b.p), ProgramStop);
        ASSERT_EQ(shown.pixels.size(), indices.pixels.size());
        for (std::size_t i = 0; i < shown.pixels.size(); ++i)
            ASSERT_TRUE(same(shown.pixels[i], kHighContrastPalette[indices.pixels[i]])) << i;
        double worstText = 99, worstShape = 99;
        std::string worstTextColour, worstShapeColour;
        for (int c : text) {
            double const ratio = contrast(kHighContrastPalette[static_cast<std::size_t>(c)], kHighContrastPalette[0]);
            if (ratio < worstText) worstText = ratio, worstTextColour = std::to_string(c);
        }
        if (page.ground >= 0) {
            // The colours of the pixels beside the ground, but for the glyphs
            // of printed cells, which are text (the hand-drawn marks are
            // shapes here: their strokes stand on the ground too).
            std::set<int> touching;
            auto const add = [&](int x, int y) {
                if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
                if (printed(twin.cell({y / 16 + 1, x / 8 + 1}))) return;
                touching.insert(indices.at(x, y));
            };
            for (int y = 0; y < kScreenHeight; ++y)
                for (int x = 0; x < kScreenWidth; ++x) {
                    if (indices.at(x, y) != page.ground) continue;
                    add(x + 1, y);
                    add(x - 1, y);
                    add(x, y + 1);
                    add(x, y - 1);
                }
            touching.erase(page.ground);
            for (int c : touching) {
                double const ratio = contrast(kHighContrastPalette[static_cast<std::size_t>(c)],
                                              kHighContrastPalette[static_cast<std::size_t>(page.ground)]);
                if (ratio < worstShape) worstShape = ratio, worstShapeColour = pairName(c, page.ground);
            }
        }
        std::printf("%-16s %5.2f %-4s %5.2f %-5s\n", page.name, worstText, worstTextColour.c_str(), worstShape,
                    worstShapeColour.c_str());
        EXPECT_GE(worstText, 4.5) << "text " << worstTextColour;
        EXPECT_GE(worstShape, 3.0) << "shape " << worstShapeColour;
    }
}


// Each table: black is the paper, and its 16 colours all differ, so that a
// printed picture's colours tell its colour numbers.
TEST(PrintPalettes, BlackIsPaperAndEveryTableHasSixteenDifferentColours) {
    for (Palette const* table : {&kPrintOnPaper, &kPrintOnTitleSky, &kPrintOnRange}) {
        EXPECT_TRUE(same((*table)[0], {255, 255, 255}));
        for (std::size_t c = 1; c < 16; ++c)
            for (std::size_t d = 0; d < c; ++d) EXPECT_FALSE(same((*table)[c], (*table)[d])) << d << " and " << c;
    }
}

TEST_F(Print, TheTitlesFlagKeepsItsWhiteBlueAndRedStripes) {
    FrameBuffer indices;
    RgbPicture printed;
    write(kPages[0], indices, printed);
    if (HasFatalFailure()) return;
    auto at = [&](int x, int y) { return printed.pixels[static_cast<std::size_t>(y * 640 + x)]; };
    for (int x : {69, 83, 97}) {
        Rgb const white = at(x, 108), blue = at(x, 114), red = at(x, 119);
        EXPECT_TRUE(white.r >= 250 && white.g >= 250 && white.b >= 250) << x;
        EXPECT_TRUE(blue.b > blue.r + 100 && blue.b > blue.g + 100) << x;
        EXPECT_TRUE(red.r > red.g + 100 && red.r > red.b + 100) << x;
        // and three greys on a black-and-white printer
        EXPECT_GT(lightness(white) - lightness(red), 20) << x;
        EXPECT_GT(lightness(red) - lightness(blue), 5) << x;
    }
    // The fin around the flag prints light grey, neither white nor stripe.
    EXPECT_GT(lightness(at(60, 100)), 70);
    EXPECT_LT(lightness(at(60, 100)), 90);
}

// A printed animation that passes from one screen to another gives each
// frame its page's print colours: composed as a viewer shows it, its first
// frame is the title's sky and its last the printed last page.
TEST_F(Print, AnAnimationAcrossScreensPrintsEachPageInItsColours) {
    std::string const gif = (dir / "run.gif").string(), png = (dir / "last.png").string();
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({"--keys", "space down down down enter", "--gif", gif, "--png", png, "--palette", "print"}, out, err), 0)
        << err.str();
    int error = 0;
    GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
    ASSERT_NE(file, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    std::vector<Rgb> canvas(640 * 480, Rgb{1, 2, 3});
    std::vector<Rgb> first;
    std::set<ColorMapObject const*> tables;
    for (int i = 0; i < file->ImageCount; ++i) {
        SavedImage const& image = file->SavedImages[i];
        ColorMapObject const* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : file->SColorMap;
        tables.insert(image.ImageDesc.ColorMap);
        GifImageDesc const& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                GifColorType const c = map->Colors[image.RasterBits[y * d.Width + x]];
                canvas[static_cast<std::size_t>((d.Top + y) * 640 + d.Left + x)] = {c.Red, c.Green, c.Blue};
            }
        if (i == 0) first = canvas;
    }
    DGifCloseFile(file, &error);
    EXPECT_GE(tables.size(), 2u);  // the file's own table and at least one frame's
    EXPECT_TRUE(same(first[640 * 5 + 5], kPrintOnTitleSky[9]));
    RgbPicture const last = readRgbPng(png);
    ASSERT_EQ(last.pixels.size(), canvas.size());
    int wrong = 0;
    for (std::size_t i = 0; i < canvas.size(); ++i) wrong += !same(canvas[i], last.pixels[i]);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(same(canvas[640 * 300 + 300], kPrintOnRange[3]));
}

}  // namespace
}  // namespace pl
