// settings_file.cpp -- reading the settings files and laying them under the
// command line.
#include "backends/shell/settings_file.hpp"

#include <algorithm>

#include "classroom/messages.hpp"
#include "platform/printable.hpp"

namespace pl::shell {

namespace {

// Strips "\r" too, so a file with Windows line ends gives the same keys and values. Text of blanks
// alone becomes empty.
std::string trimmed(std::string_view text) {
    std::size_t const first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    std::size_t const last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// yes or no, in the spellings a teacher may write: 1 yes, 0 no, -1 neither.
int yesOrNo(std::string const& value) {
    // Matched exactly, so "Yes" or "ДА" is neither and gives -1.
    for (char const* yes : {"yes", "on", "true", "1", "да"})
        if (value == yes) return 1;
    for (char const* no : {"no", "off", "false", "0", "нет"})
        if (value == no) return 0;
    return -1;
}

// found keeps a file that cannot be opened apart from an empty one, since both give empty text.
std::string readText(std::string const& path, bool& found) {
    std::optional<std::string> text = readFileStart(path, 1u << 16);  // a settings file is a few lines; more is not read
    found = text.has_value();
    return text ? std::move(*text) : std::string();
}

}  // namespace

// Takes over the file: once it is not null it is closed here, and the caller must not close it
// again.
std::optional<std::string> readAndClose(std::FILE* file, std::size_t limit) {
    if (file == nullptr) return std::nullopt;
    std::string text;
    char chunk[4096];
    while (text.size() < limit) {
        // Asks for no more than is still wanted: with a limit of 5000 the first read asks for 4096
        // bytes and, if that is filled, the next for 904.
        std::size_t const got = std::fread(chunk, 1, std::min(sizeof chunk, limit - text.size()), file);
        // Zero means the end or a read error; either way the text read so far is returned.
        if (got == 0) break;
        text.append(chunk, got);
    }
    std::fclose(file);
    return text;
}

SettingsFile readSettingsFile(std::string_view text, std::string const& name) {
    SettingsFile file;
    // Left in place, the mark would stick to the first line's key or hide its "#".
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // as a Windows editor may save it
    std::size_t start = 0;
    // The count goes up on skipped lines too, so a warning names the line as an editor numbers it.
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string const line = trimmed(text.substr(start, end - start));
        // Moved on before the first continue below, or a skipped line would be read for ever.
        start = end + 1;
        // Only a mark at the start makes a comment: "lab = yes # x" has the value "yes # x" and is
        // warned about.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        auto const warn = [&](std::string_view what) {
            file.warnings.push_back(fill(tr("{}, line {}: {} (left out)"), {printable(name), std::to_string(number), what}));
        };
        std::size_t const equals = line.find('=');
        if (equals == std::string::npos) {
            warn(tr("not a setting: name = value"));
            continue;
        }
        std::string const key = trimmed(std::string_view(line).substr(0, equals));
        std::string const value = trimmed(std::string_view(line).substr(equals + 1));
        // The value is not judged here; parseLessonOptions does that later. Joined by "=", an
        // empty value still stays with its option.
        if (key == "story" || key == "model" || key == "ask-name") {
            file.arguments.push_back("--" + key + "=" + value);
        } else if (key == "lab" || key == "test-mode" || key == "fullscreen" || key == "mute" || key == "contrast" || key == "log-to-documents" ||
                   key == "log-for-spreadsheet") {
            int const on = yesOrNo(value);
            if (on < 0) warn(fill(tr("{} takes yes or no, not '{}'"), {key, printableCut(value)}));
            else if (on == 1) file.arguments.push_back("--" + key);
            else file.arguments.push_back("--no-" + key);  // said off here, though a lower file said on
        } else {
            warn(fill(tr("unknown setting '{}'"), {printableCut(key)}));
        }
    }
    return file;
}

// Settles the files among themselves first, then parses them and the command line separately, and
// at the end fills in only what the command line left unsaid.
LessonOptions withSettingsFiles(std::vector<std::string> const& paths, std::vector<std::string> const& commandLine,
                                std::vector<std::string>& warnings) {
    // Each file's settings in turn, a later file's over an earlier one's.
    std::vector<std::string> settled;
    for (std::string const& path : paths) {
        bool found = false;
        std::string const text = readText(path, found);
        if (!found) continue;
        SettingsFile const file = readSettingsFile(text, path);
        warnings.insert(warnings.end(), file.warnings.begin(), file.warnings.end());
        for (std::string const& argument : file.arguments) {
            // One entry a name: "--story=..." and "--lab" / "--no-lab" replace what stood.
            std::string const name = argument.substr(0, argument.find('=')).substr(argument.starts_with("--no-") ? 5 : 2);
            // Drops the earlier entry of the same name, cutting "--no-" (5) or "--" (2):
            // "--no-lab" and "--lab" both become "lab". This also keeps a story set in two files
            // from being refused as given twice.
            std::erase_if(settled, [&](std::string const& a) {
                return a.substr(0, a.find('=')).substr(a.starts_with("--no-") ? 5 : 2) == name;
            });
            settled.push_back(argument);
        }
    }
    std::vector<std::string> fromFiles;
    // A "--no-" entry has done its work by displacing the earlier one; the parser does not know
    // that form and would refuse it.
    for (std::string const& argument : settled)
        if (!argument.starts_with("--no-")) fromFiles.push_back(argument);
    LessonOptions base = parseLessonOptions(fromFiles);
    // One refused value sets aside the settings of all the files: with "story = other" a valid
    // "lab = yes" is lost too.
    if (!base.error.empty()) {
        warnings.push_back(base.error);
        base = LessonOptions();
    }
    LessonOptions options = parseLessonOptions(commandLine);
    if (!options.error.empty() || options.help || options.version) return options;
    // What the command line does not give comes from the files.
    auto const given = [&](char const* option) { return options.given.contains(option); };
    // Asks whether the option was typed, not whether its value differs from the default, so
    // "--story lesson" still wins over a file's neutral.
    if (!given("--story")) options.lesson.story = base.lesson.story;
    if (!given("--model")) options.lesson.formulas = base.lesson.formulas;
    if (!given("--lab")) options.lesson.experiment = base.lesson.experiment;
    if (!given("--test-mode")) options.lesson.testMode = base.lesson.testMode;
    if (!given("--fullscreen")) options.fullScreen = base.fullScreen;
    if (!given("--mute")) options.muted = base.muted;
    if (!given("--contrast")) options.highContrast = base.highContrast;
    // A typed --log also holds off the files' setting. The parser's check against having both ran
    // before this merge and would not catch the pair.
    if (!given("--log-to-documents") && !given("--log")) options.logToDocuments = base.logToDocuments;
    if (!given("--log-for-spreadsheet")) options.logForSpreadsheet = base.logForSpreadsheet;
    if (!given("--ask-name")) options.askName = base.askName;
    return options;
}

}  // namespace pl::shell
