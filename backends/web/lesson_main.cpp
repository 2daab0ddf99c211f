// lesson_main.cpp -- the lesson in a web page.
//
// Builds the browser back end, wraps it in the services and runs the program;
// the page's events come in through the entry points below while the program
// waits. When the lesson ends ("ВЫХОД") the page says so and offers to start again.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "classroom/messages.hpp"
#include "classroom/tries_merge.hpp"
#include "platform/platform.hpp"
#include "backends/web/lesson_query.hpp"
#include "backends/web/page_numbers.hpp"
#include "backends/web/page_text.hpp"
#include "backends/web/web_backend.hpp"

namespace {

// The back end and the services live as long as the page.
pl::web::WebBackend* g_backend = nullptr;
bool g_highContrast = false;

// KeyboardEvent.key and .code, written here by the page as NUL-terminated UTF-8.
constexpr std::size_t kKeyTextSize = 64;
char g_keyText[2 * kKeyTextSize] = {};

// clang-format off
EM_JS(void, plLessonEnded, (int status), { lessonPage.bridge.lessonEnded(status); });
EM_JS(int, plQuery, (), { return lessonPage.bridge.offer(lessonPage.bridge.query()); });
EM_JS(void, plShowLesson, (int variant, int neutral, int corrected, int lab, char const* error), {
    lessonPage.bridge.showLesson(variant, neutral !== 0, corrected !== 0, lab !== 0, UTF8ToString(error));
});
// clang-format on

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* pl_web_key_text() { return g_keyText; }
// The page's high-contrast colours on (1) or off (0); asked for before the
// program runs (the student's choice of last time), they are its first colours.
EMSCRIPTEN_KEEPALIVE void pl_web_contrast(int on) {
    g_highContrast = on != 0;
    if (g_backend != nullptr) g_backend->setHighContrast(g_highContrast);
}
EMSCRIPTEN_KEEPALIVE int pl_web_key_text_size() { return static_cast<int>(kKeyTextSize); }

// Flags and answer: kKey* of page_numbers.hpp.
EMSCRIPTEN_KEEPALIVE int pl_web_key(int flags) {
    if (g_backend == nullptr) return 0;
    g_keyText[kKeyTextSize - 1] = '\0';
    g_keyText[2 * kKeyTextSize - 1] = '\0';
    pl::web::BrowserKey key;
    key.key = std::string_view(g_keyText, std::strlen(g_keyText));
    key.code = std::string_view(g_keyText + kKeyTextSize, std::strlen(g_keyText + kKeyTextSize));
    key.shift = (flags & pl::web::kKeyShift) != 0;
    key.ctrl = (flags & pl::web::kKeyCtrl) != 0;
    key.alt = (flags & pl::web::kKeyAlt) != 0;
    key.meta = (flags & pl::web::kKeyMeta) != 0;
    key.altGraph = (flags & pl::web::kKeyAltGraph) != 0;
    key.repeat = (flags & pl::web::kKeyRepeat) != 0;
    pl::web::KeyOutcome const outcome = g_backend->keyDown(key);
    return (outcome.preventDefault ? pl::web::kKeyPreventDefault : 0) |
           (outcome.command != pl::TeacherCommand::none ? pl::web::kKeyTeacher : 0);
}

// The page's buttons: the command's number (see pageNumbers()).
EMSCRIPTEN_KEEPALIVE void pl_web_command(int command) {
    if (g_backend == nullptr || command < 0 || command >= static_cast<int>(pl::kTeacherCommands.size())) return;
    g_backend->command(static_cast<pl::TeacherCommand>(command));
}

// What the page reads at start-up: the numbers it shares with the program,
// as JSON, and colour `index` of the palette as 0xRRGGBB (-1 past the last).
EMSCRIPTEN_KEEPALIVE char const* pl_web_page_numbers() {
    static std::string const numbers = pl::web::pageNumbers();
    return numbers.c_str();
}
EMSCRIPTEN_KEEPALIVE int pl_web_palette(int index) {
    if (index < 0 || index >= static_cast<int>(pl::kPalette.size())) return -1;
    pl::Rgb const c = pl::kPalette[static_cast<std::size_t>(index)];
    return (c.r << 16) | (c.g << 8) | c.b;
}

// A tap on the page, in page pixels, and on an on-screen key (its number).
EMSCRIPTEN_KEEPALIVE void pl_web_tap(int x, int y) {
    if (g_backend != nullptr) g_backend->tapPage(x, y);
}
EMSCRIPTEN_KEEPALIVE void pl_web_screen_key(int key) {
    if (g_backend != nullptr) g_backend->tapScreenKey(key);  // "Ещё попытка" among them
}

EMSCRIPTEN_KEEPALIVE void pl_web_visibility(int hidden) {
    if (g_backend != nullptr) g_backend->visibilityChanged(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE double pl_web_program_ms() {
    return g_backend != nullptr ? pl::toSeconds(g_backend->programTime()) * 1000.0 : 0.0;
}

// The givens of a variant, for the teacher's panel: v0 in m/s, alpha in degrees, H in m.
EMSCRIPTEN_KEEPALIVE int pl_web_shell_speed(int variant) { return pl::variantGivens(variant).shellSpeed; }
EMSCRIPTEN_KEEPALIVE int pl_web_variant_angle(int variant) { return pl::variantGivens(variant).angle; }
EMSCRIPTEN_KEEPALIVE int pl_web_variant_height(int variant) { return pl::variantGivens(variant).height; }

// The record of tries: another tab has stored it; a save to try again; emptied by the page's button.
EMSCRIPTEN_KEEPALIVE void pl_web_record_changed() {
    if (g_backend != nullptr) g_backend->recordChanged();
}
EMSCRIPTEN_KEEPALIVE void pl_web_record_save() {
    if (g_backend != nullptr) g_backend->saveRecord();
}
EMSCRIPTEN_KEEPALIVE void pl_web_record_clear() {
    if (g_backend != nullptr) g_backend->clearRecord();
}
EMSCRIPTEN_KEEPALIVE int pl_web_record_undo() { return g_backend != nullptr && g_backend->undoClear() ? 1 : 0; }
// Records of tries merged into one, for the teacher who gathers a lab's
// downloads: the page writes each record's text into the buffer that
// pl_web_merge_buffer makes, pl_web_merge_add reads it (0 when it is a record,
// else 1 and pl_web_merge_text says why), pl_web_merge_result gives the merged
// CSV and starts afresh.
namespace {
std::string g_mergeText;
std::vector<pl::TriesTable> g_merging;
}  // namespace
EMSCRIPTEN_KEEPALIVE char* pl_web_merge_buffer(int size) {
    g_mergeText.assign(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
    return g_mergeText.data();
}
EMSCRIPTEN_KEEPALIVE int pl_web_merge_add() {
    pl::TriesTable table;
    std::string const reason = pl::parseTriesTable(std::string_view(g_mergeText.c_str()), table);
    if (!reason.empty()) {
        g_mergeText = reason;
        return 1;
    }
    g_merging.push_back(std::move(table));
    return 0;
}
EMSCRIPTEN_KEEPALIVE char const* pl_web_merge_text() { return g_mergeText.c_str(); }
// The student's name and the class, "NAME\nCLASS", written into the same
// buffer: the next tries' names; empty when taken, else why not.
EMSCRIPTEN_KEEPALIVE char const* pl_web_record_name() {
    std::string_view const given(g_mergeText.c_str());
    std::size_t const split = std::min(given.find('\n'), given.size());
    std::string const why = g_backend != nullptr ? g_backend->nameStudent(given.substr(0, split), given.substr(std::min(split + 1, given.size()))) : std::string();
    g_mergeText = why;
    return g_mergeText.c_str();
}
EMSCRIPTEN_KEEPALIVE char const* pl_web_merge_result() {
    g_mergeText = pl::writeTriesTable(pl::mergeTriesTables(g_merging));
    g_merging.clear();
    return g_mergeText.c_str();
}

// The record in the spreadsheet form (a byte-order mark, ';', decimal commas,
// the typed characters as text), for a Russian spreadsheet's double-click.
EMSCRIPTEN_KEEPALIVE char const* pl_web_tries_sheet() {
    static std::string sheet;
    pl::TriesTable table;
    std::string const plain = g_backend != nullptr ? g_backend->recordCsv() : std::string();
    sheet = pl::parseTriesTable(plain, table).empty() ? pl::writeTriesTable(pl::inSpreadsheetForm(std::move(table))) : plain;
    return sheet.c_str();
}

// The record's CSV and the badge's words, UTF-8, valid until the next call.
EMSCRIPTEN_KEEPALIVE char const* pl_web_tries_csv() {
    static std::string csv;
    csv = g_backend != nullptr ? g_backend->recordCsv() : std::string();
    return csv.c_str();
}
EMSCRIPTEN_KEEPALIVE char const* pl_web_badge(int paused, int paceShift, int muted, int noDevice, int soundWaiting) {
    static std::string words;
    pl::TeacherState state;
    state.paused = paused != 0;
    state.paceShift = paceShift;
    state.muted = muted != 0;
    state.noDevice = noDevice != 0;
    state.soundWaiting = soundWaiting != 0;
    words = g_backend != nullptr ? g_backend->badge(state) : std::string();
    return words.c_str();
}

// Where the on-screen keys stand in a room of the stage, CSS px (see WebBackend::keyLayout),
// valid until the next call.
EMSCRIPTEN_KEEPALIVE char const* pl_web_key_layout(int x, int y, int width, int height, int extra) {
    static std::string boxes;
    boxes = g_backend != nullptr ? g_backend->keyLayout(pl::KeysRoom{x, y, width, height}, extra) : std::string("[]");
    return boxes.c_str();
}

EMSCRIPTEN_KEEPALIVE int pl_web_settled() { return g_backend != nullptr && g_backend->settled() ? 1 : 0; }

}  // extern "C"

int main() {
    pl::useLanguage(pl::userLanguage());  // the page is Russian, and so are its messages
    // The version of the lesson the address asks for; a bad value is shown in
    // the page, and the lesson as written runs.
    std::string const address = pl::web::takeOffered(plQuery());
    pl::web::LessonQuery const query = pl::web::lessonFromQuery(address);
    plShowLesson(query.settings.variant, query.settings.story == pl::Story::neutral ? 1 : 0,
                 query.settings.formulas == pl::Formulas::corrected ? 1 : 0, query.settings.experiment ? 1 : 0,
                 query.error.c_str());
    // Far too large for the stack, and needed for as long as the page is open.
    auto* backend = new pl::web::WebBackend();
    auto* platform = new pl::Platform(*backend, query.settings);
    backend->setVariant(query.settings.variant);
    backend->setExperimentColumns(query.settings.experiment);
    backend->attach(platform->machine());
    if (g_highContrast) backend->setHighContrast(true);
    g_backend = backend;
    int const status = pl::runProgram(*platform);
    backend->finish();
    plLessonEnded(status);
    return status;
}
