// png_file.cpp -- the pages' PNGs through png_image_write_to_memory; large
// indexed pictures row by row through libpng's own writer.
#include "tools/output/png_file.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <utility>

#include "classroom/messages.hpp"
#include "tools/output/output_file.hpp"

namespace pl {

namespace {

// Finishes an image whose size, format and colour count the caller has set. The buffer is made as
// large as libpng's upper bound for such a picture, so one call is enough, with no first pass to
// ask for the size. The row stride of 0 means the rows follow one another without padding.
std::vector<std::uint8_t> encode(png_image& image, void const* pixels, void const* colormap) {
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = bytes.size();
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap)) {
        std::string const message = image.message;
        png_image_free(&image);
        throw OutputError(fill(tr("cannot encode a PNG: {}"), {message}));
    }
    // `size` went in as the room available and came back as the bytes used.
    bytes.resize(size);
    return bytes;
}

// Where libpng's bytes go, and the first failure. libpng reports a failure
// by a jump back to writeRgbRows, so the callbacks hold no C++ object across
// it and keep the message in a plain array.
struct RowSink {
    OutputFile* file;
    char error[512] = {};
    bool outOfMemory = false;
    bool fileFailed = false;  // the error is the file's, which names it
};

// The first message wins. At most 511 bytes are copied into the zeroed array, so a longer message
// is cut and still ends in a zero.
void keep(RowSink& sink, char const* message) {
    if (sink.error[0] == '\0') std::strncpy(sink.error, message, sizeof sink.error - 1);
}

// No C++ exception may travel through libpng's C frames, so it is caught here and turned into
// flags. png_error() waits until the handlers are left, since its jump must not skip the end of a
// catch block. Its general text reaches onError(), where keep() leaves the file's own message in
// place.
void writeData(png_structp png, png_bytep data, png_size_t length) {
    auto& sink = *static_cast<RowSink*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        sink.file->write(data, length);
    } catch (std::bad_alloc const&) {
        sink.outOfMemory = failed = true;
    } catch (std::exception const& e) {
        keep(sink, e.what());
        sink.fileFailed = failed = true;
    }
    if (failed) png_error(png, "the file could not be written");
}

// Does nothing, but must be given: for a null pointer libpng would use its stdio flush, which
// takes the RowSink for a FILE*.
void flushData(png_structp) {}

// libpng requires that this does not return. Lack of memory is recognised only by the word in the
// message, so the text writeData() passes must not contain "memory".
void onError(png_structp png, png_const_charp message) {
    auto& sink = *static_cast<RowSink*>(png_get_error_ptr(png));
    if (std::strstr(message, "memory") != nullptr) sink.outOfMemory = true;
    keep(sink, message);
    png_longjmp(png, 1);
}

// Drops warnings, which libpng would otherwise print to stderr.
void onWarning(png_structp, png_const_charp) {}

}  // namespace

void writeIndexedRows(OutputFile& file, int width, int height, std::uint8_t const* palette, int colours,
                      std::function<void(int y, std::uint8_t* indices)> const& fill) {
    int const depth = colours <= 16 ? 4 : 8;
    // Declared before the setjmp, so after a jump back both buffers are still intact and the throw
    // there frees them.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> packed(depth == 4 ? (static_cast<std::size_t>(width) + 1) / 2 : 0);
    RowSink sink{&file};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    if (png == nullptr) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    // Holds the addresses of the two pointers, so it also serves when `info` is null, and runs
    // after success, a failure or an exception from `fill`.
    struct Release {
        png_structp* png;
        png_infop* info;
        ~Release() { png_destroy_write_struct(png, info); }
    } const release{&png, &info};
    if (info == nullptr) throw std::bad_alloc();
    // Zero on the first pass, nonzero when onError() jumps here. Memory is tested first, as the
    // kept text may then be only writeData()'s general one.
    if (setjmp(png_jmpbuf(png))) {
        if (sink.outOfMemory) throw std::bad_alloc();
        if (sink.fileFailed) throw OutputError(sink.error);
        throw OutputError(pl::fill(tr("cannot encode a PNG: {}"), {sink.error}));
    }
    png_set_write_fn(png, &sink, writeData, flushData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries(static_cast<std::size_t>(colours));
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    png_set_PLTE(png, info, entries.data(), colours);
    // Each row is filtered against the one above (an enlarged picture repeats
    // its rows, which then become zeros) and compressed as runs: for pictures
    // of flat colours, several times faster than libpng's default search and
    // within 50 % of its size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // `row` must reach the next call unchanged, because `fill` may return without touching it.
        // That is why the 4-bit form is built in a separate buffer.
        fill(y, row.data());
        if (depth == 8) {
            png_write_row(png, row.data());
            continue;
        }
        // The left pixel of a pair takes the high bits: indices 3, 10, 5 become 0x3A, 0x50. The
        // even step assigns the whole byte, which clears the previous row's low half and leaves it
        // 0 at the end of an odd width.
        for (std::size_t x = 0; x < row.size(); ++x)
            packed[x / 2] = x % 2 == 0 ? static_cast<std::uint8_t>(row[x] << 4) : static_cast<std::uint8_t>(packed[x / 2] | (row[x] & 15));
        png_write_row(png, packed.data());
    }
    png_write_end(png, nullptr);
}

std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::uint8_t const* indices,
                                           std::uint8_t const* palette, int colours) {
    // The braces zero the fields not set here, as libpng expects of a new png_image.
    png_image image{};
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(colours);
    return encode(image, indices, palette);
}

std::vector<std::uint8_t> encodeRgbaPng(int width, int height, std::uint8_t const* rgba) {
    png_image image{};
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return encode(image, rgba, nullptr);
}

// `png` must hold at least the 33 bytes of signature and header, as the new chunk is inserted
// right behind them.
std::vector<std::uint8_t> withComment(std::vector<std::uint8_t> png, std::string_view comment) {
    // The signature (8 bytes) and the header chunk (length, type, 13 bytes, CRC).
    constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    std::string_view const keyword = "Comment";
    std::vector<std::uint8_t> chunk;
    // Counts the keyword, its zero and the text, but not the length, type or CRC: a comment of 5
    // bytes gives 13, in a chunk of 25.
    std::size_t const length = keyword.size() + 1 + comment.size();
    // PNG numbers are stored high byte first, so 13 becomes 0, 0, 0, 13.
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(length >> shift));
    for (char const c : std::string_view("tEXt")) chunk.push_back(static_cast<std::uint8_t>(c));
    for (char const c : keyword) chunk.push_back(static_cast<std::uint8_t>(c));
    chunk.push_back(0);
    for (char const c : comment) chunk.push_back(static_cast<std::uint8_t>(c));
    // The CRC covers the type and the data.
    uLong const crc = crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(kAfterHeader), chunk.begin(), chunk.end());
    return png;
}

void writeIndexedPng(std::string const& path, int width, int height, std::uint8_t const* indices,
                     std::uint8_t const* palette, int colours) {
    // The encoding is complete in memory before writeWholeFile() is called, so a picture that
    // cannot be encoded throws before the path is used.
    std::vector<std::uint8_t> const bytes = encodeIndexedPng(width, height, indices, palette, colours);
    writeWholeFile(path, bytes.data(), bytes.size());
}

void writeRgbaPng(std::string const& path, int width, int height, std::uint8_t const* rgba) {
    std::vector<std::uint8_t> const bytes = encodeRgbaPng(width, height, rgba);
    writeWholeFile(path, bytes.data(), bytes.size());
}

}  // namespace pl
