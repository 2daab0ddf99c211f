// page_text.hpp -- texts the page hands to the program, whole: the page
// offers a text and says its size in bytes (bridge.offer), the program makes
// room for it and takes it. No fixed buffer, so no text is ever cut.
#pragma once

#include <string>

namespace pl::web {

// The text the page offered, `size` bytes of UTF-8 and its NUL.
std::string takeOffered(int size);

}  // namespace pl::web
