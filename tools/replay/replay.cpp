// replay.cpp -- the replay tool's arguments, run and outputs.
#include "tools/replay/replay.hpp"

#include <sys/stat.h>

#include <cerrno>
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

#include "app/program.hpp"
#include "backends/headless/headless_backend.hpp"
#include "backends/common/presentation.hpp"
#include "backends/common/printable.hpp"
#include "backends/common/square_wave.hpp"
#include "tools/output/output_file.hpp"
#include "tools/replay/files.hpp"
#include "tools/replay/gif_recorder.hpp"

namespace pl {

namespace {

// The longest key script read from a file: about 20 million keys.
constexpr std::size_t kLongestScript = 64u << 20;

// A file name from the command line (UTF-8) as the file system's path: the
// same bytes where paths are bytes, the same characters where they are UTF-16.
std::filesystem::path filePath(std::string const& name) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) return name;
    else return std::u8string(name.begin(), name.end());
}

std::string helpText() {
    std::string text =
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
        "  --scale N           PNG and GIF enlarged N times (1 to 8), still 16-colour indexed\n"
        "  --palette NAME      normal (the default) or print: on white paper, for printing\n"
        "  --help, -h          this help\n"
        "\n"
        "Script tokens:\n"
        "  keys (any case):    ";
    std::string line;
    for (std::string const& name : keyNames()) {
        if (line.size() + name.size() > 56) {
            text += line + "\n                      ";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + name;
    }
    text += line +
            "\n"
            "  any single printable character, as itself (2 . a)\n"
            "  @NAME               save the page as DIR/NAME.png when the lesson next waits for a key\n"
            "  @NAME+SECONDS       save it SECONDS of program time after the previous key was taken\n"
            "  record, stop        start and stop the GIF's recording when the lesson next waits\n"
            "                      for a key (record+SECONDS, stop+SECONDS: that long after the\n"
            "                      previous key); without them the whole run is recorded\n"
            "Each key is typed when the lesson next waits for one. The run ends when the script\n"
            "is used up and the lesson waits for a key, or when the lesson ends. It then writes\n"
            "the files asked for and prints how the run ended and each file it wrote.\n"
            "Exit status: 0 when all went well; 2 for bad arguments, a file that cannot be\n"
            "written or a snapshot the run never reached, with one line on standard error.\n";
    return text;
}

struct Options {
    std::optional<std::string> keys, keysFile, snapDir, png, gif, wav, tones, scale, palette;
    bool typeAhead = false;
};

Options parseArguments(std::vector<std::string> const& args) {
    Options o;
    std::set<std::string> given;
    std::map<std::string, std::optional<std::string>*> const valued = {
        {"--keys", &o.keys}, {"--keys-file", &o.keysFile}, {"--snap-dir", &o.snapDir}, {"--png", &o.png},
        {"--gif", &o.gif},   {"--wav", &o.wav},            {"--tones", &o.tones},      {"--scale", &o.scale},
        {"--palette", &o.palette},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string const& a = args[i];
        auto const option = valued.find(a);
        if (option == valued.end() && a != "--type-ahead")
            throw std::invalid_argument("unknown argument '" + printable(a) + "'");
        if (!given.insert(a).second) throw std::invalid_argument(a + " is given twice");
        if (a == "--type-ahead") {
            o.typeAhead = true;
            continue;
        }
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
        *option->second = args[++i];
    }
    if (o.keys && o.keysFile) throw std::invalid_argument("--keys and --keys-file cannot both be given");
    if (o.snapDir && o.snapDir->empty()) throw std::invalid_argument("--snap-dir needs a folder's name");
    return o;
}

int parseScale(std::optional<std::string> const& text) {
    if (!text) return 1;
    if (text->size() == 1 && (*text)[0] >= '1' && (*text)[0] <= '8') return (*text)[0] - '0';
    throw std::invalid_argument("--scale takes a whole number from 1 to 8, not '" + printable(*text) + "'");
}

Palette parsePalette(std::optional<std::string> const& text) {
    if (!text || *text == "normal") return kPalette;
    if (*text == "print") return kPrintPalette;
    throw std::invalid_argument("--palette is normal or print, not '" + printable(*text) + "'");
}

std::string readScript(std::string const& path) {
    std::istream* in = &std::cin;
    std::ifstream file;
    if (path != "-") {
        file.open(filePath(path), std::ios::binary);
        if (!file) throw std::invalid_argument("cannot read " + printable(path) + ": " + std::strerror(errno));
        in = &file;
    }
    std::string script;
    char buffer[1 << 16];
    while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
        script.append(buffer, static_cast<std::size_t>(in->gcount()));
        if (script.size() > kLongestScript)
            throw std::invalid_argument("the script in " + printable(path) + " is longer than 64 MiB");
    }
    if (in->bad()) throw std::invalid_argument("cannot read " + printable(path));
    return script;
}

// Checks what the tokens ask for against the options.
void checkScript(std::vector<ScriptToken> const& script, Options const& o) {
    std::set<std::string> names;
    std::optional<bool> recording;
    for (ScriptToken const& token : script) {
        if (std::holds_alternative<KeyCode>(token)) continue;
        if (o.typeAhead) throw std::invalid_argument("snapshots and recording tokens cannot be used with --type-ahead");
        if (auto const* s = std::get_if<SnapshotToken>(&token)) {
            if (!names.insert(s->name).second)
                throw std::invalid_argument("snapshot @" + s->name + " is taken twice (one file each)");
            continue;
        }
        bool const start = std::get<RecordToken>(token).start;
        if (!o.gif) throw std::invalid_argument("'" + spellToken(token) + "' records for --gif, which is not given");
        if (!recording) recording = !start;
        if (*recording == start)
            throw std::invalid_argument("'" + spellToken(token) + (start ? "' while recording" : "' while not recording"));
        recording = start;
    }
}

// Whether the GIF records from the start: unless the script's first recording token starts it.
bool recordsFromStart(std::vector<ScriptToken> const& script) {
    for (ScriptToken const& token : script)
        if (auto const* r = std::get_if<RecordToken>(&token)) return !r->start;
    return true;
}

class ToneFanOut : public ToneListener {
public:
    void add(ToneListener* listener) { m_listeners.push_back(listener); }
    void toneQueued(ToneItem const& item) override {
        for (ToneListener* listener : m_listeners) listener->toneQueued(item);
    }
    bool empty() const { return m_listeners.empty(); }

private:
    std::vector<ToneListener*> m_listeners;
};

}  // namespace

int replayMain(std::vector<std::string> const& args, std::ostream& out, std::ostream& err) {
    for (std::string const& a : args)
        if (a == "--help" || a == "-h") {
            out << helpText() << std::flush;
            return out ? 0 : 2;
        }
    Options options;
    std::vector<ScriptToken> script;
    PictureStyle style;
    try {
        options = parseArguments(args);
        style.scale = parseScale(options.scale);
        style.palette = parsePalette(options.palette);
        script = parseKeyScript(options.keysFile ? readScript(*options.keysFile) : options.keys.value_or(""));
        checkScript(script, options);
    } catch (std::exception const& e) {
        err << "projectile-replay: " << e.what() << " (see --help)\n";
        return 2;
    }

    std::vector<std::string> written;
    std::optional<std::string> failure;
    ProgramTime end = 0;
    bool ended = false;
    int status = 0;
    try {
        // Every output is checked before the run, so that a long run is not
        // lost to a file that could never be written.
        std::string const dir = !options.snapDir ? std::string()
                                : options.snapDir->back() == '/' ? *options.snapDir
                                                                 : *options.snapDir + "/";
        std::vector<std::pair<std::string, std::string>> outputs;  // what, path
        for (ScriptToken const& token : script)
            if (auto const* s = std::get_if<SnapshotToken>(&token)) outputs.emplace_back("@" + s->name, dir + s->name + ".png");
        if (!outputs.empty() && options.snapDir) {
            std::error_code error;
            std::filesystem::create_directories(filePath(*options.snapDir), error);
            if (error) throw OutputError("cannot make the folder " + printable(*options.snapDir) + ": " + error.message());
        }
        if (options.png) outputs.emplace_back("--png", *options.png);
        if (options.gif) outputs.emplace_back("--gif", *options.gif);
        if (options.wav) outputs.emplace_back("--wav", *options.wav);
        if (options.tones) outputs.emplace_back("--tones", *options.tones);
        std::map<std::string, std::string> owners;  // identity -> what
        for (auto const& [what, path] : outputs) {
            std::string const identity = checkOutput(path).identity;
            if (identity.empty()) continue;
            auto const [owner, fresh] = owners.emplace(identity, what);
            if (!fresh)
                throw OutputError(owner->second + " and " + what + " name the same file, " + printable(path));
        }

        bool const recordFromStart = recordsFromStart(script);
        HeadlessBackend backend(std::move(script), options.typeAhead);
        Platform p(backend);
        backend.setSnapshotHandler([&](std::string const& name, FrameBuffer const& page) {
            std::string const path = dir + name + ".png";
            writePng(path, page, style);
            written.push_back(path);
        });
        std::unique_ptr<GifRecorder> gif;
        std::unique_ptr<WavStream> wav;
        std::unique_ptr<ToneListStream> tones;
        if (options.gif) {
            gif = std::make_unique<GifRecorder>(*options.gif, style);
            backend.setPresenter(kTimeUnitsPerSecond / kDefaultRefreshHz,
                                 [&](Machine& m) { gif->present(m.now(), m.page()); });
            backend.setRecordHandler([&](bool start, ProgramTime at, Machine& m) {
                if (start) gif->start(at, m.page());
                else gif->stop(at, m.page());
            });
        }
        ToneFanOut listeners;
        if (options.wav) listeners.add((wav = std::make_unique<WavStream>(*options.wav)).get());
        if (options.tones) listeners.add((tones = std::make_unique<ToneListStream>(*options.tones)).get());
        if (!listeners.empty()) p.machine().setToneListener(&listeners);
        backend.attach(p.machine());
        if (gif && recordFromStart) gif->start(0, p.machine().page());

        try {
            status = runProgram(p);
            ended = true;
        } catch (ProgramStop const&) {
        }
        end = p.machine().now();

        if (options.png) {
            writePng(*options.png, p.machine().page(), style);
            written.push_back(*options.png);
        }
        if (gif) {
            gif->finish(end, p.machine().page());
            written.push_back(gif->path());
        }
        if (wav) {
            wav->finish(end);
            written.push_back(wav->path());
        }
        if (tones) {
            tones->finish();
            written.push_back(tones->path());
        }
        if (auto const unreached = backend.firstUnreachedMark())
            failure = "'" + spellToken(*unreached) + "' was never reached: the lesson " +
                      (ended ? "ended" : "stopped") + " before it";
    } catch (std::exception const& e) {
        err << "projectile-replay: " << e.what() << "\n";
        return 2;
    }

    char line[128];
    if (ended)
        std::snprintf(line, sizeof line, "program ended with status %d after %.3f s of program time", status, toSeconds(end));
    else
        std::snprintf(line, sizeof line, "program waits for a key after %.3f s of program time", toSeconds(end));
    out << line << "\n";
    for (std::string const& path : written) out << "wrote " << printable(path) << "\n";
    errno = 0;
    out.flush();
    if (!out) {
        int const error = errno;
        err << "projectile-replay: cannot write to the standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return 2;
    }
    if (failure) {
        err << "projectile-replay: " << *failure << "\n";
        return 2;
    }
    return 0;
}

}  // namespace pl
