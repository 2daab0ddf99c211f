// png_file.cpp -- both kinds of PNG through png_image_write_to_memory.
#include "tools/output/png_file.hpp"

#include <png.h>

#include "tools/output/output_file.hpp"

namespace pl {

namespace {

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
