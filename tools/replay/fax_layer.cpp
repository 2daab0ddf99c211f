// fax_layer.cpp -- Group 4 coding through libtiff: the rows are written as a
// one-strip TIFF in memory, then the strip is read back raw, which is the
// coded rows alone. libtiff's messages go to the layer's own error, not to
// standard error.
#include "tools/replay/fax_layer.hpp"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "classroom/messages.hpp"
#include "tools/output/output_file.hpp"

namespace pl {

// A TIFF file in memory and the first thing libtiff said went wrong.
struct FaxLayer::Tiff {
    // The bytes outlive any one TIFF handle: finish() closes the writing handle and opens a second
    // one that reads the same bytes.
    std::string bytes;
    toff_t at = 0;
    // Holds warnings as well as errors, since both handlers lead to said(). A mere warning while
    // writing therefore makes finish() throw.
    std::string error;
    TIFF* tiff = nullptr;
    TIFFOpenOptions* options = nullptr;

    // Closing may still write through the callbacks, so it has to happen here, while `bytes` is
    // alive.
    ~Tiff() {
        if (tiff != nullptr) TIFFClose(tiff);
        if (options != nullptr) TIFFOpenOptionsFree(options);
    }

    static Tiff& of(thandle_t handle) { return *static_cast<Tiff*>(handle); }
    static tmsize_t read(thandle_t handle, void* buffer, tmsize_t size) {
        Tiff& self = of(handle);
        // Cut to what is left: with 100 bytes held and `at` at 90, a request for 20 gives 10. A
        // position at or past the end gives 0.
        std::size_t const n = std::min<std::size_t>(static_cast<std::size_t>(size), self.bytes.size() - std::min<std::size_t>(self.at, self.bytes.size()));
        std::memcpy(buffer, self.bytes.data() + self.at, n);
        self.at += n;
        return static_cast<tmsize_t>(n);
    }
    static tmsize_t write(thandle_t handle, void* buffer, tmsize_t size) {
        Tiff& self = of(handle);
        // libtiff is C code that an exception must not pass through, so lack of memory becomes the
        // -1 of a failed write.
        try {
            std::size_t const end = static_cast<std::size_t>(self.at) + static_cast<std::size_t>(size);
            // Only grows: a write that lies within the bytes overwrites them in place, as when
            // libtiff goes back to fill in an offset.
            if (end > self.bytes.size()) self.bytes.resize(end);
            std::memcpy(self.bytes.data() + self.at, buffer, static_cast<std::size_t>(size));
        } catch (std::bad_alloc const&) {
            return -1;
        }
        self.at += static_cast<toff_t>(size);
        return size;
    }
    static toff_t seek(thandle_t handle, toff_t offset, int whence) {
        Tiff& self = of(handle);
        // Nothing is clamped. A position past the end is allowed, and a write there fills the gap
        // with zeros through resize().
        self.at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? self.at + offset : self.bytes.size() + offset;
        return self.at;
    }
    // Nothing to release, and the bytes must stay for the reading handle.
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t handle) { return of(handle).bytes.size(); }
    // 0 says that the file cannot be mapped, so libtiff falls back on read() and seek().
    static int map(thandle_t, void**, toff_t*) { return 0; }
    static void unmap(thandle_t, void*, toff_t) {}
    // Keeps the first message only, cut to 255 characters, as later ones tend to follow from it.
    // Returning 1 marks the message as dealt with, which keeps libtiff from passing it on to its
    // global handler.
    static int said(TIFF*, void* self, char const*, char const* format, va_list words) {
        std::string& error = static_cast<Tiff*>(self)->error;
        if (error.empty()) {
            char line[256];
            std::vsnprintf(line, sizeof line, format, words);
            error = line;
        }
        return 1;
    }

    // Starts again at position 0 but leaves `bytes` as they are, which is what lets mode "r" find
    // what mode "w" wrote.
    void open(char const* mode) {
        if (tiff != nullptr) TIFFClose(tiff);
        at = 0;
        tiff = TIFFClientOpenExt("worksheet picture", mode, this, read, write, seek, close, size, map, unmap, options);
        if (tiff == nullptr) fail();
    }
    // Falls back on the word "libtiff" where no message came, as with a wrong number of rows.
    [[noreturn]] void fail() const {
        throw OutputError(pl::fill(tr("cannot make the worksheet's picture: {}"), {error.empty() ? std::string("libtiff") : error}));
    }
};

FaxLayer::FaxLayer(int width, int height) : m_tiff(std::make_unique<Tiff>()), m_width(width), m_height(height) {
    Tiff& t = *m_tiff;
    // The options come before open() so that messages from the opening itself are caught too; the
    // second open() uses them again. If anything below throws, m_tiff is already built and its
    // destructor releases both handles.
    t.options = TIFFOpenOptionsAlloc();
    if (t.options == nullptr) throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(t.options, Tiff::said, &t);
    TIFFOpenOptionsSetWarningHandlerExtR(t.options, Tiff::said, &t);
    t.open("w");
    // MINISWHITE: a 1 bit is black, the painted pixel; one strip holds every row.
    bool const set = TIFFSetField(t.tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
                     TIFFSetField(t.tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
                     TIFFSetField(t.tiff, TIFFTAG_BITSPERSAMPLE, 1) && TIFFSetField(t.tiff, TIFFTAG_SAMPLESPERPIXEL, 1) &&
                     TIFFSetField(t.tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) &&
                     TIFFSetField(t.tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
                     TIFFSetField(t.tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) &&
                     TIFFSetField(t.tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
    if (!set) t.fail();
}

// Defined here because unique_ptr needs the whole of Tiff to delete it, and the header only
// declares the type.
FaxLayer::~FaxLayer() = default;

// m_rows is both the count so far and the number of the row being written, so rows must come from
// the top down. One row more than the height fails.
void FaxLayer::row(std::uint8_t const* bits) {
    // libtiff takes the row as writable but only reads it.
    if (m_rows >= m_height || TIFFWriteScanline(m_tiff->tiff, const_cast<std::uint8_t*>(bits), static_cast<std::uint32_t>(m_rows), 0) != 1)
        m_tiff->fail();
    ++m_rows;
}

std::string FaxLayer::finish() {
    Tiff& t = *m_tiff;
    if (m_rows != m_height) t.fail();
    // Closing writes the strip and the directory that says where it lies.
    TIFFClose(t.tiff);
    // Cleared at once: fail() and open() below would otherwise lead to a second TIFFClose on the
    // same handle.
    t.tiff = nullptr;
    // TIFFClose returns nothing, so a failure while closing shows only as a message.
    if (!t.error.empty()) t.fail();
    t.open("r");
    tmsize_t const size = TIFFRawStripSize(t.tiff, 0);
    if (size <= 0) t.fail();
    std::string coded(static_cast<std::size_t>(size), '\0');
    // Reads the strip as it is stored, without decoding it; anything but the full size is a
    // failure.
    if (TIFFReadRawStrip(t.tiff, 0, coded.data(), size) != size) t.fail();
    return coded;
}

// K=-1 names Group 4, and BlackIs1 matches row(), where a 1 bit is painted. A 640 by 480 layer
// gives "Columns=640 Rows=480 K=-1 BlackIs1=true".
std::string FaxLayer::parameters() const {
    return "Columns=" + std::to_string(m_width) + " Rows=" + std::to_string(m_height) + " K=-1 BlackIs1=true";
}

}  // namespace pl
