// worksheet_unavailable.cpp -- a build without cairo writes no worksheets.
#include "tools/replay/worksheet.hpp"

namespace pl {

bool worksheetsBuiltIn() { return false; }

std::string worksheetFontMissing() { return {}; }

void writeWorksheet(OutputFile&, WorksheetLesson const&) {
    throw OutputError("this projectile-replay was built without cairo, so it writes no worksheets");
}

}  // namespace pl
