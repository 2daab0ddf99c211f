// name_entry.cpp -- the next student's name, typed in the window's entry.
#include "classroom/name_entry.hpp"

#include "classroom/tries_record.hpp"
#include "platform/printable.hpp"
#include "platform/utf8.hpp"

namespace pl {

namespace {

std::u32string decoded(std::string_view utf8) {
    std::u32string text;
    for (std::size_t at = 0; at < utf8.size();)
        if (std::optional<char32_t> const u = decodeUtf8(utf8, at)) text += *u;
    return text;
}

std::string encoded(std::u32string const& text) {
    std::string utf8;
    for (char32_t u : text) encodeUtf8(utf8, u);
    return utf8;
}

}  // namespace

void NameEntry::open(std::string const& current) {
    m_shown = true;
    m_text = decoded(current);
    m_untouched = !m_text.empty();
    m_refusal.clear();
}

void NameEntry::type(std::string_view utf8) {
    if (!m_shown) return;
    for (char32_t u : decoded(utf8)) {
        if (u != U' ' && !detail::showsAsItself(u)) continue;
        if (m_untouched) m_text.clear();
        m_untouched = false;
        if (m_text.size() < kLongestTyped) m_text += u;
    }
    m_refusal.clear();
}

void NameEntry::erase() {
    if (m_untouched) m_text.clear();
    else if (!m_text.empty()) m_text.pop_back();
    m_untouched = false;
    m_refusal.clear();
}

std::optional<std::string> NameEntry::take() {
    if (!m_shown) return std::nullopt;
    std::string why;
    std::string const name = cleanName(encoded(m_text), &why);
    if (name.empty()) {
        // The record's check in the lesson's words: a name too long, or
        // none (Esc keeps the one the tries had).
        m_refusal = !why.empty() ? U"Не больше 40 знаков: сократите имя" : U"Введите имя (Esc: прежнее)";
        return std::nullopt;
    }
    m_shown = false;
    return name;
}

void NameEntry::cancel() { m_shown = false; }

std::vector<std::u32string> NameEntry::lines() const {
    std::u32string shownText = m_text + U"_";
    // The end of a long name, where the typing goes on.
    if (shownText.size() > kColumns) shownText = shownText.substr(shownText.size() - kColumns);
    std::u32string const keys = m_untouched ? U"Enter: то же имя, или наберите новое" : U"Enter: дальше   Esc: прежнее имя";
    return {U"Ещё попытка. Имя ученика:", shownText, m_refusal.empty() ? keys : m_refusal};
}

}  // namespace pl
