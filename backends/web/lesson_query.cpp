// lesson_query.cpp -- reading the lesson's settings from the page's address.
#include "backends/web/lesson_query.hpp"

#include <set>
#include <string>

#include "classroom/lesson_choice.hpp"
#include "classroom/messages.hpp"

namespace pl::web {

namespace {

// A result of 0 or more is the digit's value and -1 marks any other character, so decoded() tests
// both digits for >= 0 before it joins them.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%41" is "A" and "+" a blank; a "%" without two hex digits stands as itself.
std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, "A"; the two digits are then skipped.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

LessonQuery lessonFromQuery(std::string_view search) {
    if (!search.empty() && search.front() == '?') search.remove_prefix(1);
    LessonQuery query;
    // Measured once the "?" is off, so the count in the message is of the bytes after it.
    if (search.size() > kLongestQuery)
        return {LessonSettings{}, fill(tr("the address is too long: {} bytes after \"?\", at most {}"),
                                       {std::to_string(search.size()), std::to_string(kLongestQuery)})};
    std::set<std::string> named;
    while (!search.empty()) {
        // Without a further "&", find() gives npos and the minimum takes the rest; the same bound
        // below keeps remove_prefix inside the text, which ends the loop.
        std::size_t const end = std::min(search.find('&'), search.size());
        std::string_view const pair = search.substr(0, end);
        search.remove_prefix(std::min(end + 1, search.size()));
        std::size_t const equals = pair.find('=');
        std::string const name = decoded(pair.substr(0, equals));
        // Compared after decoding, so "%76ariant" counts as "variant". Names passed over here are
        // not remembered and may repeat freely.
        if (name != "variant" && name != "story" && name != "model" && name != "lab" && name != "test") continue;
        std::string const value = equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
        // The name is noted first, so a second "variant" is refused before its value can replace
        // the first.
        std::string const error = !named.insert(name).second
                                      ? fill(tr("{} is given twice"), {name})
                                      : chooseSetting(query.settings, name, value, name);
        // The first error ends the reading and drops the settings already taken from earlier
        // pairs.
        if (!error.empty()) return {LessonSettings{}, error};
    }
    return query;
}

}  // namespace pl::web
