// tries_panel.hpp -- the record of tries as the teacher's panel shows it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "classroom/tries_record.hpp"

namespace pl {

// The panel's heading: "Попытки: 3, попали 1, не попали 2" (UTF-8).
std::string triesHeading(TriesRecord const& record);

// The record as the panel shows it: a heading with the counts, the newest
// `rows` tries (newest last, a line above them when older ones are left out),
// and the keys that close and clear it.
std::vector<std::u32string> triesPanel(TriesRecord const& record, std::size_t rows);

}  // namespace pl
