// replay.cpp -- the replay tool's arguments, run and outputs.
#include "tools/replay/replay.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "platform/platform.hpp"
#include "classroom/lesson_choice.hpp"
#include "classroom/classroom.hpp"
#include "classroom/messages.hpp"
#include "backends/headless/headless_backend.hpp"
#include "backends/common/presentation.hpp"
#include "platform/printable.hpp"
#include "backends/common/square_wave.hpp"
#include "tools/output/output_file.hpp"
#include "tools/replay/files.hpp"
#include "tools/replay/contact_sheet.hpp"
#include "tools/replay/gif_recorder.hpp"
#include "tools/replay/merge_tries.hpp"
#include "tools/replay/worksheet.hpp"
#include "simulation/explanation.hpp"

namespace pl {

namespace {

// The longest key script read from a file: 32 million one-letter keys.
constexpr std::size_t kLongestScript = 64u << 20;
// The most snapshots a run takes: with the eight other outputs, every file of
// a run waits in a temporary file until the run has succeeded.
constexpr std::size_t kMostSnapshots = kMostTemporaryFiles - 8;

// A file name from the command line (UTF-8) as the file system's path: the
// same bytes where paths are bytes, the same characters where they are UTF-16.
std::filesystem::path filePath(std::string const& name) {
    // On Windows a path made from a plain std::string would be decoded by the system's code page,
    // and a Cyrillic name could come out wrong; the u8string marks the bytes as UTF-8.
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) return name;
    else return std::u8string(name.begin(), name.end());
}

// Joins the help from translated blocks. The worksheet options appear only in a build that can
// write them, and the key names come from keyNames(), so that list needs no upkeep here.
std::string helpText() {
    std::string text(tr(
        "usage: projectile-replay [OPTION]...\n"
        "Plays the projectile lesson without a window from a key script and writes its\n"
        "pictures, animation and sound. Time is the lesson's own program time, so every\n"
        "run of the same script gives the same files, byte for byte.\n"
        "\n"
        "Options (each at most once):\n"
        "  --keys SCRIPT       the keys to type, as tokens separated by blanks\n"
        "  --keys-file FILE    the script from FILE (- for standard input); line breaks are blanks\n"
        "  --type-ahead        type the keys ahead of the lesson (no snapshots then)\n"
        "  --snap-dir DIR      the folder for @NAME snapshots (made when missing; default .)\n"
        "  --png FILE          the last page as a PNG\n"
        "  --gif FILE          the run as an animated GIF, as the window shows it\n"
        "  --wav FILE          the speaker's sound: 48 kHz, mono, 16-bit PCM\n"
        "  --tones FILE        the tones: start and duration in ms, frequency in Hz (0: silence)\n"
        "  --hold SECONDS      the GIF's last frame lasts at least SECONDS (default 3; 0: as recorded)\n"
        "  --loop N            the GIF plays N times (default 0: for ever; 1: once)\n"
        "  --text FILE         the page's text as it reads, line by line in UTF-8: each\n"
        "                      snapshot's under a line [@NAME], then the last page's (under\n"
        "                      [end] when there are snapshots)\n"
        "  --tries FILE        the record of tries as CSV: number, typed, speed, outcome and\n"
        "                      the program time of the outcome\n"
        "  --sheet FILE        the snapshots on one PNG, each with its name and time (then\n"
        "                      written as files only with --snap-dir)\n"));
    // A build without cairo (the Windows one) does not offer what it cannot write.
    if (worksheetsBuiltIn())
        text += tr(
            "  --worksheet FILE    an A4 worksheet as PDF: the statement, the givens, a table for\n"
            "                      the class's tries, room for the solution; the model and the\n"
            "                      answer on a second page for the teacher\n");
    if (worksheetsBuiltIn())
        text += tr(
            "  --student-sheet FILE  the worksheet's student page alone, without the answer\n"
            "  --answer-key FILE   the answers of the lesson and of all 16 variants on one page\n"
            "  --class-set FILE    a student page for each of the 16 variants, each with a QR\n"
            "                      code of its variant's address, a page for 30 of the class's\n"
            "                      tries and the answer key\n"
            "  --page-address URL  the page's address as the class's tablets open it, for the\n"
            "                      class set's QR codes (default: projectile-lesson.html)\n");
    text += tr(
        "  --test-mode         a test: the menu offers only the two statements and \"ВЫХОД\"\n"
        "                      until the script's token end-test, with which the teacher\n"
        "                      ends the test when the lesson next waits for a key\n");
    text += tr(
        "  --scale N           PNG and GIF enlarged N times (1 to 8), still 16-colour indexed\n"
        "  --palette NAME      normal (the default); print: on white paper, for printing;\n"
        "                      contrast: the high-contrast colours of the window's --contrast\n"
        "  --variant N         the lesson's numbers of variant N (1 to 16): the shell's speed,\n"
        "                      angle and height, with their answer, hit band and demonstration\n"
        "  --story NAME        lesson (the default) or neutral: the problem without the hijacker\n"
        "  --model NAME        lesson (the default) or corrected: v = S/t, v0 squared\n"
        "  --lab               the menu's sixth item, the experiment \"ОПЫТ\": the student's own\n"
        "                      speeds, angle and height, flown to scale\n"
        "  --help, -h          this help\n"
        "\n"
        "Script tokens:\n"
        "  keys (any case):    ");
    // Wraps the key names by hand. `line` holds the row being filled, and the 22 blanks after a
    // break line the next row up with the first name.
    std::string line;
    for (std::string const& name : keyNames()) {
        // The blank between two names is not counted: a row of 50 bytes and a name of 6 pass the
        // test and make a row of 57, which with the indent of 22 ends at column 79.
        if (line.size() + name.size() > 56) {
            text += line + "\n                      ";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + name;
    }
    // The loop writes a row only when the next name overflows it, so the last row is still waiting
    // here.
    text += line + "\n";
    text += tr("  any single printable character, as itself (2 . a)\n"
            "  @NAME               save the page as DIR/NAME.png when the lesson next waits for a key\n"
            "  @NAME+SECONDS       save it SECONDS of program time after the previous key was taken\n"
            "  tap:X,Y             a tap on the page at pixel X (0-639), Y (0-479), as a finger\n"
            "                      or the mouse gives it: the keys it means at the lesson's wait\n"
            "  tap:KEY             a tap on an on-screen key: next (on the title), up, down,\n"
            "                      choose (the menu), menu (at a screen's end), 0-9 . enter\n"
            "                      (the speed pad)\n"
            "  name:NAME           the student's name in the record of the tries that follow\n"
            "                      (an underscore for each space: name:Пётр_Иванов)\n"
            "  class:LABEL         the class in the record of the tries that follow (class:9А)\n"
            "  record, stop        start and stop the GIF's recording when the lesson next waits\n"
            "                      for a key (record+SECONDS, stop+SECONDS: that long after the\n"
            "                      previous key); without them the whole run is recorded. A\n"
            "                      recording that starts at a wait begins with the screen the\n"
            "                      next key opens, at its first complete frame\n"
            "Each key is typed when the lesson next waits for one. The run ends when the script\n"
            "is used up and the lesson waits for a key, or when the lesson ends. It then writes\n"
            "the files asked for and prints how the run ended and each file it wrote.\n"
            "Exit status: 0 when all went well; 2 for bad arguments, a file that cannot be\n"
            "written or a snapshot the run never reached, with one line on standard error.\n");
    text += tr("\n"
               "       projectile-replay --merge-tries [--for-spreadsheet | --for-tools] OUT IN...\n"
               "Merges records of tries (the window's logs, the page's downloads, the files of\n"
               "--tries; plain CSV or the spreadsheet form) into OUT, which may be one of the\n"
               "INs: every try once, sorted by date and time, every column kept. Exit status 0,\n"
               "or 2 with one line naming the file that is no record; nothing is written then.\n"
               "--for-spreadsheet writes OUT in the form a Russian spreadsheet opens by a\n"
               "double-click (a byte-order mark, ';', decimal commas, the typed characters as\n"
               "text); --for-tools in plain CSV; without either, in the first record's form.\n");
    return text;
}

// The options as they were typed. An empty optional means the option was not given, which is not
// the same as an empty value; numbers and names are converted later by parseScale, parseHold,
// parsePlays, parseColours and parseSettings.
struct Options {
    std::optional<std::string> keys, keysFile, snapDir, png, gif, wav, tones, tries, scale, palette, hold, loop, worksheet, sheet, text;
    std::optional<std::string> studentSheet, answerKey, classSet, pageAddress;
    std::optional<std::string> variant, story, model;
    bool typeAhead = false;
    bool lab = false;
    bool testMode = false;
};

// Sorts the arguments into Options and checks the rules between options, but not the form of
// numbers. Each refusal is a std::invalid_argument, which replayMain prints as one line before it
// returns 2.
Options parseArguments(std::vector<std::string> const& args) {
    Options o;
    std::set<std::string> given;
    // The pointers lead into the local `o`, so a value is stored straight in its field. A new
    // option with a value needs a field in Options and an entry here; a new flag goes into the
    // test and the choice below instead.
    std::map<std::string, std::optional<std::string>*> const valued = {
        {"--keys", &o.keys}, {"--keys-file", &o.keysFile}, {"--snap-dir", &o.snapDir}, {"--png", &o.png},
        {"--gif", &o.gif},   {"--wav", &o.wav},            {"--tones", &o.tones},      {"--scale", &o.scale},
        {"--palette", &o.palette}, {"--tries", &o.tries},   {"--variant", &o.variant},  {"--story", &o.story},
        {"--model", &o.model},     {"--hold", &o.hold},     {"--loop", &o.loop},       {"--worksheet", &o.worksheet},
        {"--sheet", &o.sheet},     {"--text", &o.text},     {"--student-sheet", &o.studentSheet},
        {"--answer-key", &o.answerKey}, {"--class-set", &o.classSet}, {"--page-address", &o.pageAddress},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string const& a = args[i];
        auto const option = valued.find(a);
        bool const flag = a == "--type-ahead" || a == "--lab" || a == "--test-mode";
        if (option == valued.end() && !flag)
            throw std::invalid_argument(fill(tr("unknown argument '{}'"), {printableCut(a)}));
        // insert() reports whether the name was new, so flags and options with values are both
        // caught on their second use, even when the two values are the same.
        if (!given.insert(a).second) throw std::invalid_argument(fill(tr("{} is given twice"), {a}));
        if (flag) {
            (a == "--lab" ? o.lab : a == "--test-mode" ? o.testMode : o.typeAhead) = true;
            continue;
        }
        // The next argument is the value whatever it looks like: `--png --lab` asks for a picture
        // in a file called --lab and does not turn the experiment on.
        if (i + 1 >= args.size()) throw std::invalid_argument(fill(tr("{} needs a value"), {a}));
        *option->second = args[++i];
    }
    // Either option alone gives the script. With neither, replayMain runs an empty script, so only
    // the two together are refused.
    if (o.keys && o.keysFile) throw std::invalid_argument(fill(tr("{} and {} cannot both be given"), {"--keys", "--keys-file"}));
    // replayMain looks at the last character of this name to decide on a separator, and back() on
    // an empty string is undefined, so the empty name has to stop here.
    if (o.snapDir && o.snapDir->empty()) throw std::invalid_argument(fill(tr("{} needs a folder's name"), {"--snap-dir"}));
    for (auto const& [name, given] : {std::pair{"--worksheet", &o.worksheet}, std::pair{"--student-sheet", &o.studentSheet},
                                      std::pair{"--answer-key", &o.answerKey}, std::pair{"--class-set", &o.classSet}})
        if (*given && !worksheetsBuiltIn())
            throw std::invalid_argument(std::string(name) + ": " + std::string(tr("this projectile-replay was built without cairo, so it writes no worksheets")));
    // The address is used only for the class set's QR codes, so on its own it would be silently
    // without effect.
    if (o.pageAddress && !o.classSet) throw std::invalid_argument(fill(tr("{} is for {}, which is not given"), {"--page-address", "--class-set"}));
    if (o.pageAddress && (o.pageAddress->empty() || o.pageAddress->size() > 1000 ||
                          o.pageAddress->find_first_of(" \t\r\n") != std::string::npos))
        throw std::invalid_argument(fill(tr("{} takes an address without blanks, at most 1000 characters long"), {"--page-address"}));
    // Both settings shape only the GIF. Their values are not looked at here; parseHold and
    // parsePlays do that afterwards.
    for (auto const& [name, given] : {std::pair{"--hold", &o.hold}, std::pair{"--loop", &o.loop}})
        if (*given && !o.gif) throw std::invalid_argument(fill(tr("{} is for {}, which is not given"), {name, "--gif"}));
    return o;
}

// Takes exactly one character from '1' to '8', so "0", "9", "02" and "+2" are all refused and no
// general number parser is needed. '3' - '0' gives 3.
int parseScale(std::optional<std::string> const& text) {
    if (!text) return 1;
    if (text->size() == 1 && (*text)[0] >= '1' && (*text)[0] <= '8') return (*text)[0] - '0';
    throw std::invalid_argument(fill(tr("{} takes {}, not '{}'"), {"--scale", tr("a whole number from 1 to 8"), printableCut(*text)}));
}

// Leaving the option out and writing "normal" mean the same. The names are compared exactly, so
// "Print" is refused.
Colours parseColours(std::optional<std::string> const& text) {
    if (!text || *text == "normal") return Colours::screen;
    if (*text == "print") return Colours::print;
    if (*text == "contrast") return Colours::contrast;
    throw std::invalid_argument(fill(tr("{} is normal, print or contrast, not '{}'"), {"--palette", printableCut(*text)}));
}

// Starts from the default settings and changes only what was given. chooseSetting writes into
// `settings` and returns the text of an error, empty when the value was taken; the first error
// ends the parse. The two flags are copied as they are.
LessonSettings parseSettings(Options const& o) {
    LessonSettings settings;
    // `value` points to an optional, so *value asks whether the option was given and **value is
    // its text.
    for (auto const& [name, value] : {std::pair{"variant", &o.variant}, {"story", &o.story}, {"model", &o.model}}) {
        if (!*value) continue;
        std::string const error = chooseSetting(settings, name, **value, "--" + std::string(name));
        if (!error.empty()) throw std::invalid_argument(error);
    }
    settings.experiment = o.lab;
    settings.testMode = o.testMode;
    return settings;
}

// Whole seconds with up to two decimals, from 0 to 600, in hundredths.
long long parseHold(std::optional<std::string> const& text) {
    // The default length comes from AnimationStyle itself, so it is not repeated here.
    AnimationStyle const defaults;
    if (!text) return defaults.hold;
    std::string const& t = *text;
    std::size_t const point = t.find('.');
    // Without a point substr(0, npos) is the whole text and the fraction stays empty. "2.5" splits
    // into "2" and "5".
    std::string const whole = t.substr(0, point), fraction = point == std::string::npos ? "" : t.substr(point + 1);
    // Allows digits and at most one point. When there is no point, point + 1 wraps round to 0 and
    // the second search covers the whole text, which is then known to hold none.
    bool const digits = t.find_first_not_of("0123456789.") == std::string::npos && t.find('.', point + 1) == std::string::npos;
    // Both sides of a point must have digits, so ".5" and "2." are refused. Three digits at most
    // before the point also keep std::stoll far from overflow.
    if (digits && !whole.empty() && whole.size() <= 3 && (point == std::string::npos || (!fraction.empty() && fraction.size() <= 2))) {
        // One decimal counts tenths and two count hundredths: "2.5" gives 200 + 5 * 10 = 250,
        // while "2.05" gives 200 + 5 = 205.
        long long const hundredths = std::stoll(whole) * 100 + (fraction.empty() ? 0 : std::stoll(fraction) * (fraction.size() == 1 ? 10 : 1));
        // "600" and "600.00" give 60000 and pass; "600.01" gives 60001 and falls through to the
        // error below.
        if (hundredths <= 60000) return hundredths;
    }
    throw std::invalid_argument(fill(tr("{} takes {}, not '{}'"), {"--hold", tr("seconds from 0 to 600, to 1/100 s (as 2.5)"), printableCut(t)}));
}

int parsePlays(std::optional<std::string> const& text) {
    // As in parseHold, the default is read from AnimationStyle.
    if (!text) return AnimationStyle{}.plays;
    std::string const& t = *text;
    // The order of the tests matters: only digits, and no more than five of them, reach std::stoi,
    // so it can neither throw nor overflow. The largest value it sees is 99999, which the last
    // test refuses.
    if (!t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos && std::stoi(t) <= 65536)
        return std::stoi(t);
    throw std::invalid_argument(
        fill(tr("{} takes {}, not '{}'"), {"--loop", tr("how many times the GIF plays, 0 (for ever) to 65536"), printableCut(t)}));
}

// Reads the whole script from a file or, for "-", from the standard input, and returns its bytes
// unchanged; parseKeyScript deals with line breaks. Failures are thrown as std::invalid_argument
// with the file's name in the message.
std::string readScript(std::string const& path) {
    std::istream* in = &std::cin;
    std::ifstream file;
    // `in` starts at std::cin and is turned to the file only after it has opened, so the reading
    // below is the same for both.
    if (path != "-") {
        file.open(filePath(path), std::ios::binary);
        if (!file) throw std::invalid_argument(fill(tr("cannot read {}: {}"), {printable(path), systemReason(errno)}));
        in = &file;
    }
    std::string script;
    // Reserving the file's size avoids copying a long script again and again as it grows. Only a
    // regular file has a size to go by. If file_size fails it returns the largest value, which
    // min() cuts to one byte over the limit.
    if (std::error_code error; path != "-" && std::filesystem::is_regular_file(path, error))
        script.reserve(std::min<std::uintmax_t>(std::filesystem::file_size(path, error), kLongestScript + 1));
    char buffer[1 << 16];
    // A short last piece makes read() fail but leaves its length in gcount(), so it is appended
    // before the loop ends. The limit is tested after each piece, which also stops an endless
    // pipe.
    while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
        script.append(buffer, static_cast<std::size_t>(in->gcount()));
        if (script.size() > kLongestScript)
            throw std::invalid_argument(fill(tr("the script in {} is longer than 64 MiB"), {printable(path)}));
    }
    // badbit is set by a read error and not by the end of the input, so a script cut short is
    // refused and never run in part.
    if (in->bad()) throw std::invalid_argument(fill(tr("cannot read {}"), {printable(path)}));
    return script;
}

// Checks what the tokens ask for against the options.
void checkScript(KeyScript const& script, Options const& o) {
    // A first pass only counts the snapshots, so that too many are refused before the second pass
    // looks at each token.
    std::size_t snapshots = 0;
    for (std::size_t i = 0; i < script.size(); ++i)
        if (!script.isTyped(i) && std::holds_alternative<SnapshotToken>(script[i])) ++snapshots;
    // Each snapshot's file waits, finished, until the run has succeeded.
    if (snapshots > kMostSnapshots)
        throw std::invalid_argument(fill(tr("the script takes {} snapshots; at most {}"),
                                         {std::to_string(snapshots), std::to_string(kMostSnapshots)}));
    // A sheet has a smaller purpose-made limit of its own, checked here so that the sheet's vector
    // in replayMain never outgrows what it reserves.
    if (o.sheet && snapshots > kSheetMostPictures)
        throw std::invalid_argument(fill(tr("{} lays out at most {} snapshots; the script takes {}"),
                                         {"--sheet", std::to_string(kSheetMostPictures), std::to_string(snapshots)}));
    // A snapshot's name is also its file's name, so a second use would overwrite the first
    // picture.
    std::set<std::string> names;
    // Has no value until the first recording token, because that token itself tells whether the
    // run was being recorded before it.
    std::optional<bool> recording;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script.isTyped(i)) continue;
        ScriptToken const token = script[i];
        // Handled before the test for --type-ahead, so end-test may be used together with it; the
        // other tokens that are not typed may not.
        if (std::holds_alternative<EndTestToken>(token)) {
            if (!o.testMode) throw std::invalid_argument(fill(tr("'{}' ends the test of {}, which is not given"), {"end-test", "--test-mode"}));
            continue;
        }
        if (o.typeAhead) throw std::invalid_argument(fill(tr("snapshots, recording and name tokens cannot be used with {}"), {"--type-ahead"}));
        if (std::holds_alternative<NameToken>(token)) continue;
        if (auto const* s = std::get_if<SnapshotToken>(&token)) {
            if (!names.insert(s->name).second)
                throw std::invalid_argument(fill(tr("snapshot @{} is taken twice (one file each)"), {printableCut(s->name)}));
            continue;
        }
        // Only recording tokens may be left at this point, since std::get throws on any other
        // kind. A new kind of token that is not typed needs its own branch above.
        bool const start = std::get<RecordToken>(token).start;
        if (!o.gif) throw std::invalid_argument(fill(tr("'{}' records for {}, which is not given"), {spellToken(token), "--gif"}));
        // A first `stop` means recording was on from the start, a first `record` that it was off,
        // so the first token always fits. After that they must alternate: `record record` sets
        // true and then meets true again, which is an error.
        if (!recording) recording = !start;
        if (*recording == start)
            throw std::invalid_argument(fill(start ? tr("'{}' while recording") : tr("'{}' while not recording"), {spellToken(token)}));
        recording = start;
    }
}

// Whether the GIF records from the start: unless the script's first recording token starts it.
bool recordsFromStart(KeyScript const& script) {
    // Only the first recording token decides, by the same reading as in checkScript: `stop` first
    // gives true, `record` first gives false, and a script with neither is recorded whole.
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script.isTyped(i)) continue;
        ScriptToken const token = script[i];
        if (auto const* r = std::get_if<RecordToken>(&token)) return !r->start;
    }
    return true;
}

// Lets several outputs hear the one tone listener a machine takes. It passes each tone on in the
// order the listeners were added and does not own them, so they must live as long as tones can
// arrive.
class ToneFanOut : public ToneListener {
public:
    void add(ToneListener* listener) { m_listeners.push_back(listener); }
    void toneQueued(ToneItem const& item) override {
        for (ToneListener* listener : m_listeners) listener->toneQueued(item);
    }
    // Lets replayMain leave the machine without a listener when no output wants the sound.
    bool empty() const { return m_listeners.empty(); }

private:
    std::vector<ToneListener*> m_listeners;
};

// Program time as a clock from the start of the run: "0:01:05.250", the time
// the replay's tries are stamped with.
std::string programClock(ProgramTime t) {
    // Rounds to the nearest millisecond before the time is split, so a carry runs through all the
    // fields: 59.9996 s becomes 60000 ms and prints as 0:01:00.000, not as 60 seconds. For 65250
    // ms the parts are 0 hours, 1 minute, 65 % 60 = 5 seconds and 250 ms. Hours are not wrapped.
    ProgramTime const ms = (t * 1000 + kTimeUnitsPerSecond / 2) / kTimeUnitsPerSecond;
    char text[48];
    std::snprintf(text, sizeof text, "%llu:%02u:%02u.%03u", static_cast<unsigned long long>(ms / 3'600'000),
                  static_cast<unsigned>(ms / 60'000 % 60), static_cast<unsigned>(ms / 1000 % 60),
                  static_cast<unsigned>(ms % 1000));
    return text;
}

// A try's result line: its speed and outcome, then the flight in metres
// (where the shell climbed to the plane's height, where the plane was) and,
// for a miss, the typical mistakes its speed reads as.
std::string tryLine(TryEntry const& entry) {
    // The record keeps a try's speed and variant, not its flight, so the flight is worked out
    // again here from those two.
    TryReport const& report = entry.report;
    // The numbers come from the variant stored with the try; the other settings keep their
    // defaults in this temporary.
    ShotNumbers const numbers = shotNumbers(LessonSettings{.variant = report.variant});
    FlightInMetres const flight = flightInMetres(numbers, report.speed);
    char text[256];
    std::snprintf(text, sizeof text, "try %zu: %s m/s, %s; ", entry.number, speedText(report.speed).c_str(),
                  report.hit ? "hit" : "miss");
    std::string line = text;
    ShellState const& shell = flight.meeting.shell;
    // The position of the plane and the speed needed mean something only if the shell reached the
    // plane's height. Otherwise the line tells how high it came and when.
    if (flight.meeting.reached) {
        // The sign tells the side and the text shows the size: -3.2 prints as "3.2 m ahead", 3.2
        // as "3.2 m behind".
        double const behind = flight.plane.behind;
        std::snprintf(text, sizeof text,
                      "the shell at %d m after %.3f s, %.1f m from the cannon; the plane at %.1f m, %.1f m %s; "
                      "%s m/s needed",
                      numbers.height, shell.time, shell.x, flight.plane.position, std::fabs(behind),
                      behind < 0 ? "ahead" : "behind", speedText(static_cast<float>(shell.vx)).c_str());
    } else {
        std::snprintf(text, sizeof text, "the shell never climbs to %d m: at most %.1f m after %.3f s",
                      numbers.height, shell.y, shell.time);
    }
    line += text;
    // The flight may name mistakes whatever the outcome, so a hit is kept out here explicitly.
    if (!report.hit && !flight.mistakes.empty()) {
        line += "; mistake: ";
        for (std::size_t i = 0; i < flight.mistakes.size(); ++i)
            line += (i == 0 ? "" : ", ") + mistakeLabel(flight.mistakes[i].kind, numbers);
    }
    return line;
}

// replayMain passes the setting of --lab as the last argument, so the experiment's columns appear
// only in a run that offers the experiment.
void writeTries(OutputFile& file, Classroom const& classroom, bool experimentColumns) {
    file.write(classroom.csv(experimentColumns));
}

}  // namespace

// Works in stages: the arguments and script are parsed, the outputs checked, the lesson run, every
// output finished in a temporary file, and only then are the files put in place and the result
// printed. Returns 0 on success, 2 for anything the user can be told in a line, and 1 when memory
// runs out.
int replayMain(std::vector<std::string> const& args, std::ostream& out, std::ostream& err) {
    // Merging records is a task of its own: every argument after it is a file.
    if (!args.empty() && args.front() == "--merge-tries")
        return mergeTriesMain(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    // Looked for before anything is parsed, so help is given even beside wrong arguments, and also
    // when -h stands where an option's value would.
    for (std::string const& a : args)
        if (a == "--help" || a == "-h") {
            out << helpText() << std::flush;
            // The flush above brings a failed write to light, so help that could not be printed
            // does not end with 0.
            return out ? 0 : 2;
        }
    // These are declared outside the try block because the run and the result lines below still
    // need them.
    Options options;
    KeyScript script;
    PictureStyle style;
    AnimationStyle animation;
    LessonSettings settings;
    // Everything that can be refused from the arguments and the script alone is refused here,
    // before a folder is made or an output opened.
    try {
        options = parseArguments(args);
        style.scale = parseScale(options.scale);
        style.colours = parseColours(options.palette);
        animation.hold = parseHold(options.hold);
        animation.plays = parsePlays(options.loop);
        settings = parseSettings(options);
        // The note names the settings that differ from the lesson's own; with the default settings
        // the style is left as it was.
        if (!settings.isDefault()) style.note = "projectile-lesson: " + describeSettings(settings);
        script = parseKeyScript(options.keysFile ? readScript(*options.keysFile) : options.keys.value_or(""));
        // The options must already be parsed, since the tokens are judged against --gif, --sheet,
        // --test-mode and --type-ahead.
        checkScript(script, options);
    } catch (std::bad_alloc const&) {
        // std::bad_alloc is itself a std::exception, so its handler has to come first to keep
        // status 1 apart from the 2 for bad arguments.
        err << "projectile-replay: " << tr("out of memory") << "\n";
        return 1;
    } catch (std::exception const& e) {
        err << "projectile-replay: " << fill(tr("{} (see --help)"), {e.what()}) << "\n";
        return 2;
    }

    // Every output is finished in its temporary file before any is put in
    // place, so a run that fails anywhere replaces nothing.
    std::vector<std::string> written;   // the files put in place (or written through)
    // One entry is enough to keep the files from being put in place and to make the status 2.
    // Several may gather, since the outputs are finished independently of each other.
    std::vector<std::string> failures;  // one line each
    // `end`, the tries and the status are kept out here because the platform and the classroom
    // they come from are gone when the result lines are printed.
    ProgramTime end = 0;
    std::vector<TryEntry> triedEntries;  // the tries of the run, for the result lines
    bool ended = false;
    bool resultsToErr = false;  // an output goes to the standard output
    int status = 0;
    try {
        // Every output is checked before the run, so that a long run is not
        // lost to a file that could never be written.
        // Snapshots are named in the folder with the system's own separator
        // (a backslash on Windows), unless the folder's name ends in one.
        char const separator = static_cast<char>(std::filesystem::path::preferred_separator);
        // Without --snap-dir the names stay bare and the files go to the current folder. "out"
        // becomes "out/" on Linux, while "out/" is kept as it is. parseArguments has refused an
        // empty name, so back() is valid.
        std::string const dir = !options.snapDir                                                     ? std::string()
                                : options.snapDir->back() == '/' || options.snapDir->back() == separator ? *options.snapDir
                                                                                                     : *options.snapDir + separator;
        std::vector<std::pair<std::string, std::string>> outputs;  // what, path
        // With --sheet the snapshots are laid out on it, and saved as files only into --snap-dir.
        bool const snapshotFiles = !options.sheet || options.snapDir;
        // Builds the same path as the snapshot handler below does; if one changes the other must
        // too, or the file checked here is not the one written.
        for (std::size_t i = 0; snapshotFiles && i < script.size(); ++i) {
            if (script.isTyped(i)) continue;
            ScriptToken const token = script[i];
            if (auto const* s = std::get_if<SnapshotToken>(&token)) outputs.emplace_back("@" + s->name, dir + s->name + ".png");
        }
        // The folder is made only when snapshot files will go into it, and before checkOutput sees
        // their paths.
        if (!outputs.empty() && options.snapDir) {
            std::error_code error;
            std::filesystem::create_directories(filePath(*options.snapDir), error);
            if (error) throw OutputError(fill(tr("cannot make the folder {}: {}"), {printable(*options.snapDir), systemReason(error)}));
        }
        // The order of these lines decides which option is named first when two outputs clash.
        if (options.png) outputs.emplace_back("--png", *options.png);
        if (options.gif) outputs.emplace_back("--gif", *options.gif);
        if (options.wav) outputs.emplace_back("--wav", *options.wav);
        if (options.tones) outputs.emplace_back("--tones", *options.tones);
        if (options.tries) outputs.emplace_back("--tries", *options.tries);
        if (options.text) outputs.emplace_back("--text", *options.text);
        if (options.worksheet) outputs.emplace_back("--worksheet", *options.worksheet);
        if (options.studentSheet) outputs.emplace_back("--student-sheet", *options.studentSheet);
        if (options.answerKey) outputs.emplace_back("--answer-key", *options.answerKey);
        if (options.classSet) outputs.emplace_back("--class-set", *options.classSet);
        if (options.sheet) outputs.emplace_back("--sheet", *options.sheet);
        std::map<std::string, std::string> owners;    // identity -> what
        std::map<std::string, std::string> replaced;  // the inode a name holds now -> what
        // A worksheet without its letters would print boxes: refused before the run.
        for (auto const* sheetPath : {&options.worksheet, &options.studentSheet, &options.answerKey, &options.classSet})
            if (*sheetPath)
                if (std::string const missing = worksheetFontMissing(); !missing.empty())
                    throw OutputError(fill(tr("cannot write the worksheet {}: {}"), {printable(**sheetPath), missing}));
        // Runs parallel to `outputs`: targets[i] is the checked form of outputs[i], which is how
        // the messages below find the option's name.
        std::vector<OutputTarget> targets;
        for (auto const& [what, path] : outputs) targets.push_back(checkOutput(path));
        for (std::size_t i = 0; i < targets.size(); ++i) {
            OutputTarget const& target = targets[i];
            std::string const& what = outputs[i].first;
            // One output on the standard output is enough to send the result lines to the standard
            // error instead.
            resultsToErr = resultsToErr || isStandardOutput(target);
            if (!target.replacedInode.empty()) replaced.emplace(target.replacedInode, what);
            if (target.identity.empty()) continue;
            // On a clash emplace changes nothing and returns the entry already there, so
            // owner->second is the earlier option: a --png and a --gif with the same identity are
            // reported in that order.
            auto const [owner, fresh] = owners.emplace(target.identity, what);
            if (!fresh)
                throw OutputError(fill(tr("{} and {} name the same file, {}"), {owner->second, what, printable(target.path)}));
        }
        // Needs the finished `replaced` map and so a loop of its own, because the file an output
        // replaces may be named by another output that comes earlier or later in the list.
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (auto const other = replaced.find(targets[i].identity); other != replaced.end())
                throw OutputError(
                    fill(tr("{} and {} name the same file, {}"), {other->second, outputs[i].first, printable(targets[i].path)}));
        // Nor may an output be the script the run reads.
        if (std::string const input = options.keysFile ? inputIdentity(*options.keysFile) : std::string(); !input.empty())
            for (std::size_t i = 0; i < targets.size(); ++i)
                if (targets[i].identity == input || targets[i].replacedInode == input)
                    throw OutputError(fill(tr("{} and {} name the same file, {}"),
                                           {"--keys-file", outputs[i].first, printable(targets[i].path)}));

        // The script is moved into the backend a few lines below, so this and the list of starts
        // must be taken from it first.
        bool const recordFromStart = recordsFromStart(script);
        // Which recordings start at a wait for a key (and so open the screen the next key brings).
        std::vector<bool> startsAtWait;
        // Keeps one entry for each `record`, in script order: true without a delay, false with
        // one. `record stop record+2` gives true, false.
        for (ScriptToken const& token : script)
            if (auto const* r = std::get_if<RecordToken>(&token); r && r->start) startsAtWait.push_back(!r->delay);
        // The index of the next recording to start; the record handler below moves it on.
        std::size_t starts = 0;
        // `script` must not be read after this line. What is still needed of it later, such as the
        // first mark not reached, is asked of the backend.
        HeadlessBackend backend(std::move(script), options.typeAhead);
        Platform p(backend, settings);
        // Held by pointer so that the addresses stored in `finished` stay valid while this vector
        // grows.
        std::vector<std::unique_ptr<OutputFile>> snapshots;
        // Does not own the files; their owners are the other variables of this block. An output
        // enters only after its finish succeeded, so everything in here is ready to be installed.
        std::vector<OutputFile*> finished;  // in the order the result lists them
        std::vector<SheetPicture> sheet;
        // The sheet holds its pictures and one row of pixels, no more.
        if (options.sheet) sheet.reserve(kSheetMostPictures);
        std::string text;  // --text: each snapshot's text, then the last page's
        // Runs in the middle of the lesson, while the page is the one asked for. The text, the
        // sheet's picture and the file are all taken from the same moment. The file is finished
        // here but installed only after the whole run has succeeded.
        backend.setSnapshotHandler([&](std::string const& name, FrameBuffer const& page) {
            if (options.text) text += "[@" + name + "]\n" + joinLines(p.machine().text().lines());
            if (options.sheet) {
                // The caption is the name and the program time since the last key, as in "title
                // +1.250 s".
                char at[32];
                std::snprintf(at, sizeof at, "  +%.3f s", toSeconds(p.machine().now() - backend.lastKeyAt()));
                sheet.push_back({name + at, page});
            }
            if (!snapshotFiles) return;
            std::vector<std::uint8_t> const bytes = encodePng(page, style);
            snapshots.push_back(std::make_unique<OutputFile>(dir + name + ".png"));
            snapshots.back()->write(bytes.data(), bytes.size());
            snapshots.back()->finish();
            finished.push_back(snapshots.back().get());
        });
        std::unique_ptr<GifRecorder> gif;
        std::unique_ptr<WavStream> wav;
        std::unique_ptr<ToneListStream> tones;
        if (options.gif) {
            // The recorder exists before the run, but it records nothing on its own account here:
            // the start comes from a `record` token or, further down, from recordFromStart.
            gif = std::make_unique<GifRecorder>(*options.gif, style, animation);
            // The first argument is one screen refresh in program time, so the GIF's frames do not
            // depend on how fast the computer runs.
            backend.setPresenter(kTimeUnitsPerSecond / kDefaultRefreshHz,
                                 [&](Machine& m) { gif->present(m.now(), m.page()); });
            backend.setRecordHandler([&](bool start, ProgramTime at, Machine& m) {
                // The nth start takes the nth entry of startsAtWait. The bound is tested first, so
                // neither the index nor the counter goes past the end of the list.
                if (start) gif->start(at, m.page(), starts < startsAtWait.size() && startsAtWait[starts++]);
                else gif->stop(at, m.page());
            });
        }
        ToneFanOut listeners;
        // The pointer variable keeps the ownership and only the bare address goes to the fan-out.
        if (options.wav) listeners.add((wav = std::make_unique<WavStream>(*options.wav)).get());
        if (options.tones) listeners.add((tones = std::make_unique<ToneListStream>(*options.tones)).get());
        if (!listeners.empty()) p.machine().setToneListener(&listeners);
        Machine const& machine = p.machine();
        // The clock given here is the machine's program time and not the computer's, so the same
        // script stamps its tries alike in every run.
        Classroom tries([&machine] { return programClock(machine.now()); });  // for --tries and the result lines
        // Set even without --tries, because the result lines are made from the same record.
        p.machine().setTryListener(&tries);
        // Takes the present stamp, changes one part and puts it back, so a `name:` token leaves
        // the class alone and a `class:` token leaves the name alone.
        backend.setNameHandler([&tries](NameToken const& name) {
            TryStamp stamp = tries.stamp();
            (name.group ? stamp.group : stamp.name) = name.name;
            tries.setStamp(std::move(stamp));
        });
        // The handlers, the tone listener and the try listener are all set by now, so nothing the
        // lesson does from its start on is missed.
        backend.attach(p.machine());
        // The opening recording starts at time 0 and passes true, as a `record` without a delay
        // does.
        if (gif && recordFromStart) gif->start(0, p.machine().page(), true);

        // runProgram returns a status only when the lesson ends by itself. A ProgramStop is the
        // usual way out when the script is used up at a wait for a key: `ended` stays false, the
        // status is not reported, and the outputs are still written.
        try {
            status = runProgram(p);
            ended = true;
        } catch (ProgramStop const&) {
        }
        end = p.machine().now();
        // A copy, since `tries` goes out of scope before the result lines are printed.
        triedEntries = tries.record().entries();

        // Each output that fails says so; those finished wait for the others.
        // Running out of memory is not one output's failure: it ends the run.
        auto const attempt = [&](auto&& step) {
            try {
                step();
                return true;
            } catch (std::bad_alloc const&) {
                // Passed on before the general handler below can take it for the failure of one
                // output; the outer handler then returns 1.
                throw;
            } catch (std::exception const& e) {
                failures.push_back(e.what());
                return false;
            }
        };
        // For the outputs that were opened before the run and filled during it: the GIF, the sound
        // and the list of tones.
        auto const finishOne = [&](OutputFile& file, auto&& complete) {
            if (attempt(complete)) finished.push_back(&file);
        };
        // An output made whole at the end: opened, given its bytes, finished.
        auto const finishNew = [&](std::unique_ptr<OutputFile>& file, std::string const& path, auto&& fill) {
            // The owner is a variable of the caller, so the temporary file outlives this call and
            // waits for its install. It is listed last of all, so a failure in any step before
            // leaves it out of `finished`. Inside this lambda `fill` is the parameter, not the
            // function that fills messages.
            attempt([&] {
                file = std::make_unique<OutputFile>(path);
                fill(*file);
                file->finish();
                finished.push_back(file.get());
            });
        };
        // The returned lambda keeps only a reference, so the bytes must outlive it; below it is
        // used up within the same statement.
        auto const bytesOf = [](std::vector<std::uint8_t> const& bytes) {
            return [&bytes](OutputFile& file) { file.write(bytes.data(), bytes.size()); };
        };
        std::unique_ptr<OutputFile> png;
        if (options.png) {
            std::vector<std::uint8_t> bytes;
            // The picture is encoded before the file is opened, so a failure there is noted and no
            // file is begun.
            if (attempt([&] { bytes = encodePng(p.machine().page(), style); })) finishNew(png, *options.png, bytesOf(bytes));
        }
        // The GIF and the sound are given the end of the run, since both last until then even if
        // nothing changed or sounded at the close.
        if (gif) finishOne(gif->file(), [&] { gif->finish(end, p.machine().page()); });
        if (wav) finishOne(wav->file(), [&] { wav->finish(end); });
        if (tones) finishOne(tones->file(), [&] { tones->finish(); });
        std::unique_ptr<OutputFile> triesFile;
        if (options.tries)
            finishNew(triesFile, *options.tries, [&](OutputFile& file) { writeTries(file, tries, settings.experiment); });
        std::unique_ptr<OutputFile> textFile;
        // The heading [end] separates the last page from the snapshots' texts. Without snapshots
        // `text` is still empty and the file holds the bare page.
        if (options.text) {
            if (!text.empty()) text += "[end]\n";
            text += joinLines(p.machine().text().lines());
            finishNew(textFile, *options.text, [&](OutputFile& file) { file.write(text); });
        }
        std::unique_ptr<OutputFile> sheetFile;
        if (options.sheet)
            finishNew(sheetFile, *options.sheet, [&](OutputFile& file) { writeContactSheet(file, sheet, style); });
        std::unique_ptr<OutputFile> worksheet;
        if (options.worksheet)
            finishNew(worksheet, *options.worksheet, [&](OutputFile& file) { writeWorksheet(file, worksheetLesson(settings)); });
        // The handout kit: the student's page alone, the answers of every
        // version, and a class set of every variant.
        std::unique_ptr<OutputFile> studentSheet, answerKey, classSet;
        // Made once and shared by the answer key and the class set. If making it fails, the
        // failure is noted and the list stays empty, which the two tests below use to skip their
        // files.
        std::vector<WorksheetLesson> versions;
        if (options.answerKey || options.classSet) attempt([&] { versions = everyVersion(settings); });
        if (options.studentSheet)
            finishNew(studentSheet, *options.studentSheet, [&](OutputFile& file) { writeStudentSheet(file, worksheetLesson(settings)); });
        if (options.answerKey && !versions.empty())
            finishNew(answerKey, *options.answerKey, [&](OutputFile& file) { writeAnswerKey(file, versions); });
        if (options.classSet && !versions.empty())
            finishNew(classSet, *options.classSet, [&](OutputFile& file) {
                // The addresses run from variant 1 upwards and must match the student pages one
                // for one. The first entry of `versions` is the lesson itself, so the pages start
                // at the second, while the answer key takes the whole list.
                std::vector<std::string> addresses;
                for (int variant = 1; variant <= kLastVariant; ++variant)
                    addresses.push_back(variantAddress(options.pageAddress.value_or("projectile-lesson.html"), variant));
                writeClassSet(file, std::vector<WorksheetLesson>(versions.begin() + 1, versions.end()), versions, addresses);
            });
        // A snapshot or recording the script asked for but the run never came to counts as a
        // failure, so no file is put in place for it or for the others.
        if (auto const unreached = backend.firstUnreachedMark())
            failures.push_back(fill(ended ? tr("'{}' was never reached: the lesson ended before it")
                                          : tr("'{}' was never reached: the lesson stopped before it"),
                                    {spellToken(*unreached)}));
        // All or nothing: the unfinished and the finished alike are removed
        // with their owners when one failed. What goes to a pipe or a device
        // is sent first, since its reader may have gone; the files are
        // renamed into place only once all of it was sent.
        if (failures.empty())
            for (OutputFile* file : finished)
                if (!file->replacesFile() && attempt([&] { file->install(); })) written.push_back(file->path());
        // Asked again because sending to a pipe or a device just above may have added a failure;
        // the files must then stay as they were.
        if (failures.empty()) {
            for (OutputFile* file : finished)
                if (file->replacesFile()) {
                    // Not wrapped in attempt(): a failure here leaves the block at once and the
                    // files after it are not replaced. `written` then holds just those already in
                    // place, which the error report names.
                    file->install();
                    written.push_back(file->path());
                }
            // The result lists them in the order of the run.
            written.clear();
            for (OutputFile* file : finished) written.push_back(file->path());
        }
    } catch (std::bad_alloc const&) {
        // Every temporary file went with its owner on the way here.
        err << "projectile-replay: " << tr("out of memory") << "\n";
        return 1;
    } catch (std::exception const& e) {
        // Reached by an output refused before the run and by an install that failed halfway; both
        // are then reported like the failures gathered on the way.
        failures.push_back(e.what());
    }
    for (std::string const& failure : failures) err << "projectile-replay: " << failure << "\n";
    if (!failures.empty()) {
        // Empty unless something had already been installed when the failure came, so the usual
        // failure prints only its reason.
        for (std::string const& path : written)
            err << "projectile-replay: " << fill(tr("{} was replaced all the same"), {printable(path)}) << "\n";
        return 2;
    }

    // When an output goes to the standard output, these lines would mix with its bytes, so they
    // move to the standard error.
    std::ostream& results = resultsToErr ? err : out;
    char line[128];
    if (ended)
        std::snprintf(line, sizeof line, "program ended with status %d after %.3f s of program time", status, toSeconds(end));
    else
        std::snprintf(line, sizeof line, "program waits for a key after %.3f s of program time", toSeconds(end));
    results << line << "\n";
    if (!settings.isDefault()) results << "lesson: " << describeSettings(settings) << "\n";
    for (TryEntry const& entry : triedEntries) results << tryLine(entry) << "\n";
    for (std::string const& path : written) results << "wrote " << printable(path) << "\n";
    // Cleared so that a value found after the flush belongs to the flush and not to some earlier
    // call.
    errno = 0;
    results.flush();
    if (!results) {
        // Saved at once, since the calls that build the message may change errno. When it is 0 no
        // cause is known, and the message is printed without one.
        int const error = errno;
        std::string const what(resultsToErr ? tr("cannot write to the standard error") : tr("cannot write to the standard output"));
        err << "projectile-replay: " << (error != 0 ? what + ": " + systemReason(error) : what) << "\n";
        return 2;
    }
    return 0;
}

}  // namespace pl
