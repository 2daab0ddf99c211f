// merge_tries.cpp -- reading the records, merging them, writing the one file.
#include "tools/replay/merge_tries.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <type_traits>

#include "classroom/messages.hpp"
#include "classroom/tries_merge.hpp"
#include "platform/printable.hpp"
#include "tools/output/output_file.hpp"

namespace pl {

namespace {

// A record longer than this is no record of a class's tries.
constexpr std::uintmax_t kLongestRecord = 64u << 20;

// The value type of a path is wchar_t on Windows, where a plain std::string would be decoded by
// the system's code page; the u8string makes the constructor read the name as UTF-8.
std::filesystem::path pathOf(std::string const& name) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) return name;
    else return std::u8string(name.begin(), name.end());
}

// Each failure is thrown as std::invalid_argument with only the reason; mergeTriesMain catches it
// and puts the file's name in front.
std::string readRecord(std::string const& name) {
    std::error_code error;
    std::filesystem::path const path = pathOf(name);
    if (std::filesystem::is_directory(path, error)) throw std::invalid_argument(std::string(tr("it is a folder")));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument(std::string(tr("it cannot be read")));
    std::string text;
    char buffer[1 << 16];
    // The last read is usually short: it sets the fail state but leaves gcount() above 0, so its
    // bytes are still appended. The read after it gives 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each 64 KiB piece, so an endless input stops at most one piece past the
        // limit.
        if (text.size() > kLongestRecord) throw std::invalid_argument(std::string(tr("it is longer than 64 MiB")));
    }
    // The end of the file sets only eofbit and failbit; badbit tells a real read error from it.
    if (in.bad()) throw std::invalid_argument(std::string(tr("it cannot be read")));
    return text;
}

}  // namespace

int mergeTriesMain(std::vector<std::string> const& given, std::ostream& out, std::ostream& err) {
    // The form of OUT: the first record's, or the one asked for.
    std::vector<std::string> args = given;
    enum class Form { asFirst, spreadsheet, plain } form = Form::asFirst;
    if (!args.empty() && (args.front() == "--for-spreadsheet" || args.front() == "--for-tools")) {
        form = args.front() == "--for-spreadsheet" ? Form::spreadsheet : Form::plain;
        args.erase(args.begin());
    }
    if (args.size() < 2) {
        err << "projectile-replay: " << tr("--merge-tries needs the file to write and at least one record to read (see --help)") << "\n";
        return 2;
    }
    std::vector<TriesTable> tables;
    // args[0] is OUT, so the records start at 1. The first one that cannot be read or parsed ends
    // the run, before OUT is touched.
    for (std::size_t i = 1; i < args.size(); ++i) {
        try {
            tables.push_back(readTriesTable(readRecord(args[i])));
        } catch (std::invalid_argument const& e) {
            err << "projectile-replay: --merge-tries: " << printable(args[i]) << ": " << e.what() << "\n";
            return 2;
        }
    }
    TriesTable merged = mergeTriesTables(tables);
    if (form == Form::spreadsheet) merged = inSpreadsheetForm(std::move(merged));
    if (form == Form::plain) merged = inPlainForm(std::move(merged));
    // Rows read less rows kept are the repeats: two records of 10 and 8 rows that merge into 15
    // report 3 seen twice.
    std::size_t read = 0;
    for (TriesTable const& table : tables) read += table.rows.size();
    try {
        std::string const text = writeTriesTable(merged);
        writeWholeFile(args[0], text.data(), text.size());
    } catch (OutputError const& e) {
        err << "projectile-replay: " << e.what() << "\n";
        return 2;
    }
    out << fill(tr("merged {} tries from {} records ({} seen twice) into {}"),
                {std::to_string(merged.rows.size()), std::to_string(tables.size()), std::to_string(read - merged.rows.size()),
                 printable(args[0])})
        << "\n";
    return out ? 0 : 2;
}

}  // namespace pl
