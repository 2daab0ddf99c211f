// page_numbers.cpp -- the numbers the page and the program share, as JSON.
#include "backends/web/page_numbers.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "classroom/key_layout.hpp"
#include "classroom/tap_rule.hpp"
#include "classroom/teacher_command.hpp"
#include "platform/wait_hint.hpp"

namespace pl::web {

namespace {

// The page's names of the waits, in the order of their numbers.
constexpr std::array<std::pair<std::string_view, WaitKind>, 6> kWaitNames{{
    {"busy", WaitKind::busy},
    {"title", WaitKind::title},
    {"menu", WaitKind::menu},
    {"speedEntry", WaitKind::speedEntry},
    {"screenEnd", WaitKind::screenEnd},
    {"experiment", WaitKind::experiment},
}};

// Names are the program's own words: letters, digits, "." and "-", nothing to escape.
class JsonObject {
public:
    // field() returns m_fields itself, so the value lands directly behind the colon just written.
    void add(std::string_view name, int value) { field(name) += std::to_string(value); }
    // Copies the inner object's text as it is now; whatever is added to `value` afterwards does
    // not reach this one.
    void add(std::string_view name, JsonObject const& value) { field(name) += value.text(); }
    std::string text() const { return "{" + m_fields + "}"; }

private:
    // Writes the comma, the quoted name and the colon, and leaves the value to the caller: adding
    // a = 1 and b = 2 leaves "a":1,"b":2 in m_fields, and text() puts the braces round it. The
    // comma depends on m_fields being empty before the first field.
    std::string& field(std::string_view name) {
        if (!m_fields.empty()) m_fields += ',';
        m_fields += '"';
        m_fields += name;
        m_fields += "\":";
        return m_fields;
    }
    std::string m_fields;
};

}  // namespace

// Each group is filled before it is added to `all`, because add() takes a copy of its text.
std::string pageNumbers() {
    JsonObject waits;
    for (auto const& [name, kind] : kWaitNames) waits.add(name, static_cast<int>(kind));
    JsonObject keys;
    // Counts through the keys by number, so the ScreenKey values have to run from 0 to
    // kScreenKeyCount - 1 without gaps.
    for (int key = 0; key < kScreenKeyCount; ++key) keys.add(screenKeyName(static_cast<ScreenKey>(key)), key);
    JsonObject commands;
    for (TeacherCommandInfo const& info : kTeacherCommands)
        if (!info.name.empty()) commands.add(info.name, static_cast<int>(info.command));
    JsonObject flags;
    flags.add("shift", kKeyShift);
    flags.add("ctrl", kKeyCtrl);
    flags.add("alt", kKeyAlt);
    flags.add("meta", kKeyMeta);
    flags.add("altGraph", kKeyAltGraph);
    flags.add("repeat", kKeyRepeat);
    JsonObject outcome;
    outcome.add("preventDefault", kKeyPreventDefault);
    outcome.add("teacher", kKeyTeacher);
    JsonObject all;
    all.add("waitKinds", waits);
    all.add("screenKeys", keys);
    all.add("nextTryKey", static_cast<int>(ScreenKey::nextTry));
    // Counted from the keys a speed entry really offers, so the number follows a change of the
    // pad.
    all.add("padKeys", static_cast<int>(screenKeysFor(WaitHint::speedEntry(0)).size()));
    JsonObject sizes;
    sizes.add("least", kScreenKeyLeast);
    sizes.add("gap", kScreenKeyGap);
    sizes.add("margin", kScreenKeyMargin);
    all.add("keySizes", sizes);
    all.add("commands", commands);
    all.add("keyFlags", flags);
    all.add("keyOutcome", outcome);
    return all.text();
}

}  // namespace pl::web
