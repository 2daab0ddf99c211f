// page_text.cpp -- taking a text the page offered.
#include "backends/web/page_text.hpp"

#include <emscripten.h>

namespace pl::web {
namespace {

// clang-format off
EM_JS(void, plTakeOffered, (char* to, int size), { lessonPage.bridge.take(to, size); });
// clang-format on

}  // namespace

std::string takeOffered(int size) {
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    plTakeOffered(text.data(), size);
    text.resize(static_cast<std::size_t>(size) - 1);
    return text;
}

}  // namespace pl::web
