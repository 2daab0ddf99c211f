// lesson_query.hpp -- the version of the lesson a web page's address asks for:
// projectile-lesson.html?variant=7&story=neutral&model=corrected. The same
// words as the window's options; other parameters are the page's own business
// and are passed over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/lesson_settings.hpp"

namespace pl::web {

struct LessonQuery {
    LessonSettings settings;  // the default lesson when `error` is not empty
    std::string error;        // the one line the page shows for a bad value
};

// Far more than any address a teacher hands on; a longer one is refused, not cut.
inline constexpr std::size_t kLongestQuery = 65536;

// `search` is the address's query, with or without its leading "?"; names and
// values are percent-decoded ("+" a blank). A bad value, a setting named
// twice or a query longer than kLongestQuery gives its line in `error` and the
// lesson as written.
LessonQuery lessonFromQuery(std::string_view search);

}  // namespace pl::web
