// messages.cpp -- the embedded Russian catalogue and its lookup.
//
// The catalogue is a compiled gettext file (the .mo format): a header, then
// two tables of (length, offset) pairs, the English texts sorted by their
// bytes and their translations in the same order. A text is found by binary
// search. A catalogue that does not hold together (never one the build made)
// translates nothing.
#include "classroom/messages.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The compiled po/ru.po, embedded by the build (cmake/embed_file.cmake).
extern unsigned char const pl_ru_catalogue[];
extern std::size_t const pl_ru_catalogue_size;

namespace pl {

namespace {

bool g_russian = false;

std::uint32_t word(std::size_t at) {
    if (at + 4 > pl_ru_catalogue_size) return 0;
    unsigned char const* b = pl_ru_catalogue + at;
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

// Entry `i` of the table at `table`, or an empty view where it would stand
// outside the catalogue.
std::string_view entry(std::uint32_t table, std::uint32_t i) {
    std::size_t const at = std::size_t{table} + std::size_t{i} * 8;
    std::uint32_t const length = word(at), offset = word(at + 4);
    if (at + 8 > pl_ru_catalogue_size || offset > pl_ru_catalogue_size || length > pl_ru_catalogue_size - offset)
        return {};
    return {reinterpret_cast<char const*>(pl_ru_catalogue + offset), length};
}

}  // namespace

void useLanguage(std::string_view language) { g_russian = language.substr(0, 2) == "ru"; }
bool speaksRussian() { return g_russian; }

std::string_view tr(std::string_view english) {
    // Written little-endian by msgfmt on every machine we build on.
    if (!g_russian || word(0) != 0x950412deu) return english;
    std::uint32_t const count = word(8), originals = word(12), translations = word(16);
    std::uint32_t low = 0, high = count;
    while (low < high) {
        std::uint32_t const middle = low + (high - low) / 2;
        std::string_view const original = entry(originals, middle);
        int const order = original.compare(english);
        if (order == 0) {
            std::string_view const translated = entry(translations, middle);
            return translated.empty() ? english : translated;
        }
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    return english;
}

namespace {

// The common failures a teacher may meet writing a file or a log, in the C
// library's English, for the Russian catalogue.
std::string_view commonReason(int error) {
    switch (error) {
    case ENOENT: return tr("No such file or directory");
    case EACCES: return tr("Permission denied");
    case EPERM: return tr("Operation not permitted");
    case ENOSPC: return tr("No space left on device");
    case EROFS: return tr("Read-only file system");
    case EISDIR: return tr("Is a directory");
    case ENOTDIR: return tr("Not a directory");
    case ENAMETOOLONG: return tr("File name too long");
    case ELOOP: return tr("Too many levels of symbolic links");
    case EEXIST: return tr("File exists");
    case EBADF: return tr("Bad file descriptor");
    case EIO: return tr("Input/output error");
    case EFBIG: return tr("File too large");
    case EMFILE: return tr("Too many open files");
    case ENOMEM: return tr("Cannot allocate memory");
    case EPIPE: return tr("Broken pipe");
    case EBUSY: return tr("Device or resource busy");
    case ETXTBSY: return tr("Text file busy");
    case ENXIO: return tr("No such device or address");
    case EINVAL: return tr("Invalid argument");
    case EXDEV: return tr("Invalid cross-device link");
    default: return {};
    }
}

}  // namespace

std::string systemReason(int error) {
    if (std::string_view const words = g_russian ? commonReason(error) : std::string_view(); !words.empty())
        return std::string(words);
    return std::strerror(error);
}

std::string systemReason(std::error_code const& error) {
    std::error_condition const condition = error.default_error_condition();
    if (g_russian && condition.category() == std::generic_category())
        if (std::string_view const words = commonReason(condition.value()); !words.empty()) return std::string(words);
    return error.message();
}

std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "{}") == 0 && next != values.end()) {
            out += *next++;
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string languageFromEnvironment(char const* language, char const* lcAll, char const* lcMessages, char const* lang) {
    auto const set = [](char const* v) { return v != nullptr && *v != '\0'; };
    char const* const locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : nullptr;
    if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 ||
        std::strcmp(locale, "POSIX") == 0)
        return "en";
    std::string_view chosen = set(language) ? language : locale;
    chosen = chosen.substr(0, chosen.find_first_of(":_.@"));
    std::string out;
    for (char c : chosen) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

}  // namespace pl
