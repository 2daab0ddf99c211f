// fax_layer.hpp -- a 1-bit picture compressed as CCITT Group 4 (ITU-T T.6),
// the coding a PDF's CCITTFaxDecode filter reads, encoded by libtiff.
//
// The worksheet's pictures are a few 1-bit layers of up to 2304 x 1344
// pixels, each row repeated for the whole pixels a page pixel takes. Group 4
// codes a row by its changes against the row above, so a repeated row costs a
// bit a change, where a general compressor would search the rows again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pl {

class FaxLayer {
public:
    // A picture `width` pixels across and `height` rows down, to be given row
    // by row. Throws OutputError when libtiff cannot begin it.
    FaxLayer(int width, int height);
    ~FaxLayer();
    FaxLayer(FaxLayer const&) = delete;
    FaxLayer& operator=(FaxLayer const&) = delete;

    // The next row: (width + 7) / 8 bytes, the leftmost pixel in the highest
    // bit of the first byte, 1 where the layer is painted.
    void row(std::uint8_t const* bits);
    // The coded rows, once all `height` have been given. Throws OutputError.
    std::string finish();

    // The parameters of the coded rows in the words of cairo's
    // CAIRO_MIME_TYPE_CCITT_FAX_PARAMS (a 1 bit painted).
    std::string parameters() const;

private:
    struct Tiff;
    std::unique_ptr<Tiff> m_tiff;
    int m_width, m_height, m_rows = 0;
};

}  // namespace pl
