// png_file.cpp -- both kinds of PNG through png_image_write_to_memory.
#include "tools/output/png_file.hpp"

#include <png.h>
#include <zlib.h>

#include <utility>

#include "tools/output/output_file.hpp"

namespace pl {

namespace {

// Turns palette indices or RGBA pixels into PNG bytes in memory, can add a text chunk to them, and
// can pass them on to be written to a path. The two encoders describe the picture in a png_image;
// encode then reserves libpng's upper bound for the size and cuts the buffer to the length really
// written. A failure there becomes an OutputError with libpng's message. The writers encode
// completely first, so a picture that cannot be encoded never reaches writeWholeFile.
std::vector<std::uint8_t> encode(png_image& image, void const* pixels, void const* colormap) {
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = bytes.size();
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap)) {
        std::string const message = image.message;
        png_image_free(&image);
        throw OutputError("cannot encode a PNG: " + message);
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::uint8_t const* indices,
                                           std::uint8_t const* palette, int colours) {
    png_image image{};
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // Pixels are one-byte indices into an RGB table here, so `palette` must hold 3 * colours bytes
    // and `indices` width * height, with no padding between rows.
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

// Splices the chunk in at byte 33, so `png` must start with the signature and a 13-byte header
// chunk, as the encoders' output does.
std::vector<std::uint8_t> withComment(std::vector<std::uint8_t> png, std::string_view comment) {
    // The signature (8 bytes) and the header chunk (length, type, 13 bytes, CRC).
    constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    std::string_view const keyword = "Comment";
    std::vector<std::uint8_t> chunk;
    // The zero byte between keyword and text counts, but the type and CRC do not: for "v1" this is
    // 7 + 1 + 2 = 10, stored as 0, 0, 0, 10 with the highest byte first.
    std::size_t const length = keyword.size() + 1 + comment.size();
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
    std::vector<std::uint8_t> const bytes = encodeIndexedPng(width, height, indices, palette, colours);
    writeWholeFile(path, bytes.data(), bytes.size());
}

void writeRgbaPng(std::string const& path, int width, int height, std::uint8_t const* rgba) {
    std::vector<std::uint8_t> const bytes = encodeRgbaPng(width, height, rgba);
    writeWholeFile(path, bytes.data(), bytes.size());
}

}  // namespace pl
