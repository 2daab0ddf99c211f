// png_file.hpp -- PNG pictures through libpng's simplified writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

// An indexed picture: one palette index a pixel, row by row, and `colours`
// palette entries of red, green, blue. The PNG keeps the palette as given,
// in its order, so each pixel's value in the file is its index here (at 16
// colours or fewer it is stored in 4 bits).
std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::uint8_t const* indices,
                                           std::uint8_t const* palette, int colours);
// Red, green, blue, alpha, 8 bits each (straight, not premultiplied alpha).
std::vector<std::uint8_t> encodeRgbaPng(int width, int height, std::uint8_t const* rgba);

class OutputFile;

// Writes an indexed picture into `file` a row at a time, with `colours`
// palette entries of red, green, blue (in 4 bits a pixel at 16 colours or
// fewer, 8 otherwise): `fill(y, indices)` gives row y as one index a pixel,
// over the row before it (which it may leave as it is). Only that row is
// held, so a picture of any size costs the memory of a row. Throws
// OutputError, or std::bad_alloc when memory runs out.
void writeIndexedRows(OutputFile& file, int width, int height, std::uint8_t const* palette, int colours,
                      std::function<void(int y, std::uint8_t* indices)> const& fill);

// The PNG with a tEXt chunk "Comment" holding `comment` (Latin-1) after its
// header, where readers list it with the picture's properties.
std::vector<std::uint8_t> withComment(std::vector<std::uint8_t> png, std::string_view comment);

// Encodes and writes through OutputFile (see output_file.hpp). Throw OutputError.
void writeIndexedPng(std::string const& path, int width, int height, std::uint8_t const* indices,
                     std::uint8_t const* palette, int colours);
void writeRgbaPng(std::string const& path, int width, int height, std::uint8_t const* rgba);

}  // namespace pl
