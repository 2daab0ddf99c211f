// worksheet_unavailable.cpp -- a build without cairo writes no worksheets.
#include "tools/replay/worksheet.hpp"

#include "classroom/messages.hpp"

namespace pl {

bool worksheetsBuiltIn() { return false; }

std::string worksheetFontMissing() { return {}; }

// The three writers below all end here, so each fails with the same OutputError and leaves the
// file untouched.
void writeWorksheet(OutputFile&, WorksheetLesson const&) {
    throw OutputError(std::string(tr("this projectile-replay was built without cairo, so it writes no worksheets")));
}

void writeStudentSheet(OutputFile& file, WorksheetLesson const& lesson) { writeWorksheet(file, lesson); }
// The first lesson only fills the parameter and is never read, but front() still requires a
// non-empty list.
void writeAnswerKey(OutputFile& file, std::vector<WorksheetLesson> const& lessons) { writeWorksheet(file, lessons.front()); }
void writeClassSet(OutputFile& file, std::vector<WorksheetLesson> const&, std::vector<WorksheetLesson> const& all,
                   std::vector<std::string> const&) {
    // Here it is the second list that must not be empty.
    writeWorksheet(file, all.front());
}

}  // namespace pl
