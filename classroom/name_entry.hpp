// name_entry.hpp -- the next student's name, asked when "Ещё попытка" brings
// the next speed entry: a line the back end shows over the picture (never in
// the lesson's page), filled with the name the tries had so far.
//
// The name so far stands as if selected: the first character typed puts a
// new name in its place and the first Backspace takes it whole, so the next
// student at a machine types a name without erasing the last one letter by
// letter. After that, typed characters go in at the end and Backspace takes
// the last off; Enter
// takes the name through the one check of the record (cleanName in
// tries_record.hpp): a name it refuses keeps the entry open with one line
// that says why, in the entry itself. Esc keeps the name the tries had. The
// entry is pure: the back end feeds it what was typed and shows its lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class NameEntry {
public:
    // Opens the entry with `current` (the name so far; may be empty).
    void open(std::string const& current);
    bool shown() const { return m_shown; }
    // Text typed (UTF-8, as the desktop's text input gives it): characters
    // that are no part of a name (controls) are dropped, and so is anything
    // beyond kLongestTyped characters.
    void type(std::string_view utf8);
    // Backspace: the last character off.
    void erase();
    // Enter: the name as the record keeps it, and the entry closes; or none,
    // with the entry still open and refusal() saying why.
    std::optional<std::string> take();
    // Esc: the entry closes and the name stays as it was.
    void cancel();
    std::u32string const& refusal() const { return m_refusal; }
    // What the entry shows: what it asks, the name with a cursor after it,
    // then the refusal or what the keys do; each line kColumns long at most.
    std::vector<std::u32string> lines() const;

    static constexpr std::size_t kColumns = 44;
    // More than a name may hold, so that a name too long is shown and refused.
    static constexpr std::size_t kLongestTyped = 60;

private:
    bool m_shown = false;
    bool m_untouched = false;  // the name so far, not yet typed over
    std::u32string m_text;
    std::u32string m_refusal;
};

}  // namespace pl
