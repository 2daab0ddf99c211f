// tools_bench.cpp -- what the replay tool's worksheet and contact sheet cost
// against the least that cairo and libpng need for the same output, measured
// in one process, round by round. Run by hand:
//
//   build/bench/tools_bench [ROUNDS]
//
// The worksheet: writeWorksheet into /dev/null, against a minimal cairo PDF
// of the same pages: the same words (read from the worksheet by Poppler),
// each line shown once in the same font, bold for the headings, and each
// picture at the size and resolution it is printed as a single 1-bit layer of
// its drawing (the fewest bits a picture of that resolution can take, made
// before the timing), two A4 pages, to /dev/null. The contact sheet: encodeContactSheet of the demonstration's
// three snapshots, against libpng's own writer given the finished sheet as 4-bit
// palette indices (no layout, no captions). Prints processor time (ms,
// min/median/max over the rounds, the floor measured in the same round) and
// the wake-ups (context switches) of the one thread per second of wall time.
#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "tools/output/output_file.hpp"
#include "tools/replay/contact_sheet.hpp"
#include "tools/replay/worksheet.hpp"

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long switches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

double wallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Cost {
    double ms;     // processor time
    double wall;   // wall time
    long wakes;
};

Cost measure(std::function<void()> const& job) {
    long const w0 = switches();
    double const t0 = cpuMs(), wall0 = wallMs();
    job();
    return {cpuMs() - t0, wallMs() - wall0, switches() - w0};
}

cairo_status_t toNull(void* closure, unsigned char const* data, unsigned int length) {
    std::fwrite(data, 1, length, static_cast<std::FILE*>(closure));
    return CAIRO_STATUS_SUCCESS;
}

// A command's standard output.
std::string output(std::string const& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The words of the worksheet's pages as Poppler reads them from the
// worksheet itself: each page's lines, and which lines are headings (set in
// the bold face), from its structure.
struct FloorWords {
    std::vector<std::vector<std::string>> pages;
    std::set<std::string> bold;
};

FloorWords floorWords(pl::WorksheetLesson const& lesson) {
    std::string const path = (std::filesystem::temp_directory_path() / ("tools-bench-" + std::to_string(::getpid()) + ".pdf")).string();
    {
        pl::OutputFile file(path);
        pl::writeWorksheet(file, lesson);
        file.commit();
    }
    FloorWords words;
    for (int page = 1; page <= 2; ++page) {
        std::istringstream lines(output("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + path + "' -"));
        words.pages.emplace_back();
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line != "\f") words.pages.back().push_back(line);
    }
    // "  H2 (block)" and then its text in quotes on the next line.
    std::istringstream tree(output("pdfinfo -struct-text '" + path + "'"));
    bool heading = false;
    for (std::string line; std::getline(tree, line);) {
        std::size_t const at = line.find_first_not_of(' ');
        if (at == std::string::npos) continue;
        if (heading && line[at] == '"') words.bold.insert(line.substr(at + 1, line.size() - at - 2));
        heading = line.compare(at, 2, "H1") == 0 || line.compare(at, 2, "H2") == 0 || line.compare(at, 2, "H3") == 0 ||
                  line.compare(at, 2, "TH") == 0;
    }
    std::filesystem::remove(path);
    if (words.pages[0].empty() || words.pages[1].empty() || words.bold.empty()) {
        std::fprintf(stderr, "tools_bench: Poppler's pdftotext and pdfinfo read no words from the worksheet\n");
        std::exit(1);
    }
    return words;
}

// A picture of the floor: the drawing of `part` of a page (every pixel not in
// colour 0) as cairo's A1 rows, each page pixel a square of whole pixels so
// that it has 300 dpi `wide` points across, as the worksheet prints it.
struct FloorPicture {
    int width, height;
    double wide;
    std::vector<unsigned char> rows;
};

FloorPicture floorPicture(pl::FrameBuffer const& page, int left, int top, int width, int height, double wide) {
    int const scale = static_cast<int>(std::ceil(300 * wide / 72.0 / width));
    FloorPicture picture{width * scale, height * scale, wide, {}};
    int const stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, picture.width);
    picture.rows.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height), 0);
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
            if (page.at(left + px / scale, top + py / scale) != 0) {
                std::uint32_t const bit = std::endian::native == std::endian::little ? 1u << (px % 32) : 0x80000000u >> (px % 32);
                std::uint32_t word;
                unsigned char* at = &picture.rows[static_cast<std::size_t>(py * stride + px / 32 * 4)];
                std::memcpy(&word, at, 4);
                word |= bit;
                std::memcpy(at, &word, 4);
            }
    return picture;
}

// The worksheet's pages at their least: the same two A4 pages with the same
// words, each line shown once, in DejaVu Sans, bold where it is a heading;
// and the same two pictures, each where the worksheet prints it as one 1-bit
// layer of its drawing (every pixel not in colour 0) at the worksheet's
// resolution, the fewest bits a picture of that resolution can take.
void minimalPdf(FloorWords const& words, std::vector<FloorPicture> const& pictures) {
    std::FILE* out = std::fopen("/dev/null", "wb");
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(toNull, out, 595.2756, 841.8898);
    cairo_t* cr = cairo_create(surface);
    auto page = [&](std::vector<std::string> const& lines) {
        double y = 40;
        for (std::string const& line : lines) {
            bool const bold = words.bold.count(line) > 0;
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, bold ? 12 : 10.5);
            cairo_move_to(cr, 48, y += 14);
            cairo_show_text(cr, line.c_str());
        }
    };
    // Each layer's rows, made before the timing, copied into a new surface.
    auto picture = [&](FloorPicture const& layer, double y) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, layer.width, layer.height);
        cairo_surface_flush(mask);
        std::copy(layer.rows.begin(), layer.rows.end(), cairo_image_surface_get_data(mask));
        cairo_surface_mark_dirty(mask);
        cairo_save(cr);
        cairo_translate(cr, 48, y);
        cairo_scale(cr, layer.wide / layer.width, layer.wide / layer.width);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_mask(cr, pattern);
        cairo_pattern_destroy(pattern);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    };
    page(words.pages[0]);
    picture(pictures[0], 300);
    cairo_show_page(cr);
    page(words.pages[1]);
    picture(pictures[1], 80);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    std::fclose(out);
}

// libpng's writer alone: the indices of a finished sheet, 4 bits a pixel.
void palettePng(int width, int height, std::vector<std::uint8_t> const& indices, std::vector<png_color> const& palette) {
    std::FILE* out = std::fopen("/dev/null", "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    png_set_packing(png);
    for (int y = 0; y < height; ++y) png_write_row(png, &indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// The page standing once the lesson, typed `keys`, waits for a key again.
pl::FrameBuffer pageAfter(std::string const& keys) {
    pl::HeadlessBackend backend(pl::parseKeyScript(keys));
    pl::Platform p(backend);
    backend.attach(p.machine());
    try {
        pl::runProgram(p);
    } catch (pl::ProgramStop const&) {
    }
    return p.machine().page();
}

void report(char const* name, std::vector<Cost> lesson, std::vector<Cost> floor) {
    auto line = [](char const* what, std::vector<Cost> costs) {
        std::sort(costs.begin(), costs.end(), [](Cost a, Cost b) { return a.ms < b.ms; });
        double wakes = 0, wall = 0;
        for (Cost const& c : costs) wakes += static_cast<double>(c.wakes), wall += c.wall;
        std::printf("  %-8s %7.2f %7.2f %7.2f ms   %6.0f wake-ups a second (its one thread)\n", what,
                    costs.front().ms, costs[costs.size() / 2].ms, costs.back().ms, wall > 0 ? wakes / wall * 1000 : 0);
        return costs[costs.size() / 2].ms;
    };
    std::printf("%s (min/median/max)\n", name);
    double const l = line("lesson", std::move(lesson)), f = line("floor", std::move(floor));
    std::printf("  ratio of medians: %.2fx\n", l / f);
}

}  // namespace

int main(int argc, char** argv) {
    int const rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    double load[3] = {};
    if (getloadavg(load, 3) == 3) std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);

    pl::WorksheetLesson const lesson = pl::worksheetLesson({});
    FloorWords const words = floorWords(lesson);
    std::vector<FloorPicture> const pictures = {floorPicture(lesson.statementPage, 80, 0, 440, 420, 300),
                                                floorPicture(lesson.modelPage, 0, 0, 576, 336, 499.2756)};
    std::vector<pl::SheetPicture> sheet;
    for (char const* keys : {"space down down down enter", "space enter", "space down down enter"})
        sheet.push_back({keys, pageAfter(keys)});
    pl::PictureStyle style;
    // The finished sheet's indices for the floor, laid out once, outside the timing.
    int const width = 16 + 3 * (640 + 16), height = 16 + 480 + 24 + 16;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height, 0);
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                indices[static_cast<std::size_t>(16 + y) * width + 16 + i * 656 + x] = sheet[static_cast<std::size_t>(i)].page.at(x, y) & 15;
    std::vector<png_color> palette;
    for (pl::Rgb const c : pl::kPalette) palette.push_back({c.r, c.g, c.b});

    std::vector<Cost> worksheet, pdfFloor, contact, pngFloor;
    for (int r = 0; r < rounds; ++r) {
        worksheet.push_back(measure([&] {
            pl::OutputFile file("/dev/null");
            pl::writeWorksheet(file, lesson);
            file.commit();
        }));
        pdfFloor.push_back(measure([&] { minimalPdf(words, pictures); }));
        contact.push_back(measure([&] {
            pl::OutputFile file("/dev/null");
            pl::writeContactSheet(file, sheet, style);
            file.commit();
        }));
        pngFloor.push_back(measure([&] { palettePng(width, height, indices, palette); }));
    }
    report("worksheet against a minimal cairo PDF", worksheet, pdfFloor);
    report("contact sheet against libpng's palette writer", contact, pngFloor);
    if (getloadavg(load, 3) == 3) std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}
