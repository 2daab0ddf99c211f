// contact_sheet.hpp -- the snapshots of a run on one picture, for a slide that
// shows a flight in steps: each page in its colours (the print colours when
// asked, each page its own), in rows of up to four, under each its caption
// in the lesson's own 8x16 font: "NAME  +SECONDS s", the snapshot's name and
// the program time from the key before it to the moment it was taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "tools/replay/files.hpp"

namespace pl {

// The most snapshots a sheet lays out (each is held until the run ends).
inline constexpr std::size_t kSheetMostPictures = 64;

struct SheetPicture {
    std::string caption;  // ASCII
    FrameBuffer page;
};

// Writes the sheet as a palette PNG into `file`: white with black captions in
// print colours, black with light grey ones in the screen's; pictures
// enlarged `style.scale` times. It is made a row of pixels at a time, so its
// memory is one row's beside the pictures themselves. Nothing to lay out
// gives a sheet that says so. Throws OutputError, or std::bad_alloc.
void writeContactSheet(OutputFile& file, std::vector<SheetPicture> const& pictures, PictureStyle const& style);

}  // namespace pl
