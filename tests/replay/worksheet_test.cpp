// worksheet_test.cpp -- the worksheet PDF as Poppler's tools see it: a valid
// A4 document of two pages, its words extractable as text, its pictures at
// 300 dpi or more in 1-bit layers, and page 1 showing the full statement's
// parabola where the printed page has it.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/pdf_figures.hpp"
#include "tools/replay/palettes.hpp"
#include "tools/replay/replay.hpp"
#include "tools/replay/worksheet.hpp"

namespace pl {
namespace {

namespace fs = std::filesystem;

// A command's standard output; its exit status in `status`.
std::string capture(std::string const& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    status = ::pclose(pipe);
    return out;
}

class Worksheet : public ::testing::Test {
protected:
    void SetUp() override {
        if (!worksheetsBuiltIn()) GTEST_SKIP() << "built without cairo";
        dir = fs::temp_directory_path() / ("pl-worksheet-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(std::vector<std::string> args, std::string const& name = "sheet.pdf") {
        std::string const path = (dir / name).string();
        args.insert(args.begin(), {"--worksheet", path});
        std::ostringstream out, err;
        EXPECT_EQ(replayMain(args, out, err), 0) << err.str();
        EXPECT_NE(out.str().find("wrote " + path), std::string::npos) << out.str();
        return path;
    }
    std::string run(std::string const& command) {
        int status = 0;
        std::string const out = capture(command, status);
        EXPECT_EQ(status, 0) << command << " (Poppler's tools come with scripts/install-deps test)";
        return out;
    }
    fs::path dir;
};

TEST_F(Worksheet, IsAValidA4PdfOfTwoPagesWhoseWordsAreText) {
    std::string const pdf = write({});
    std::string const info = run("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_EQ(run("pdfinfo '" + pdf + "' 2>&1 >/dev/null"), "") << "Poppler complains";

    std::string const student = run("pdftotext -f 1 -l 1 '" + pdf + "' -");
    for (char const* words :
         {"Самоубийца угнал самолет и летит над полигоном", "со скоростью 400 м/с", "чтобы его мечта сбылась?",
          "Дано:", "H = 1000 м", "α = 60°", "Скорость самолёта v, м/с", "Попал или не попал", "Решение",
          "стр. 1 из 2"})
        EXPECT_NE(student.find(words), std::string::npos) << words << " is not on page 1:\n" << student;
    EXPECT_EQ(student.find("Ответ"), std::string::npos) << "the answer is for the teacher's page";
    std::string const teacher = run("pdftotext -f 2 -l 2 '" + pdf + "' -");
    for (char const* words : {"Для учителя", "Математическая модель", "v₀ · cos α = 400 · 0,5 = 200 м/с",
                              "Ответ: 200 м/с", "больше 165 и меньше 235 м/с", "g = 9,81 м/с²",
                              "через t ≈ 3,0 с, в x ≈ 603 м от пушки", "на 150 м/с отстал бы на 151 м",
                              "Типичные ошибки", "100 м/с", "вдвое меньше ответа", "346 м/с", "cos 30° вместо cos 60°",
                              "400 м/с", "скорость снаряда v₀", "720 м/с", "ответ в км/ч", "стр. 2 из 2"})
        EXPECT_NE(teacher.find(words), std::string::npos) << words << " is not on page 2:\n" << teacher;

    // The same lesson gives the same bytes (no date, nothing random).
    EXPECT_EQ(testing::contents(write({}, "again.pdf")), testing::contents(pdf));
}

// A reader that follows the structure reads the sheet in order: it is
// tagged, in Russian, with its headings, the givens as a list, the tries as a
// table of a header row and seven rows of three cells, each picture a figure
// with words that say what it shows (read back by qpdf), then its caption.
TEST_F(Worksheet, IsTaggedInRussianWithHeadingsATableAndCaptionedFigures) {
    std::string const pdf = write({});
    EXPECT_NE(run("pdfinfo '" + pdf + "'").find("Tagged:          yes\n"), std::string::npos);
    std::string const bytes = testing::contents(pdf);
    EXPECT_NE(bytes.find("/Lang (ru)"), std::string::npos);
    std::string const tree = run("pdfinfo -struct-text '" + pdf + "'");
    for (char const* element : {"H1 (block)", "H2 (block)", "Table (block)", "TH", "Figure", "Caption", "L (block)"})
        EXPECT_NE(tree.find(element), std::string::npos) << element << " is not in the structure:\n" << tree;
    EXPECT_NE(tree.find("\"Условие задачи\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"Скорость самолёта v, м/с\""), std::string::npos) << tree;
    auto const count = [&](std::string const& what) {
        std::size_t n = 0;
        for (std::size_t at = tree.find(what); at != std::string::npos; at = tree.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("  TR"), 8u);   // the header and seven tries
    EXPECT_EQ(count("TD"), 21u);
    EXPECT_EQ(count("Figure"), 2u);
    // What each picture shows, for a reader who cannot see it: the plane, the
    // shell's parabola and the numbers the statement's page prints; the model's
    // formulas with its numbers and answer.
    std::vector<std::string> const figures = testing::figureWords(pdf);
    ASSERT_EQ(figures.size(), 2u);
    for (char const* words : {"«ПОЛНОЕ УСЛОВИЕ»", "под углом α = 60° со скоростью 400 м/с", "пушка", "парабола",
                              "траектория снаряда", "самолёт", "на высоте H", "оси X"})
        EXPECT_NE(figures[0].find(words), std::string::npos) << words << ": " << figures[0];
    for (char const* words : {"«МАТЕМАТИЧЕСКАЯ МОДЕЛЬ»", "S = 2 · v₀² · sin α · cos α / g", "t = 2 · v₀ · sin α / g",
                              "= v₀ · cos α = 400 · 0.5 = 200 (м/с)", "«Ответ: 200 м/с»"})
        EXPECT_NE(figures[1].find(words), std::string::npos) << words << ": " << figures[1];
    // The language and the words come in an update that leaves cairo's file
    // whole before it, and the structure has the one root a tagged file has.
    EXPECT_EQ(run("pdfinfo '" + pdf + "' 2>&1 >/dev/null"), "") << "Poppler complains";
    EXPECT_EQ(run("pdfinfo -struct '" + pdf + "' 2>&1 >/dev/null"), "") << "Poppler complains of the structure";
    EXPECT_NE(run("qpdf --check '" + pdf + "'").find("No syntax or stream encoding errors found"), std::string::npos);
}

// The pictures hold at least 300 image pixels an inch of paper and are
// embedded as the 16-colour pictures they are: each a few 1-bit layers, one a
// colour after the picture's most common one, never smoothed. pdfimages lists
// each image with its resolution where it is placed.
TEST_F(Worksheet, ItsPicturesPrintAtThreeHundredDpiOrMoreInOneBitLayers) {
    std::string const list = run("pdfimages -list '" + write({}) + "'");
    std::istringstream lines(list);
    std::string line;
    std::getline(lines, line);  // the heading
    std::getline(lines, line);  // its rule
    std::map<int, int> layers;  // a page's number: its images
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;) f.push_back(field);
        ASSERT_GE(f.size(), 14u) << line;
        ++layers[std::stoi(f[0])];
        EXPECT_EQ(f[2], "stencil") << line;
        EXPECT_EQ(f[7], "1") << "bits a pixel: " << line;
        EXPECT_GE(std::stoi(f[12]), kWorksheetDpi) << line;  // x-ppi
        EXPECT_GE(std::stoi(f[13]), kWorksheetDpi) << line;  // y-ppi
        EXPECT_EQ(f[9], "no") << "pictures are not smoothed: " << line;
    }
    // The statement's page and the model's, each with fewer layers than colours.
    ASSERT_EQ(layers.size(), 2u) << list;
    for (auto const& [page, count] : layers) EXPECT_LE(count, 15) << "page " << page;
}

struct Rendered {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint8_t const* at(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

Rendered readRendered(std::string const& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rendered r;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return r;
    image.format = PNG_FORMAT_RGB;
    r.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, r.rgb.data(), 0, nullptr)) return r;
    r.width = static_cast<int>(image.width);
    r.height = static_cast<int>(image.height);
    return r;
}

// Page 1 rendered by Poppler shows the parabola: every pixel of the trace on
// the printed page, scaled into the printed picture, lands on the trace's
// blue, and the picture keeps its proportions.
TEST_F(Worksheet, PageOneShowsTheParabolaOfThePrintedStatement) {
    std::string const pdf = write({});
    run("pdftoppm -r 216 -f 1 -l 1 -singlefile -png '" + pdf + "' '" + (dir / "page").string() + "'");
    Rendered const page = readRendered((dir / "page.png").string());
    ASSERT_GT(page.width, 1000);
    Rgb const blue = kPrintOnPaper[9];
    auto isTrace = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= page.width || y >= page.height) return false;
        std::uint8_t const* p = page.at(x, y);
        return std::abs(p[0] - blue.r) < 40 && std::abs(p[1] - blue.g) < 40 && std::abs(p[2] - blue.b) < 30;
    };
    int rx0 = page.width, rx1 = -1, ry0 = page.height, ry1 = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (isTrace(x, y)) rx0 = std::min(rx0, x), rx1 = std::max(rx1, x), ry0 = std::min(ry0, y), ry1 = std::max(ry1, y);
    ASSERT_GT(rx1, rx0) << "no trace on page 1";
    // The trace on the lesson's page: colour 9, from (150, 350) over (256, 238) to (362, 350).
    FrameBuffer const statement = worksheetLesson({}).statementPage;
    std::vector<std::pair<int, int>> trace;
    int px0 = kScreenWidth, px1 = -1, py0 = kScreenHeight, py1 = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (statement.at(x, y) == 9) {
                trace.emplace_back(x, y);
                px0 = std::min(px0, x), px1 = std::max(px1, x), py0 = std::min(py0, y), py1 = std::max(py1, y);
            }
    ASSERT_GT(trace.size(), 300u);
    EXPECT_EQ(px0, 150);
    EXPECT_EQ(px1, 362);
    EXPECT_EQ(py0, 238);
    double const sx = double(rx1 - rx0 + 1) / (px1 - px0 + 1), sy = double(ry1 - ry0 + 1) / (py1 - py0 + 1);
    EXPECT_NEAR(sx / sy, 1.0, 0.03) << "the picture is stretched";
    EXPECT_GT(sx, 1.5);  // a page pixel is about two rendered ones at 216 dpi
    int found = 0;
    for (auto const& [x, y] : trace) {
        int const cx = rx0 + static_cast<int>((x - px0 + 0.5) * sx), cy = ry0 + static_cast<int>((y - py0 + 0.5) * sy);
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
            for (int dx = -2; dx <= 2 && !near; ++dx) near = isTrace(cx + dx, cy + dy);
        found += near;
    }
    EXPECT_GE(found, static_cast<int>(trace.size() * 98 / 100)) << found << " of " << trace.size();
}

// The worksheet follows the version of the lesson the teacher chose.
TEST_F(Worksheet, FollowsTheLessonsVersion) {
    struct Case {
        std::vector<std::string> options;
        std::vector<char const*> words;
        bool kilometresPerHour;  // whether the answer in km/h is among the mistakes
        std::vector<char const*> pictures = {};  // in the words of the figures, the statement's and the model's
    };
    Case const cases[] = {
        // 300 m/s at 45 degrees, H = 1200 m: cos 45 to three places, and an answer to a whole m/s.
        {{"--variant", "3"},
         {"Вариант 3", "под углом α = 45° со скоростью 300 м/с", "H = 1200 м", "v₀ = 300 м/с",
          "v₀ · cos α = 300 · 0,707 ≈ 212 м/с", "Ответ: 212 м/с", "больше 175 и меньше 249 м/с",
          "самолёта 1200 м через t ≈ 6,7 с, в x ≈ 1420 м", "106 м/с", "424 м/с", "764 м/с"},
         true,
         {"под углом α = 45° со скоростью 300 м/с", "S = v / t", "= v₀ · cos α = 300 · 0.707 = 212 (м/с)", "«Ответ: 212 м/с»"}},
        // 480 m/s at 30 degrees: v0 itself lies inside the band of 343 to 489 and is no mistake here;
        // 416 m/s is 1497 km/h, which three typed characters cannot give.
        {{"--variant", "2"},
         {"под углом α = 30° со скоростью 480 м/с", "H = 2000 м", "480 · 0,866 ≈ 416 м/с", "Ответ: 416 м/с",
          "208 м/с", "240 м/с", "831 м/с"},
         false},
        // 325 m/s is 1171 km/h: that mistake is left out too.
        {{"--variant", "16"}, {"Ответ: 325 м/с", "163 м/с", "460 м/с", "651 м/с"}, false},
        {{"--story", "neutral"},
         {"Самолет летит горизонтально над полигоном", "под углом α = 60° со скоростью 400 м/с",
          "чтобы снаряд встретился с ним?", "H = 1000 м", "400 · 0,5 = 200 м/с", "Ответ: 200 м/с"},
         true,
         {"под углом α = 60° со скоростью 400 м/с", "парабола"}},
        // The corrected model: v = S/t, and v0 squared in the third block.
        {{"--model", "corrected"},
         {"Ответ: 200 м/с"},
         true,
         {"v = S / t", "v = (2 · v₀² · sin α · cos α) / (2 · v₀ · sin α) = v₀ · cos α = 400 · 0.5 = 200 (м/с)"}},
    };
    for (Case const& c : cases) {
        std::string const pdf = write(c.options);
        std::string const text = run("pdftotext '" + pdf + "' -");
        for (char const* words : c.words) EXPECT_NE(text.find(words), std::string::npos) << words << ":\n" << text;
        std::vector<std::string> const figures = testing::figureWords(pdf);
        ASSERT_EQ(figures.size(), 2u) << c.options[0];
        for (char const* words : c.pictures)
            EXPECT_NE((figures[0] + "\n" + figures[1]).find(words), std::string::npos) << words << ":\n" << figures[0] << "\n" << figures[1];
        EXPECT_EQ(c.options[0] == "--story", text.find("Самоубийца") == std::string::npos);
        EXPECT_EQ(c.kilometresPerHour, text.find("км/ч") != std::string::npos) << c.options[1];
    }
}

// On a machine where no font has the worksheet's letters (fontconfig given
// no fonts at all), the tool refuses before the run, in one line, and writes
// nothing, rather than a PDF of empty boxes.
TEST_F(Worksheet, WithoutItsFontNoWorksheetIsWritten) {
    std::ofstream((dir / "fonts.conf").string()) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << (dir / "cache").string()
                                                  << "</cachedir></fontconfig>\n";
    std::string const sheet = (dir / "boxes.pdf").string();
    int status = 0;
    std::string const said = capture("FONTCONFIG_FILE=" + (dir / "fonts.conf").string() + " " + PL_REPLAY + " --worksheet " +
                                         sheet + " --png " + (dir / "page.png").string() + " 2>&1",
                                     status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << ": " << said;
    // (A sanitizer build's leak checker may add its own lines after it.)
    EXPECT_EQ(said.rfind("projectile-replay: cannot write the worksheet " + sheet +
                             ": no font with the worksheet's letters was found (it prints in DejaVu Sans, from the package "
                             "fonts-dejavu-core)\n",
                         0),
              0u)
        << said;
    EXPECT_FALSE(fs::exists(sheet));
    EXPECT_FALSE(fs::exists(dir / "page.png"));
}

}  // namespace
}  // namespace pl
