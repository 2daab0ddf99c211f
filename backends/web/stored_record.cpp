// stored_record.cpp -- reading, writing and merging the page's stored record.
#include "backends/web/stored_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <utility>

#include "classroom/tries_panel.hpp"
#include "classroom/tries_record.hpp"
#include "platform/utf8.hpp"
#include "simulation/flight.hpp"

namespace pl::web {

namespace {

// A JSON value, as far as the record needs one. Numbers keep only whether
// they are whole and, if so, their value.
struct Json {
    // Starts as null, so a value that is never given a kind reads as JSON's null.
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    bool boolean = false;
    std::optional<std::int64_t> whole;  // a number without fraction or exponent, in range
    std::string text;
    std::vector<Json> items;        // an array's; an object's values
    std::vector<std::string> names;  // an object's names, one for each of its items

    // The value under `name`, or null when there is none; anything but an object has no names and
    // so gives null too. Of a name that occurs twice the first counts. The pointer leads into
    // `items` and holds as long as this value lives unchanged.
    Json const* field(std::string_view name) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return &items[i];
        return nullptr;
    }
};

// A strict reader of JSON (RFC 8259) texts; nesting deeper than a record's
// is refused, so no text makes it recurse far.
class JsonReader {
public:
    // Keeps a view and no copy, so the text must outlive the reader.
    explicit JsonReader(std::string_view text) : m_text(text) {}

    // One value with blanks round it and nothing else: text left over after the value makes the
    // whole document unreadable.
    std::optional<Json> document() {
        std::optional<Json> value = this->value(0);
        blanks();
        if (!value || m_at != m_text.size()) return std::nullopt;
        return value;
    }

private:
    // Counted from 0 for the record: its list is 1, a try 2, a try's field 3, and the numbers
    // inside "experiment" 4. A value at depth 5 is refused before it is read.
    static constexpr int kDeepest = 4;  // the record, its list, a try, a field

    void blanks() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' ||
                                        m_text[m_at] == '\r'))
            ++m_at;
    }
    // Skips blanks, then steps over `c` if it comes next. On false the blanks are passed but the
    // next character still stands, so the caller can try another one.
    bool take(char c) {
        blanks();
        if (m_at >= m_text.size() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }
    // Matches a prefix only and skips no blanks. In "truex" the "x" is left over, and the caller
    // refuses it because it is neither a comma nor a closing bracket.
    bool word(std::string_view w) {
        if (m_text.substr(m_at, w.size()) != w) return false;
        m_at += w.size();
        return true;
    }

    // Reads one value and leaves m_at just behind it. After a nullopt the position means nothing,
    // and every caller gives up as well.
    std::optional<Json> value(int depth) {
        blanks();
        if (m_at >= m_text.size() || depth > kDeepest) return std::nullopt;
        Json v;
        char const c = m_text[m_at];
        if (c == '{') {
            ++m_at;
            v.kind = Json::Kind::object;
            // The empty object is settled here because the loop below demands a member each time
            // round; that is also why a comma before the closing brace is refused.
            if (take('}')) return v;
            do {
                // string() expects the quote at m_at and skips no blanks itself.
                blanks();
                std::optional<std::string> key = string();
                if (!key || !take(':')) return std::nullopt;
                std::optional<Json> item = value(depth + 1);
                if (!item) return std::nullopt;
                // Name and value are stored together once both are read, so names[i] belongs to
                // items[i].
                v.names.push_back(std::move(*key));
                v.items.push_back(std::move(*item));
            } while (take(','));
            if (!take('}')) return std::nullopt;
        } else if (c == '[') {
            ++m_at;
            v.kind = Json::Kind::array;
            if (take(']')) return v;
            do {
                std::optional<Json> item = value(depth + 1);
                if (!item) return std::nullopt;
                v.items.push_back(std::move(*item));
            } while (take(','));
            if (!take(']')) return std::nullopt;
        } else if (c == '"') {
            std::optional<std::string> text = string();
            if (!text) return std::nullopt;
            v.kind = Json::Kind::string;
            v.text = std::move(*text);
        } else if (word("true")) {
            v.kind = Json::Kind::boolean;
            v.boolean = true;
        } else if (word("false")) {
            v.kind = Json::Kind::boolean;
        } else if (word("null")) {
            v.kind = Json::Kind::null;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            if (!number(v)) return std::nullopt;
        } else {
            return std::nullopt;
        }
        return v;
    }

    bool digits() {
        std::size_t const from = m_at;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
        return m_at > from;
    }

    // Called with m_at on "-" or a digit. Checks the form of the whole number, but fills `whole`
    // only for one without fraction and exponent: 12 gives 12, while 1.5 and 1e2 are valid and
    // leave it empty.
    bool number(Json& v) {
        v.kind = Json::Kind::number;
        bool const negative = m_text[m_at] == '-';
        if (negative) ++m_at;
        std::size_t const first = m_at;
        if (!digits()) return false;
        // "0" passes and "07" does not.
        if (m_at - first > 1 && m_text[first] == '0') return false;  // no leading zeros
        std::string_view const whole = m_text.substr(first, m_at - first);
        bool fraction = false;
        if (m_at < m_text.size() && m_text[m_at] == '.') {
            ++m_at;
            if (!digits()) return false;
            fraction = true;
        }
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) ++m_at;
            if (!digits()) return false;
            // An exponent counts as a fraction too, even where the value would be whole.
            fraction = true;
        }
        // The largest, 999999999999999, is below 2^53. A longer number is still valid JSON but has
        // no `whole`, so fields that need one refuse it.
        if (!fraction && whole.size() <= 15) {  // well inside 64 bits, and exact in a double
            std::int64_t n = 0;
            for (char d : whole) n = n * 10 + (d - '0');
            v.whole = negative ? -n : n;
        }
        return true;
    }

    std::optional<char32_t> hex4() {
        if (m_text.size() - m_at < 4) return std::nullopt;
        char32_t u = 0;
        for (int i = 0; i < 4; ++i) {
            char const h = m_text[m_at++];
            int const d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            u = u * 16 + static_cast<char32_t>(d);
        }
        return u;
    }

    // A string at m_at (its opening quote), decoded; a lone surrogate or a
    // control character is no string.
    std::optional<std::string> string() {
        if (m_at >= m_text.size() || m_text[m_at] != '"') return std::nullopt;
        ++m_at;
        std::string out;
        while (m_at < m_text.size()) {
            char const c = m_text[m_at++];
            if (c == '"') return out;
            // Where char is signed, the bytes of a multi-byte character are negative; without the
            // cast they would pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size()) return std::nullopt;
            char const e = m_text[m_at++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::optional<char32_t> u = hex4();
                // A low half cannot come first.
                if (!u || (*u >= 0xDC00 && *u <= 0xDFFF)) return std::nullopt;
                if (*u >= 0xD800 && *u <= 0xDBFF) {
                    if (!word("\\u")) return std::nullopt;
                    std::optional<char32_t> low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                    *u = 0x10000 + ((*u - 0xD800) << 10) + (*low - 0xDC00);
                }
                encodeUtf8(out, *u);
                break;
            }
            default: return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// JSON text of a string that holds only the program's own or checked
// characters; quotes, backslashes and control characters are escaped anyway.
void appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        auto const u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// In the order the tries were made; those of one moment as they stand.
void byMoment(std::vector<StoredTry>& tries) {
    // Stability matters to undoClear(), which gives all the tries it brings back the same moment
    // and counts on their order staying.
    std::stable_sort(tries.begin(), tries.end(), [](StoredTry const& a, StoredTry const& b) { return a.at < b.at; });
}

// Turns one item of the list into a try, or nullopt if any field it knows has the wrong type or
// the whole fails validTry(). "typed", "speed", "hit" and "time" must be there; the rest may be
// missing, and unknown fields are ignored. `index` is the place in the list, from 0, used for a
// try without an id.
std::optional<StoredTry> tryFrom(Json const& v, std::size_t index) {
    if (v.kind != Json::Kind::object) return std::nullopt;
    StoredTry entry;
    Json const* typed = v.field("typed");
    Json const* speed = v.field("speed");
    Json const* hit = v.field("hit");
    Json const* variant = v.field("variant");
    Json const* time = v.field("time");
    Json const* id = v.field("id");
    Json const* at = v.field("at");
    Json const* behind = v.field("behind");    // the try in metres, kept since the readouts
    Json const* mistake = v.field("mistake");
    Json const* experiment = v.field("experiment");
    Json const* name = v.field("name");
    Json const* group = v.field("class");
    Json const* date = v.field("date");
    for (Json const* text : {name, group, date})
        if (text && text->kind != Json::Kind::string) return std::nullopt;
    entry.stamp = TryStamp{name ? name->text : "", group ? group->text : "", date ? date->text : "", ""};
    if (!typed || typed->kind != Json::Kind::string || !speed || speed->kind != Json::Kind::string || !hit ||
        hit->kind != Json::Kind::boolean || !time || time->kind != Json::Kind::string)
        return std::nullopt;
    // The number stored is not read: a try's number is its place in the
    // record, which every merge gives anew.
    if (variant && !variant->whole) return std::nullopt;
    // 0 is allowed and stands for a moment not known, the same as a missing field.
    if (at && !(at->whole && *at->whole >= 0)) return std::nullopt;
    if (id && id->kind != Json::Kind::string) return std::nullopt;
    if ((behind && behind->kind != Json::Kind::string) || (mistake && mistake->kind != Json::Kind::string))
        return std::nullopt;
    entry.report.typed = typed->text;
    // A try kept before the metres were has none: its lag reads as unknown.
    entry.report.behind = std::nan("");
    if (behind && !behind->text.empty()) {
        char* end = nullptr;
        double const value = std::strtod(behind->text.c_str(), &end);
        // Refuses text with no number at its start, text with something behind the number, and the
        // "inf" and "nan" that strtod accepts.
        if (end == behind->text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
        entry.report.behind = value;
    }
    // No name of a mistake is so long, or holds a quote, a backslash or a control character.
    if (mistake && (mistake->text.size() > 400 || std::any_of(mistake->text.begin(), mistake->text.end(), [](char c) {
                        return c == '"' || c == '\\' || (static_cast<unsigned char>(c) < 0x20);
                    })))
        return std::nullopt;
    if (mistake) entry.report.mistake = mistake->text;
    // Worked out from the typed characters; the stored speed serves only as a check against it at
    // the end.
    entry.report.speed = speedFromText(typed->text);
    if (experiment) {
        // [angle, v0, H, v] and the difference in tenths of a metre, if any.
        std::size_t const n = experiment->items.size();
        // The kind is tested as well as the count, because an object has items too.
        if (experiment->kind != Json::Kind::array || n < 4 || n > 5) return std::nullopt;
        // The upper bound keeps the casts to int below in range; the narrower limits of a shot are
        // validTry()'s.
        for (Json const& item : experiment->items)
            if (!item.whole || *item.whole < 0 || *item.whole > 1'000'000'000) return std::nullopt;
        auto const number = [&](std::size_t i) { return static_cast<int>(*experiment->items[i].whole); };
        // The stored order is not the order of the fields: [45,300,2000,250,12] is angle 45,
        // shellSpeed 300, height 2000, planeSpeed 250 and, from the tenths, difference 1.2.
        ExperimentShot shot{.shellSpeed = number(1), .angle = number(0), .height = number(2), .planeSpeed = number(3)};
        if (n == 5) shot.difference = static_cast<double>(*experiment->items[4].whole) / 10.0;
        entry.report.experiment = shot;
        // Replaces the speed read from `typed`: an experiment's speed is its plane's, and
        // validTry() requires the two to be equal.
        entry.report.speed = static_cast<float>(shot.planeSpeed);
    }
    entry.report.hit = hit->boolean;
    // The clamp makes the cast to int fit and still leaves a bad number bad: 99 becomes 17, just
    // outside the 0 to 16 that validTry() accepts. A missing variant is 0.
    entry.report.variant = variant ? static_cast<int>(std::clamp<std::int64_t>(*variant->whole, -1, 17)) : 0;
    entry.time = time->text;
    entry.at = at ? *at->whole : 0;
    // A try kept before ids were: known by its place and time, alike in every tab.
    entry.id = id ? id->text : "kept-" + std::to_string(index + 1) + "-" + time->text;
    // The stored speed must be exactly the text this program writes for the speed worked out
    // above, so a try whose fields contradict each other is refused.
    if (speed->text != speedText(entry.report.speed) || !validTry(entry)) return std::nullopt;
    return entry;
}

}  // namespace

// The rules for a try that may stand in the record. An experiment has the fixed text
// kExperimentTyped and its numbers in range; any other try has three characters, digits or points,
// and the speed that follows from them. The floats can be compared exactly because both sides come
// from the same conversion.
bool validTry(StoredTry const& entry) {
    std::string const& typed = entry.report.typed;
    if (auto const& shot = entry.report.experiment) {
        if (typed != kExperimentTyped || shot->angle < 1 || shot->angle > 89 || shot->shellSpeed < 10 ||
            shot->shellSpeed > 999 || shot->height < 0 || shot->height > 9999 || shot->planeSpeed < 0 ||
            shot->planeSpeed > 999 || entry.report.speed != static_cast<float>(shot->planeSpeed))
            return false;
    } else if (typed.size() != 3 ||
               !std::all_of(typed.begin(), typed.end(), [](char c) { return digit(c) || c == '.'; }) ||
               entry.report.speed != speedFromText(typed)) {
        return false;
    }
    std::string const& t = entry.time;
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
    // Must come before the hour is worked out, since the arithmetic below takes these places for
    // digits.
    for (std::size_t i : {0, 1, 3, 4, 6, 7})
        if (!digit(t[i])) return false;
    // "24:00:00" gives 2 * 10 + 4 = 24 and is refused; a tens digit up to 5 keeps minutes and
    // seconds within 59.
    if ((t[0] - '0') * 10 + (t[1] - '0') > 23 || t[3] > '5' || t[6] > '5') return false;
    if (entry.report.variant < 0 || entry.report.variant > 16) return false;
    if (entry.at < 0) return false;
    // A name has to be one that cleanName() leaves unchanged, the form PageRecord::name() stores;
    // an empty one means not given.
    for (std::string const* name : {&entry.stamp.name, &entry.stamp.group})
        if (!name->empty() && cleanName(*name) != *name) return false;
    std::string const& d = entry.stamp.date;
    if (!d.empty() && (d.size() != 10 || d[4] != '-' || d[7] != '-' ||
                       !std::all_of(d.begin(), d.end(), [](char c) { return digit(c) || c == '-'; })))
        return false;
    // storedText() writes no machine, so a try that had one would come back from the storage
    // changed.
    if (!entry.stamp.machine.empty()) return false;
    return !entry.id.empty() && entry.id.size() <= 64 &&
           std::all_of(entry.id.begin(), entry.id.end(), [](char c) { return c > ' ' && c < 0x7F && c != '"' && c != '\\'; });
}

// Reads what storedText() wrote, or the older bare list. Empty text is an empty record and not an
// unreadable one. A bad try is left out and counted in `refused` while the others are kept; only a
// text without a usable list sets `unreadable`.
StoredRecord readStoredRecord(std::string_view text) {
    StoredRecord record;
    if (text.empty()) return record;
    std::optional<Json> const document = JsonReader(text).document();
    Json const* list = nullptr;
    if (document && document->kind == Json::Kind::array) {
        list = &*document;  // a record kept before its clearing was
    } else if (document && document->kind == Json::Kind::object) {
        Json const* cleared = document->field("cleared");
        list = document->field("tries");
        // A "cleared" that is there but wrong makes the record unreadable. Taking it for 0 would
        // bring back tries that had been emptied.
        if (cleared && cleared->whole && *cleared->whole >= 0) record.cleared = *cleared->whole;
        else if (cleared) list = nullptr;
        // Who makes the next tries: taken only when every part of it is right.
        Json const* student = document->field("student");
        Json const* name = student ? student->field("name") : nullptr;
        Json const* group = student ? student->field("class") : nullptr;
        Json const* at = student ? student->field("at") : nullptr;
        if (name && group && at && name->kind == Json::Kind::string && group->kind == Json::Kind::string && at->whole &&
            *at->whole >= 0 && cleanName(name->text) == name->text && cleanName(group->text) == group->text) {
            record.student = name->text;
            record.group = group->text;
            record.named = *at->whole;
        }
    }
    if (!list || list->kind != Json::Kind::array) {
        record.unreadable = true;
        return record;
    }
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        std::optional<StoredTry> entry = tryFrom(list->items[i], i);
        // With cleared = 500 a try at 500 goes and one at 501 stays. A try at 0 has no known
        // moment to compare, so it stays.
        if (entry && entry->at <= record.cleared && entry->at != 0) entry.reset();  // emptied since
        // Reached with an entry only if it outlived the clearing, so a dropped try does not use up
        // its id. Of two with one id the first in the list stays.
        if (entry && !ids.insert(entry->id).second) entry.reset();  // the same try twice
        if (entry) record.tries.push_back(std::move(*entry));
        else ++record.refused;
    }
    // Comes after the loop because ids made for old tries depend on their place in the stored
    // list.
    byMoment(record.tries);  // as any merge would order them
    return record;
}

// The record as JSON that readStoredRecord() reads back. Numbers are given anew from 1 in the
// order of the tries.
std::string storedText(StoredRecord const& record) {
    std::string out = "{\"cleared\":" + std::to_string(record.cleared);
    // 0 means that nobody has given a name yet, and the student is left out altogether.
    if (record.named != 0) {
        out += ",\"student\":{\"name\":";
        appendString(out, record.student);
        out += ",\"class\":";
        appendString(out, record.group);
        out += ",\"at\":" + std::to_string(record.named) + "}";
    }
    out += ",\"tries\":[";
    std::size_t number = 0;
    for (StoredTry const& t : record.tries) {
        // `number` still counts the tries already written here; it goes up when the number itself
        // is written below.
        if (number > 0) out += ',';
        out += "{\"id\":";
        appendString(out, t.id);
        out += ",\"at\":" + std::to_string(t.at) + ",\"number\":" + std::to_string(++number) + ",\"typed\":";
        appendString(out, t.report.typed);
        out += ",\"speed\":";
        appendString(out, speedText(t.report.speed));
        out += std::string(",\"hit\":") + (t.report.hit ? "true" : "false");
        out += ",\"variant\":" + std::to_string(t.report.variant) + ",\"time\":";
        appendString(out, t.time);
        for (auto const& [key, text] : {std::pair<char const*, std::string const&>{"name", t.stamp.name},
                                        {"class", t.stamp.group}, {"date", t.stamp.date}})
            if (!text.empty()) {
                out += std::string(",\"") + key + "\":";
                appendString(out, text);
            }
        if (auto const& shot = t.report.experiment) {
            out += ",\"experiment\":[" + std::to_string(shot->angle) + "," + std::to_string(shot->shellSpeed) + "," +
                   std::to_string(shot->height) + "," + std::to_string(shot->planeSpeed);
            // Whole tenths without the sign, as the reader takes no negative numbers: -1.2 is
            // stored as 12 and read back as 1.2. Rounding guards against a product such as
            // 11.999….
            if (shot->difference) out += "," + std::to_string(std::llround(std::fabs(*shot->difference) * 10.0));
            out += "]";
        }
        out += ",\"behind\":";
        appendString(out, behindText(t.report.behind));
        out += ",\"mistake\":";
        appendString(out, t.report.mistake);
        out += '}';
    }
    return out + "]}";
}

// Joins two records so that no tab's tries are lost: the later clearing holds for both, the later
// naming wins (a tie goes to `mine`), and each id is taken once, from `mine` first. `refused` and
// `unreadable` are not carried over.
StoredRecord merged(StoredRecord const& mine, StoredRecord const& stored) {
    StoredRecord out;
    out.cleared = std::max(mine.cleared, stored.cleared);
    StoredRecord const& named = mine.named >= stored.named ? mine : stored;
    out.student = named.student;
    out.group = named.group;
    out.named = named.named;
    std::set<std::string> ids;
    // A try at 0 cannot be compared with the clearing, so its record answers for it: it stays if
    // that record already knew the latest clearing. With mine.cleared = 500 and stored.cleared =
    // 0, a stored try at 0 is dropped.
    for (StoredRecord const* from : {&mine, &stored})
        for (StoredTry const& t : from->tries)
            if ((t.at == 0 ? from->cleared == out.cleared : t.at > out.cleared) && ids.insert(t.id).second)
                out.tries.push_back(t);
    byMoment(out.tries);
    return out;
}

// Takes in what other tabs have stored and writes nothing. The tries held here stay unless a later
// clearing covers them.
void PageRecord::load() {
    StoredRecord const stored = readStoredRecord(m_storage.read());
    // Set afresh, not added up, so loading the same text again does not count its bad tries twice.
    // An unreadable record counts as one.
    m_refused = stored.refused + (stored.unreadable ? 1 : 0);
    m_record = merged(m_record, stored);
}

void PageRecord::add(TryReport const& report, std::int64_t at, std::string time, std::string date) {
    load();  // the names another tab gave since are the latest
    TryStamp stamp{m_record.student, m_record.group, std::move(date), ""};
    // The tab's own name and a running count make the id, so the same try is recognised when it
    // comes back from the storage. save() merges again, so a known moment must lie after the last
    // clearing for the try to stay.
    m_record.tries.push_back(StoredTry{m_tab + "-" + std::to_string(++m_made), at, report, std::move(time), std::move(stamp)});
    save();
}

// Returns an empty text when the names are taken, else the reason, with the record untouched. A
// name that is empty without a reason is accepted and takes the old one away.
std::string PageRecord::name(std::string_view student, std::string_view group, std::int64_t now) {
    std::string why;
    std::string const name = cleanName(student, &why);
    if (name.empty() && !why.empty()) return why;
    std::string const label = cleanName(group, &why);
    if (label.empty() && !why.empty()) return why;
    load();  // so that the latest names are these, whatever another tab gave before
    m_record.student = name;
    m_record.group = label;
    // Made later than any naming known here, even if the clock is behind, or merged() would let
    // the older one win: with named = 1000 and now = 900 it becomes 1001.
    m_record.named = std::max(now, m_record.named + 1);
    save();
    return {};
}

void PageRecord::clear(std::int64_t now) {
    load();
    // Kept for undoClear(), and so copied before the record is emptied. Each clearing replaces
    // what the one before it kept.
    m_emptied = m_record.tries;
    // The moment of clearing never goes back, so tries emptied earlier do not return when the
    // clock is behind.
    m_record.clear(std::max(now, m_record.cleared));
    save();
}

// False when there is nothing to bring back. True says the tries are in the record again; whether
// they also reached the storage is told by m_unsaved.
bool PageRecord::undoClear() {
    if (m_emptied.empty()) return false;
    // Brings in the latest clearing, perhaps another tab's, before the new moments are reckoned
    // from it: cleared = 5000 gives 5001.
    load();
    // Stamped as made just after the clearing, so that no tab's merge drops
    // them again; in their own order, before every try made since.
    for (StoredTry& t : m_emptied) t.at = m_record.cleared + 1;
    std::set<std::string> ids;
    // Ids already in the record are noted first, so a try that is there again is not added twice.
    for (StoredTry const& t : m_record.tries) ids.insert(t.id);
    std::vector<StoredTry> tries;
    for (StoredTry& t : m_emptied)
        if (ids.insert(t.id).second) tries.push_back(std::move(t));
    for (StoredTry& t : m_record.tries) tries.push_back(std::move(t));
    m_record.tries = std::move(tries);
    // The entries have been moved from, and an empty list keeps a second undo from doing anything.
    m_emptied.clear();
    save();
    return true;
}

// Merges with the storage just before writing, so that tries stored by another tab are not
// overwritten. If the write fails the record stays whole in memory, and calling this again tries
// once more.
bool PageRecord::save() {
    load();
    m_unsaved = !m_storage.write(storedText(m_record));
    return !m_unsaved;
}

// What the page shows of the record, as JSON. A row holds eight texts: number, typed characters,
// speed, outcome, time, variant, name and class; "hits" runs beside the rows with one true or
// false for each. Works on the record in memory, without loading.
std::string PageRecord::panel() const {
    TriesRecord counted;
    for (StoredTry const& t : m_record.tries) counted.add(t.report, t.time, t.stamp);
    std::string out = "{\"heading\":";
    appendString(out, triesHeading(counted));
    out += ",\"rows\":[";
    bool variants = false, names = false;
    std::string hits;
    for (TryEntry const& e : counted.entries()) {
        // The entries are numbered from 1, so the first gets no comma in either list.
        if (e.number > 1) {
            out += ',';
            hits += ',';
        }
        out += '[';
        appendString(out, std::to_string(e.number));
        // Held in a variable because the loop below takes a view of it; a view of a temporary
        // would outlive its text.
        std::string const speed = speedText(e.report.speed);
        for (std::string_view field : {std::string_view(e.report.typed), std::string_view(speed),
                                       outcomeText(e.report.hit), std::string_view(e.time)}) {
            out += ',';
            appendString(out, field);
        }
        out += ',';
        // Variant 0 means none and gives an empty cell, which keeps the later cells in their
        // places.
        appendString(out, e.report.variant != 0 ? std::to_string(e.report.variant) : "");
        for (std::string const* text : {&e.stamp.name, &e.stamp.group}) {
            out += ',';
            appendString(out, *text);
        }
        out += ']';
        names = names || !e.stamp.name.empty() || !e.stamp.group.empty();
        hits += e.report.hit ? "true" : "false";
        variants = variants || e.report.variant != 0;
    }
    out += "],\"hits\":[" + hits + "],\"variants\":" + (variants ? "true" : "false");
    out += std::string(",\"names\":") + (names ? "true" : "false") + ",\"student\":";
    appendString(out, m_record.student);
    out += ",\"class\":";
    appendString(out, m_record.group);
    out += std::string(",\"undo\":") + (canUndoClear() ? "true" : "false");
    out += std::string(",\"unsaved\":") + (m_unsaved ? "true" : "false");
    return out + ",\"refused\":" + std::to_string(m_refused) + "}";
}

// The header and every line get the same `experimentColumns`, or the columns would not match.
// Lines are numbered by place, from 1, and an empty record gives the header alone.
std::string recordCsv(StoredRecord const& record, bool experimentColumns) {
    std::string csv(triesCsvHeader(experimentColumns));
    std::size_t number = 0;
    for (StoredTry const& t : record.tries) csv += csvLine(TryEntry{++number, t.report, t.time, t.stamp}, experimentColumns);
    return csv;
}

}  // namespace pl::web
