// merge_tries.hpp -- projectile-replay --merge-tries OUT IN...: the records of
// tries of a lab's machines (window logs, the page's downloads, --tries files)
// as one file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pl {

// `args` are OUT and the INs after "--merge-tries", after --for-spreadsheet
// (OUT in the spreadsheet form) or --for-tools (the plain form) if given;
// without either OUT has the first record's form. OUT may be one of the INs:
// every IN is read whole before OUT is written, by a temporary file put in
// place at the end. Exit status 0, or 2 with one line on `err` naming the file
// and the reason; nothing is written then.
int mergeTriesMain(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);

}  // namespace pl
