// files.cpp -- PNG through libpng, WAV and the tone list by hand (both are a few fixed fields).
#include "tools/replay/files.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/square_wave.hpp"

namespace pl {

namespace {

// A file written under a temporary name and renamed into place on commit().
class AtomicFile {
public:
    explicit AtomicFile(std::string path) : m_path(std::move(path)), m_temp(m_path + ".part") {
        m_file = std::fopen(m_temp.c_str(), "wb");
        if (m_file == nullptr) fail();
    }
    ~AtomicFile() {
        if (m_file != nullptr) {
            std::fclose(m_file);
            std::remove(m_temp.c_str());
        }
    }
    std::FILE* get() { return m_file; }
    void write(void const* data, std::size_t size) {
        if (size != 0 && std::fwrite(data, 1, size, m_file) != size) fail();
    }
    void commit() {
        std::FILE* f = m_file;
        m_file = nullptr;
        if (std::fclose(f) != 0 || std::rename(m_temp.c_str(), m_path.c_str()) != 0) {
            int const error = errno;
            std::remove(m_temp.c_str());
            throw std::runtime_error("cannot write " + m_path + ": " + std::strerror(error));
        }
    }
    [[noreturn]] void fail() {
        throw std::runtime_error("cannot write " + m_path + ": " + std::strerror(errno));
    }

private:
    std::string m_path;
    std::string m_temp;
    std::FILE* m_file = nullptr;
};

void le16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

}  // namespace

void writePng(std::string const& path, FrameBuffer const& page) {
    AtomicFile file(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path + ": libpng failed to start");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path + ": libpng failed");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y)
        png_write_row(png, page.pixels.data() + y * kScreenWidth);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::ferror(file.get())) file.fail();
    file.commit();
}

FrameBuffer readPng(std::string const& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    if (image.width != kScreenWidth || image.height != kScreenHeight) {
        png_image_free(&image);
        throw std::runtime_error(path + " is not 640x480");
    }
    // Read as RGB and map each pixel back to its palette index.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    FrameBuffer page;
    for (std::size_t i = 0; i < page.pixels.size(); ++i) {
        std::uint8_t index = 0;
        for (std::uint8_t c = 0; c < 16; ++c)
            if (kPalette[c].r == rgb[3 * i] && kPalette[c].g == rgb[3 * i + 1] && kPalette[c].b == rgb[3 * i + 2]) index = c;
        page.pixels[i] = index;
    }
    return page;
}

void writeWav(std::string const& path, std::vector<std::int16_t> const& samples) {
    std::vector<std::uint8_t> header;
    auto const dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    for (char c : std::string("RIFF")) header.push_back(static_cast<std::uint8_t>(c));
    le32(header, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) header.push_back(static_cast<std::uint8_t>(c));
    le32(header, 16);
    le16(header, 1);  // PCM
    le16(header, 1);  // mono
    le32(header, kSampleRate);
    le32(header, kSampleRate * 2);
    le16(header, 2);
    le16(header, 16);
    for (char c : std::string("data")) header.push_back(static_cast<std::uint8_t>(c));
    le32(header, dataBytes);
    std::vector<std::uint8_t> body;
    body.reserve(samples.size() * 2);
    for (std::int16_t s : samples) le16(body, static_cast<std::uint16_t>(s));
    AtomicFile file(path);
    file.write(header.data(), header.size());
    file.write(body.data(), body.size());
    file.commit();
}

void writeTones(std::string const& path, std::vector<ToneItem> const& items) {
    AtomicFile file(path);
    for (ToneItem const& item : items) {
        char line[96];
        int const n = std::snprintf(line, sizeof line, "%.3f %.3f %u\n", toSeconds(item.start) * 1000.0,
                                    toSeconds(item.duration) * 1000.0, item.frequency);
        file.write(line, static_cast<std::size_t>(n));
    }
    file.commit();
}

}  // namespace pl
