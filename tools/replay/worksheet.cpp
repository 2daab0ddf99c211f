// worksheet.cpp -- the worksheet's two A4 pages, laid out and written with
// cairo's PDF surface, which embeds the font's glyphs as text and the
// pictures as 1-bit stencil masks, one a colour, whose rows are coded as fax
// images (fax_layer.hpp) before cairo sees them.
//
// The PDF is tagged, so that a screen reader and a reflowing viewer read it
// in order: headings, paragraphs, the givens as a list, the class's tries as
// a table (a header row, then a row a try), each picture a figure with words
// that say what it shows, followed by its caption. Its language, Russian, and
// the figures' words are set by an incremental update after cairo has written
// it (cairo has no call for either).
#include "tools/replay/worksheet.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <qrencode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string_view>
#include <vector>

#include "classroom/messages.hpp"
#include "platform/printable.hpp"
#include "tools/replay/fax_layer.hpp"
#include "tools/replay/palettes.hpp"

namespace pl {

namespace {

// A4 in PostScript points (1/72 inch).
constexpr double kPageWidth = 595.2756;
constexpr double kPageHeight = 841.8898;
constexpr double kMargin = 48;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr int kPages = 2;
constexpr char kFont[] = "DejaVu Sans";
// More than cairo takes at once for the pages: the largest picture (the
// model's page, 2304 x 1344 pixels at 4 bytes) several times over, as it is
// copied and compressed.
constexpr std::size_t kWorksheetHeadroom = 32u << 20;
// A part of a page, in its pixels.
struct PixelRect {
    // x and y are the top left corner: {80, 0, 440, 420} covers columns 80 to 519 and rows 0 to
    // 419. picture() divides by width, so it must not be zero.
    int x, y, width, height;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct QrDeleter {
    void operator()(QRcode* q) const { QRcode_free(q); }
};

// Sets the bits [from, to) of a row whose leftmost pixel is the highest bit of its first byte.
void setBits(std::vector<std::uint8_t>& row, int from, int to) {
    for (; from < to && from % 8 != 0; ++from) row[static_cast<std::size_t>(from / 8)] |= static_cast<std::uint8_t>(0x80u >> (from % 8));
    for (; from + 8 <= to; from += 8) row[static_cast<std::size_t>(from / 8)] = 0xff;
    for (; from < to; ++from) row[static_cast<std::size_t>(from / 8)] |= static_cast<std::uint8_t>(0x80u >> (from % 8));
}

// Where cairo's PDF bytes go: kept whole, to be given their language and
// written out once cairo has finished.
struct Sink {
    std::string bytes;
    std::string error;
    bool outOfMemory = false;
    static cairo_status_t write(void* closure, unsigned char const* data, unsigned int length) {
        auto* self = static_cast<Sink*>(closure);
        try {
            self->bytes.append(reinterpret_cast<char const*>(data), length);
        } catch (std::bad_alloc const&) {
            self->outOfMemory = true;
            return CAIRO_STATUS_WRITE_ERROR;
        } catch (std::exception const& e) {
            if (self->error.empty()) self->error = e.what();
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }
};

// The number after the last `key` in `text` before `end` (0 when none).
unsigned long numberAfter(std::string const& text, std::string const& key, std::size_t end = std::string::npos) {
    std::size_t const at = text.rfind(key, end);
    if (at == std::string::npos) return 0;
    return std::strtoul(text.c_str() + at + key.size(), nullptr, 10);
}

// A PDF text string that holds any letter: UTF-16BE after its byte-order
// mark, written in hexadecimal. `utf8` is the program's own words.
std::string pdfText(std::string const& utf8) {
    static char const digits[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    auto unit = [&](unsigned u) {
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 15];
    };
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned const lead = static_cast<unsigned char>(utf8[i]);
        std::size_t const extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        unsigned code = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += extra + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out + ">";
}

// What cairo leaves unsaid, said by an incremental update: objects written
// again after cairo's file, a cross-reference section of those objects and a
// trailer that points back to cairo's, so that cairo's file stays whole
// before it. cairo's objects are found through its cross-reference table.
class PdfUpdate {
public:
    explicit PdfUpdate(std::string const& pdf) : m_pdf(pdf) {
        std::size_t const trailer = pdf.rfind("trailer");
        if (trailer == std::string::npos) return;
        m_root = numberAfter(pdf, "/Root ");
        m_size = numberAfter(pdf, "/Size ");
        m_info = numberAfter(pdf, "/Info ");
        m_previous = numberAfter(pdf, "startxref");
        // cairo's table: "xref", "0 SIZE", then an entry of 20 bytes an object.
        std::string const heading = "xref\n0 " + std::to_string(m_size) + "\n";
        if (m_root == 0 || m_size == 0 || pdf.compare(m_previous, heading.size(), heading) != 0) return;
        std::size_t const entries = m_previous + heading.size();
        if (entries + 20 * m_size > pdf.size()) return;
        for (unsigned long n = 0; n < m_size; ++n) m_offsets.push_back(std::strtoul(pdf.c_str() + entries + 20 * n, nullptr, 10));
    }

    // The dictionary of object `n` without its closing ">>", or empty when it
    // is not where the table says.
    std::string dictionary(unsigned long n) const {
        if (n == 0 || n >= m_offsets.size()) return {};
        std::size_t const start = m_offsets[n];
        std::string const opening = std::to_string(n) + " 0 obj";
        if (m_pdf.compare(start, opening.size(), opening) != 0) return {};
        std::size_t const open = m_pdf.find("<<", start), close = m_pdf.find("endobj", start);
        if (open == std::string::npos || close == std::string::npos) return {};
        std::size_t const last = m_pdf.rfind(">>", close);
        if (last == std::string::npos || last < open) return {};
        return m_pdf.substr(open, last - open);
    }
    unsigned long root() const { return m_offsets.empty() ? 0 : m_root; }

    // Object `n` as `dictionary` (given without its closing ">>") from now on.
    void replace(unsigned long n, std::string const& dictionary) { m_objects.emplace_back(n, dictionary + ">>"); }

    // cairo's file and the update after it.
    std::string finish(std::string pdf) const {
        if (m_objects.empty()) return pdf;
        if (pdf.back() != '\n') pdf += '\n';
        std::vector<std::pair<unsigned long, std::size_t>> written;
        for (auto const& [n, dictionary] : m_objects) {
            written.emplace_back(n, pdf.size());
            pdf += std::to_string(n) + " 0 obj\n" + dictionary + "\nendobj\n";
        }
        std::sort(written.begin(), written.end());
        std::size_t const xref = pdf.size();
        pdf += "xref\n";
        for (auto const& [n, at] : written) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010lu 00000 n \n", static_cast<unsigned long>(at));
            pdf += std::to_string(n) + " 1\n" + entry;
        }
        pdf += "trailer\n<< /Size " + std::to_string(m_size) + " /Root " + std::to_string(m_root) + " 0 R";
        if (m_info != 0) pdf += " /Info " + std::to_string(m_info) + " 0 R";
        pdf += " /Prev " + std::to_string(m_previous) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return pdf;
    }

private:
    std::string const& m_pdf;
    unsigned long m_root = 0, m_size = 0, m_info = 0, m_previous = 0;
    std::vector<std::size_t> m_offsets;
    std::vector<std::pair<unsigned long, std::string>> m_objects;
};

// The elements a structure element holds, in order: the objects its /K
// names ("N 0 R", alone or in an array); the numbers of marked content are
// not elements.
std::vector<unsigned long> kidsOf(std::string const& element) {
    std::vector<unsigned long> kids;
    std::size_t at = element.find("/K ");
    if (at == std::string::npos) return kids;
    at += 3;
    while (at < element.size() && element[at] == ' ') ++at;
    bool const array = at < element.size() && element[at] == '[';
    std::size_t const end = array ? element.find(']', at) : element.find('/', at);
    std::istringstream words(element.substr(array ? at + 1 : at, end == std::string::npos ? std::string::npos : end - at - array));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    for (std::size_t i = 0; i < w.size(); ++i)
        if (i + 2 < w.size() && w[i + 2] == "R") {
            kids.push_back(std::strtoul(w[i].c_str(), nullptr, 10));
            i += 2;
        }
    return kids;
}

// The figures of the structure whose root is object `root`, in the order a
// reader meets them (the tree depth first); empty where it is not a tree.
std::vector<unsigned long> figuresOf(PdfUpdate const& file, unsigned long root) {
    std::vector<unsigned long> figures, pending = {root}, seen;
    while (!pending.empty()) {
        unsigned long const n = pending.back();
        pending.pop_back();
        std::string const element = file.dictionary(n);
        if (element.empty() || std::find(seen.begin(), seen.end(), n) != seen.end()) return {};
        seen.push_back(n);
        if (element.find("/S /Figure\n") != std::string::npos) figures.push_back(n);
        std::vector<unsigned long> const kids = kidsOf(element);
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
    }
    return figures;
}

// `pdf` with its catalogue's /Lang set to `language` (and marked as tagged)
// and each figure of its structure, in the order of the structure, given the
// words of `alternatives` as its /Alt, which a screen reader says in place of
// the picture. A file not laid out as cairo lays it out is left as it is; one
// with another number of figures gets its language alone.
std::string withStructure(std::string pdf, std::string const& language, std::vector<std::string> const& alternatives) {
    PdfUpdate update(pdf);
    std::string catalogue = update.dictionary(update.root());
    if (catalogue.empty()) return pdf;
    std::vector<unsigned long> const figures = figuresOf(update, numberAfter(catalogue, "/StructTreeRoot "));
    if (figures.size() == alternatives.size())
        for (std::size_t i = 0; i < figures.size(); ++i)
            update.replace(figures[i], update.dictionary(figures[i]) + "   /Alt " + pdfText(alternatives[i]) + "\n");
    catalogue += "   /Lang (" + language + ")\n";
    // A reader takes a file for tagged only where the catalogue says so.
    if (catalogue.find("/MarkInfo") == std::string::npos) catalogue += "   /MarkInfo << /Marked true >>\n";
    update.replace(update.root(), catalogue);
    return update.finish(std::move(pdf));
}

class Sheet {
public:
    explicit Sheet(cairo_t* cr) : m_cr(cr) {}

    // What is drawn from here to the matching end() is one element of the
    // document's structure: "H1", "P", "Table", "TR", "TH", "TD", "Figure"...
    void begin(char const* element) { cairo_tag_begin(m_cr, element, ""); }
    void end(char const* element) { cairo_tag_end(m_cr, element); }
    // What `draw` draws is one figure of the structure, which a screen reader
    // reads as `alternative`: the words that say what the picture shows. cairo
    // marks a drawing as an element's content only where the element has no
    // elements inside it, so a figure holds its picture alone and its caption
    // follows it (the two together in a "Div"). The words are set on the
    // figures after cairo has written them, in the order they were drawn.
    template <typename Draw>
    void figure(std::string alternative, Draw draw) {
        m_alternatives.push_back(std::move(alternative));
        begin("Figure");
        draw();
        end("Figure");
    }
    std::vector<std::string> const& alternatives() const { return m_alternatives; }
    // A whole element of one line, or of words wrapped as paragraph() wraps them.
    void tagged(char const* element, double x, double y, std::string const& line) {
        begin(element);
        text(x, y, line);
        end(element);
    }
    double taggedParagraph(double x, double y, double wide, std::string const& words, char const* element = "P") {
        begin(element);
        double const after = paragraph(x, y, wide, words);
        end(element);
        return after;
    }

    void font(double size, bool bold = false) {
        cairo_select_font_face(m_cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(m_cr, size);
        m_size = size;
    }
    double width(std::string const& text) {
        cairo_text_extents_t e;
        cairo_text_extents(m_cr, text.c_str(), &e);
        return e.x_advance;
    }
    // One line with its baseline at y.
    void text(double x, double y, std::string const& text) {
        cairo_set_source_rgb(m_cr, 0, 0, 0);
        cairo_move_to(m_cr, x, y);
        cairo_show_text(m_cr, text.c_str());
    }
    void centred(double y, std::string const& line) { text((kPageWidth - width(line)) / 2, y, line); }
    // Words wrapped to `wide`, the first baseline at y; returns the baseline after the last line.
    double paragraph(double x, double y, double wide, std::string const& words) {
        double const lead = m_size * 1.35;
        std::string line;
        std::size_t at = 0;
        while (at < words.size()) {
            std::size_t const space = words.find(' ', at);
            std::string const word = words.substr(at, space == std::string::npos ? std::string::npos : space - at);
            at = space == std::string::npos ? words.size() : space + 1;
            std::string const longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && width(longer) > wide) {
                text(x, y, line);
                y += lead;
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.empty()) text(x, y, line);
        return y + lead;
    }
    void line(double x0, double y0, double x1, double y1, double grey = 0, double lineWidth = 0.6) {
        cairo_set_source_rgb(m_cr, grey, grey, grey);
        cairo_set_line_width(m_cr, lineWidth);
        cairo_move_to(m_cr, x0, y0);
        cairo_line_to(m_cr, x1, y1);
        cairo_stroke(m_cr);
    }
    void box(double x, double y, double w, double h, double grey = 0, double lineWidth = 0.6) {
        cairo_set_source_rgb(m_cr, grey, grey, grey);
        cairo_set_line_width(m_cr, lineWidth);
        cairo_rectangle(m_cr, x, y, w, h);
        cairo_stroke(m_cr);
    }
    // `part` of `page` in its print colours, `wide` points across, its top left
    // at (x, y), each page pixel a square of whole image pixels so that the
    // picture has at least kWorksheetDpi on paper. Returns its height.
    //
    // A page has at most 16 colours, so the picture is embedded as what it is:
    // its most common colour as a filled rectangle, then one 1-bit layer a
    // further colour (a stencil mask painted in that colour), from the most
    // common to the least. Each layer also covers the pixels of colours
    // painted after it that stand beside its own (within one pixel), and no
    // others: where a viewer smooths a layer's edge (Poppler's cairo back end
    // and MuPDF do, at most sizes) it blends the two colours that meet there,
    // with no seam of paper between them and no rim of a colour from elsewhere
    // around a line.
    double picture(double x, double y, double wide, FrameBuffer const& page, PixelRect part) {
        Palette const& colours = paletteFor(Colours::print, page);
        int const scale = std::max(1, static_cast<int>(std::ceil(kWorksheetDpi * wide / 72.0 / part.width)));
        int const w = part.width * scale, h = part.height * scale;
        std::array<int, 16> count{};
        for (int py = 0; py < part.height; ++py)
            for (int px = 0; px < part.width; ++px) ++count[page.at(part.x + px, part.y + py) & 15];
        // The colours present, most common first (the lower number on a tie), and each one's place.
        std::array<int, 16> order{};
        for (int c = 0; c < 16; ++c) order[static_cast<std::size_t>(c)] = c;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return count[static_cast<std::size_t>(a)] > count[static_cast<std::size_t>(b)];
        });
        std::array<int, 16> place{};
        for (int i = 0; i < 16; ++i) place[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
        double const high = wide * part.height / part.width;
        cairo_save(m_cr);
        cairo_translate(m_cr, x, y);
        cairo_scale(m_cr, wide / w, high / h);
        auto fill = [&](int colour) {
            Rgb const c = colours[static_cast<std::size_t>(colour)];
            cairo_set_source_rgb(m_cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        };
        fill(order[0]);
        cairo_rectangle(m_cr, 0, 0, w, h);
        cairo_fill(m_cr);
        // Each pixel's place, and the places within one pixel of it (a bit a
        // place: the row's three neighbours, then the three rows').
        std::size_t const pixels = static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height);
        std::vector<std::uint16_t> places(pixels), across(pixels), near(pixels);
        for (int py = 0; py < part.height; ++py)
            for (int px = 0; px < part.width; ++px)
                places[static_cast<std::size_t>(py * part.width + px)] =
                    static_cast<std::uint16_t>(place[static_cast<std::size_t>(page.at(part.x + px, part.y + py) & 15)]);
        for (std::size_t i = 0; i < pixels; ++i) {
            int const px = static_cast<int>(i % static_cast<std::size_t>(part.width));
            across[i] = static_cast<std::uint16_t>((1u << places[i]) | (px > 0 ? 1u << places[i - 1] : 0u) |
                                                   (px + 1 < part.width ? 1u << places[i + 1] : 0u));
        }
        std::size_t const stride = static_cast<std::size_t>(part.width);
        for (std::size_t i = 0; i < pixels; ++i)
            near[i] = static_cast<std::uint16_t>(across[i] | (i >= stride ? across[i - stride] : 0) |
                                                 (i + stride < pixels ? across[i + stride] : 0));
        // Each page row as runs of pixels alike for every layer: of one place
        // with the same places near, found once.
        struct Run {
            int place, near, end;
        };
        std::vector<std::vector<Run>> runs(static_cast<std::size_t>(part.height));
        for (int py = 0; py < part.height; ++py) {
            std::vector<Run>& row = runs[static_cast<std::size_t>(py)];
            for (int px = 0; px < part.width; ++px) {
                std::size_t const i = static_cast<std::size_t>(py * part.width + px);
                if (!row.empty() && row.back().place == places[i] && row.back().near == near[i]) ++row.back().end;
                else row.push_back({places[i], near[i], px + 1});
            }
        }
        std::vector<std::uint8_t> row(static_cast<std::size_t>((w + 7) / 8));
        for (int layer = 1; layer < 16 && count[static_cast<std::size_t>(order[static_cast<std::size_t>(layer)])] > 0; ++layer) {
            FaxLayer coded(w, h);
            for (std::vector<Run> const& rowRuns : runs) {
                std::fill(row.begin(), row.end(), std::uint8_t{0});
                int start = 0;
                for (Run const& run : rowRuns) {
                    if (run.place == layer || (run.place > layer && (run.near >> layer & 1))) setBits(row, start * scale, run.end * scale);
                    start = run.end;
                }
                for (int k = 0; k < scale; ++k) coded.row(row.data());
            }
            fill(order[static_cast<std::size_t>(layer)]);
            paintLayer(coded, w, h);
        }
        cairo_restore(m_cr);
        box(x, y, wide, high, 0.5, 0.5);
        return high;
    }
    // `coded`, a layer of w x h image pixels, painted in the current colour
    // over (0, 0, w, h). cairo embeds the coded rows as they are, an image
    // mask read through the CCITTFaxDecode filter, so nothing is compressed
    // twice; the surface they are attached to is one pixel, which cairo does
    // not read where it has the coded rows.
    void paintLayer(FaxLayer& coded, int w, int h) {
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> mask(cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1));
        auto rows = std::make_unique<std::string>(coded.finish());
        auto parameters = std::make_unique<std::string>(coded.parameters());
        auto attach = [&](char const* type, std::unique_ptr<std::string>& data) {
            cairo_status_t const status = cairo_surface_set_mime_data(
                mask.get(), type, reinterpret_cast<unsigned char const*>(data->data()), data->size(),
                [](void* owned) { delete static_cast<std::string*>(owned); }, data.get());
            if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
            if (status != CAIRO_STATUS_SUCCESS)
                throw OutputError(pl::fill(tr("cannot make the worksheet's picture: {}"), {cairo_status_to_string(status)}));
            data.release();
        };
        if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS)
            throw OutputError(pl::fill(tr("cannot make the worksheet's picture: {}"),
                                       {cairo_status_to_string(cairo_surface_status(mask.get()))}));
        cairo_surface_mark_dirty(mask.get());
        attach(CAIRO_MIME_TYPE_CCITT_FAX, rows);
        attach(CAIRO_MIME_TYPE_CCITT_FAX_PARAMS, parameters);
        cairo_pattern_t* layer = cairo_pattern_create_for_surface(mask.get());
        cairo_matrix_t toPixel;
        cairo_matrix_init_scale(&toPixel, 1.0 / w, 1.0 / h);
        cairo_pattern_set_matrix(layer, &toPixel);
        cairo_pattern_set_filter(layer, CAIRO_FILTER_NEAREST);
        cairo_mask(m_cr, layer);
        cairo_pattern_destroy(layer);
    }
    void footer(int number, int total = kPages, std::string const& name = "рабочий лист") {
        font(9);
        centred(kPageHeight - 28, "Полёт снаряда — " + name + " · стр. " + std::to_string(number) + " из " +
                                      std::to_string(total));
    }
    // A QR code of `text`, `side` points square, its top left at (x, y): dark
    // modules as filled squares, with the quiet zone a reader needs around it.
    void qrCode(double x, double y, double side, std::string const& text) {
        std::unique_ptr<QRcode, QrDeleter> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
        if (!code) throw OutputError(pl::fill(tr("cannot make the QR code of {}"), {printable(text)}));
        int const modules = code->width, quiet = 4;
        double const module = side / (modules + 2 * quiet);
        cairo_set_source_rgb(m_cr, 0, 0, 0);
        for (int my = 0; my < modules; ++my)
            for (int mx = 0; mx < modules; ++mx)
                if (code->data[my * modules + mx] & 1)
                    cairo_rectangle(m_cr, x + (mx + quiet) * module, y + (my + quiet) * module, module, module);
        cairo_fill(m_cr);
    }
    void nextPage() { cairo_show_page(m_cr); }

private:
    cairo_t* m_cr;
    double m_size = 10;
    std::vector<std::string> m_alternatives;
};

// The full statement without its Esc prompt: heading, words and picture.
constexpr PixelRect kStatementPart{80, 0, 440, 420};
// The model's formulas and answer, without the prompt.
constexpr PixelRect kModelPart{0, 0, 576, 336};

// Where a student page stands in its document: its number, how many pages the
// document has and what it is called in the footer, and for a class set the
// address of the variant's page, shown as a QR code a tablet opens.
struct PagePlace {
    int number = 1, total = kPages;
    std::string name = "рабочий лист";
    std::string address;
};

void studentPage(Sheet& s, WorksheetLesson const& lesson, PagePlace const& place = {}) {
    double y = 58;
    s.font(17, true);
    s.tagged("H1", kMargin, y, "Полёт снаряда");
    s.font(11);
    std::string const kind = lesson.version.empty() ? "Рабочий лист" : "Рабочий лист · " + lesson.version;
    double const qrSide = place.address.empty() ? 0 : 62;
    s.tagged("P", kPageWidth - kMargin - qrSide - 6 - s.width(kind), y, kind);
    if (!place.address.empty()) {
        s.begin("Div");
        s.figure("QR-код адреса урока этого варианта: " + place.address,
                 [&] { s.qrCode(kPageWidth - kMargin - qrSide, 22, qrSide, place.address); });
        s.font(6.5);
        s.tagged("Caption", kPageWidth - kMargin - qrSide, 22 + qrSide + 6, "QR: урок этого варианта");
        s.end("Div");
    }
    y += 24;
    s.font(10);
    s.tagged("P", kMargin, y, "Фамилия, имя: ____________________________   Класс: ________   Дата: ____________");
    y += 26;
    s.font(12, true);
    s.tagged("H2", kMargin, y, "Условие задачи");
    y += 17;
    s.font(10.5);
    y = s.taggedParagraph(kMargin, y, kTextWidth, lesson.statement) + 2;

    // The statement's page beside the givens.
    double const wide = 300;
    double const top = y - 8;
    double const gx = kMargin + wide + 24;
    // The figure with its caption, beside the givens but read before them.
    s.begin("Div");
    double high = 0;
    s.figure(lesson.statementPicture, [&] { high = s.picture(kMargin, top, wide, lesson.statementPage, kStatementPart); });
    s.font(8.5);
    s.taggedParagraph(gx, top + high - 34, kPageWidth - kMargin - gx,
                      "Рисунок: экран «ПОЛНОЕ УСЛОВИЕ», траектория снаряда — парабола.", "Caption");
    s.end("Div");
    double gy = top + 16;
    s.font(12, true);
    s.tagged("H3", gx, gy, "Дано:");
    s.font(11);
    s.begin("L");
    for (std::string const& given : lesson.givens) s.tagged("LI", gx + 8, gy += 19, given);
    s.end("L");
    gy += 30;
    s.font(12, true);
    s.tagged("H3", gx, gy, "Найти:");
    s.font(11);
    s.tagged("P", gx + 8, gy += 19, lesson.wanted);
    y = top + high + 26;

    // The class's tries.
    s.font(12, true);
    s.tagged("H2", kMargin, y, "Попытки класса");
    double const after = kMargin + s.width("Попытки класса") + 8;
    s.font(8.5);
    s.tagged("P", after, y, "(меню «КРАТКОЕ УСЛОВИЕ»: введите скорость самолёта и нажмите Enter)");
    y += 8;
    double const columns[] = {kMargin, kMargin + 34, kMargin + 214, kPageWidth - kMargin};
    char const* const headers[] = {"№", "Скорость самолёта v, м/с", "Попал или не попал"};
    int const rows = 7;
    double const headerHeight = 20, rowHeight = 19;
    // A table of a header row and a row a try; the empty cells are the students' to fill in.
    s.begin("Table");
    s.font(10, true);
    s.begin("TR");
    for (int c = 0; c < 3; ++c) s.tagged("TH", columns[c] + 6, y + 14, headers[c]);
    s.end("TR");
    s.font(10);
    for (int r = 1; r <= rows; ++r) {
        s.begin("TR");
        s.tagged("TD", columns[0] + 6, y + headerHeight + r * rowHeight - 5, std::to_string(r));
        for (int c = 1; c < 3; ++c) {
            s.begin("TD");
            s.end("TD");
        }
        s.end("TR");
    }
    s.end("Table");
    double const bottom = y + headerHeight + rows * rowHeight;
    for (double x : columns) s.line(x, y, x, bottom);
    s.line(columns[0], y, columns[3], y);
    s.line(columns[0], y + headerHeight, columns[3], y + headerHeight, 0, 0.9);
    for (int r = 1; r <= rows; ++r) s.line(columns[0], y + headerHeight + r * rowHeight, columns[3], y + headerHeight + r * rowHeight);
    y = bottom + 24;

    // Room for the solution, lightly ruled.
    s.font(12, true);
    s.tagged("H2", kMargin, y, "Решение");
    y += 8;
    double const end = kPageHeight - 46;
    s.box(kMargin, y, kTextWidth, end - y);
    for (double ruled = y + 22; ruled < end - 4; ruled += 22) s.line(kMargin + 6, ruled, kPageWidth - kMargin - 6, ruled, 0.78, 0.4);
    s.footer(place.number, place.total, place.name);
}

void teacherPage(Sheet& s, WorksheetLesson const& lesson) {
    double y = 58;
    s.font(17, true);
    s.tagged("H1", kMargin, y, "Для учителя");
    s.font(11);
    std::string const kind = lesson.version.empty() ? "Полёт снаряда" : "Полёт снаряда · " + lesson.version;
    s.tagged("P", kPageWidth - kMargin - s.width(kind), y, kind);
    y += 30;
    s.font(12, true);
    s.tagged("H2", kMargin, y, "Математическая модель");
    y += 10;
    s.begin("Div");
    s.figure(lesson.modelPicture, [&] { y += s.picture(kMargin, y, kTextWidth, lesson.modelPage, kModelPart) + 8; });
    s.font(8.5);
    y = s.taggedParagraph(kMargin, y + 4, kTextWidth, "Рисунок: экран «МАТЕМАТИЧЕСКАЯ МОДЕЛЬ» урока.", "Caption") + 12;
    s.end("Div");
    s.font(12, true);
    s.tagged("H2", kMargin, y, "Решение");
    y += 20;
    s.font(10.5);
    for (std::string const& step : lesson.solution) y = s.taggedParagraph(kMargin + 8, y, kTextWidth - 8, step) + 3;
    y += 10;
    s.font(14, true);
    s.tagged("P", kMargin, y, lesson.answer);
    y += 26;
    s.font(10.5);
    y = s.taggedParagraph(kMargin, y, kTextWidth, lesson.hits) + 10;

    s.font(12, true);
    s.tagged("H2", kMargin, y, "Полёт в метрах");
    y += 18;
    s.font(10.5);
    y = s.taggedParagraph(kMargin + 8, y, kTextWidth - 8, lesson.metres) + 10;
    if (!lesson.mistakes.empty()) {
        s.font(12, true);
        s.tagged("H2", kMargin, y, "Типичные ошибки");
        y += 18;
        s.font(10.5);
        s.begin("L");
        for (WorksheetLesson::MistakeRow const& row : lesson.mistakes) {
            s.begin("LI");
            s.tagged("Lbl", kMargin + 8, y, row.speed);
            y = s.taggedParagraph(kMargin + 80, y, kTextWidth - 80, row.mistakes, "LBody") + 1;
            s.end("LI");
        }
        s.end("L");
        s.font(8.5);
        s.taggedParagraph(kMargin + 8, y + 4, kTextWidth - 8,
                          "Скорость, введённую в уроке, программа сравнивает с этими (±2 %) и после промаха называет ошибку.");
    }
    s.footer(2);
}

// A table of lines and columns under `headers`, `rows` rows of `rowHeight`,
// its top at y, the columns' left edges in `columns` (the last is the right
// edge); `cells(r, c)` the words of a cell (empty: left for a pen). Returns its bottom.
template <typename Cells>
double ruledTable(Sheet& s, double y, std::vector<double> const& columns, std::vector<std::string> const& headers, int rows,
                  double rowHeight, Cells cells) {
    double const headerHeight = 20;
    s.begin("Table");
    s.font(9.5, true);
    s.begin("TR");
    for (std::size_t c = 0; c < headers.size(); ++c) s.tagged("TH", columns[c] + 5, y + 14, headers[c]);
    s.end("TR");
    s.font(9.5);
    for (int r = 1; r <= rows; ++r) {
        s.begin("TR");
        for (std::size_t c = 0; c < headers.size(); ++c) {
            std::string const words = cells(r, c);
            s.begin("TD");
            if (!words.empty()) s.text(columns[c] + 5, y + headerHeight + r * rowHeight - 5, words);
            s.end("TD");
        }
        s.end("TR");
    }
    s.end("Table");
    double const bottom = y + headerHeight + rows * rowHeight;
    for (double x : columns) s.line(x, y, x, bottom);
    s.line(columns.front(), y, columns.back(), y);
    s.line(columns.front(), y + headerHeight, columns.back(), y + headerHeight, 0, 0.9);
    for (int r = 1; r <= rows; ++r) s.line(columns.front(), y + headerHeight + r * rowHeight, columns.back(), y + headerHeight + r * rowHeight);
    return bottom;
}

// The class's tries on paper, for the teacher to fill in as the students try:
// a line a try, kClassRows of them.
constexpr int kClassRows = 30;
void classTriesPage(Sheet& s, PagePlace const& place) {
    double y = 58;
    s.font(17, true);
    s.tagged("H1", kMargin, y, "Попытки класса");
    s.font(10);
    y += 22;
    s.tagged("P", kMargin, y, "Класс: ________   Дата: ____________   Учитель: ______________________________");
    y += 16;
    std::vector<double> const columns = {kMargin, kMargin + 30, kMargin + 230, kMargin + 300, kMargin + 400, kPageWidth - kMargin};
    ruledTable(s, y, columns, {"№", "Фамилия, имя", "Вариант", "Скорость, м/с", "Попал или нет"}, kClassRows, 22,
               [](int r, std::size_t c) { return c == 0 ? std::to_string(r) : std::string(); });
    s.footer(place.number, place.total, place.name);
}

// The answers of every version on one page: the teacher's key to a class set.
void answerKeyPage(Sheet& s, std::vector<WorksheetLesson> const& lessons, PagePlace const& place) {
    double y = 58;
    s.font(17, true);
    s.tagged("H1", kMargin, y, "Ответы всех вариантов");
    y += 20;
    s.font(9.5);
    y = s.taggedParagraph(kMargin, y, kTextWidth,
                          "Для учителя. Ответ — горизонтальная составляющая скорости снаряда, v = v₀ · cos α; в уроке снаряд "
                          "попадает при любой скорости строго внутри указанных границ.") + 2;
    std::vector<double> const columns = {kMargin, kMargin + 78, kMargin + 270, kMargin + 350, kPageWidth - kMargin};
    ruledTable(s, y, columns, {"Вариант", "Дано", "Ответ", "Попадание, м/с"}, static_cast<int>(lessons.size()), 21,
               [&](int r, std::size_t c) -> std::string {
                   WorksheetLesson const& l = lessons[static_cast<std::size_t>(r - 1)];
                   switch (c) {
                   case 0: return l.version.empty() ? "урок" : l.version.substr(l.version.rfind(' ') + 1);
                   case 1: {
                       std::string givens;
                       for (std::string const& given : l.givens) givens += (givens.empty() ? "" : ", ") + given;
                       return givens;
                   }
                   case 2: return l.answer.substr(l.answer.find(' ') + 1);
                   default: return l.hitBand;
                   }
               });
    s.footer(place.number, place.total, place.name);
}

}  // namespace

// fontconfig, which cairo asks for the worksheet's font, keeps its caches
// until the process ends; the leak checker of a sanitizer build is told so.
#if defined(__SANITIZE_ADDRESS__)
extern "C" char const* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

// Paired with the writeWorksheet below; the build without cairo defines both names too, so a
// program links only one of the two sources.
bool worksheetsBuiltIn() { return true; }

std::string worksheetFontMissing() {
    // Every letter and sign the worksheet prints, in both weights: a font that
    // lacks one would print an empty box in its place.
    static char const kSigns[] = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
                                 "«»°±²·α—₀№≈";
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    for (cairo_font_weight_t const weight : {CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_WEIGHT_BOLD}) {
        cairo_select_font_face(cr.get(), kFont, CAIRO_FONT_SLANT_NORMAL, weight);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        cairo_status_t const status = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr.get()), 0, 0, kSigns, -1,
                                                                       &glyphs, &count, nullptr, nullptr, nullptr);
        if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
        bool const whole = status == CAIRO_STATUS_SUCCESS &&
                           std::none_of(glyphs, glyphs + count, [](cairo_glyph_t const& g) { return g.index == 0; });
        cairo_glyph_free(glyphs);
        if (!whole)
            return pl::fill(tr("no font with the worksheet's letters was found (it prints in {}, from the package {})"),
                            {kFont, "fonts-dejavu-core"});
    }
    return {};
}

namespace {

// The document: `pages` drawn one after another into a tagged PDF in Russian.
template <typename Pages>
void writeDocument(OutputFile& file, char const* title, Pages pages) {
    // cairo does not survive every failed allocation (it has crashed inside
    // cairo_show_page under a tight address-space limit), so the memory its
    // pictures and their compression take is asked for first, and given back:
    // without it the worksheet is not begun, and the run says "out of memory".
    if (void* const room = std::malloc(kWorksheetHeadroom)) std::free(room);
    else throw std::bad_alloc();
    Sink sink;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(&Sink::write, &sink, kPageWidth, kPageHeight));
    auto fail = [&](cairo_status_t status) {
        if (sink.outOfMemory || status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
        if (!sink.error.empty()) throw OutputError(sink.error);
        throw OutputError(pl::fill(tr("cannot write {}: {}"), {printable(file.path()), cairo_status_to_string(status)}));
    };
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) fail(cairo_surface_status(surface.get()));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "projectile-replay");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "");
    std::vector<std::string> alternatives;
    {
        std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
        Sheet sheet(cr.get());
        sheet.begin("Document");  // the one root of the structure, over every page
        pages(sheet);
        sheet.end("Document");
        sheet.nextPage();
        alternatives = sheet.alternatives();
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) fail(cairo_status(cr.get()));
    }
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS || !sink.error.empty() || sink.outOfMemory)
        fail(cairo_surface_status(surface.get()));
    file.write(withStructure(std::move(sink.bytes), "ru", alternatives));
}

}  // namespace

void writeWorksheet(OutputFile& file, WorksheetLesson const& lesson) {
    writeDocument(file, "Полёт снаряда — рабочий лист", [&](Sheet& sheet) {
        studentPage(sheet, lesson);
        sheet.nextPage();
        teacherPage(sheet, lesson);
    });
}

void writeStudentSheet(OutputFile& file, WorksheetLesson const& lesson) {
    writeDocument(file, "Полёт снаряда — рабочий лист ученика",
                  [&](Sheet& sheet) { studentPage(sheet, lesson, {1, 1, "рабочий лист ученика", ""}); });
}

void writeAnswerKey(OutputFile& file, std::vector<WorksheetLesson> const& lessons) {
    writeDocument(file, "Полёт снаряда — ответы всех вариантов",
                  [&](Sheet& sheet) { answerKeyPage(sheet, lessons, {1, 1, "ответы", ""}); });
}

void writeClassSet(OutputFile& file, std::vector<WorksheetLesson> const& variants, std::vector<WorksheetLesson> const& all,
                   std::vector<std::string> const& addresses) {
    int const total = static_cast<int>(variants.size()) + 2;
    writeDocument(file, "Полёт снаряда — комплект для класса", [&](Sheet& sheet) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            studentPage(sheet, variants[i], {static_cast<int>(i) + 1, total, "комплект для класса", addresses[i]});
            sheet.nextPage();
        }
        classTriesPage(sheet, {total - 1, total, "комплект для класса", ""});
        sheet.nextPage();
        answerKeyPage(sheet, all, {total, total, "комплект для класса", ""});
    });
}

}  // namespace pl
