// replay.cpp -- the replay tool's arguments, run and outputs.
#include "tools/replay/replay.hpp"

#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/program.hpp"
#include "tools/replay/files.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/square_wave.hpp"

namespace pl {

namespace {

constexpr char kUsage[] =
    "usage: projectile-replay [--keys SCRIPT] [--type-ahead] [--snap-dir DIR] [--png FILE] [--wav FILE] [--tones FILE]";

struct Options {
    std::string keys;
    bool typeAhead = false;
    std::string snapDir;
    std::optional<std::string> png, wav, tones;
};

class ToneRecorder : public ToneListener {
public:
    void toneQueued(ToneItem const& item) override { items.push_back(item); }
    std::vector<ToneItem> items;
};

Options parseArguments(std::vector<std::string> const& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string const& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--keys") o.keys = value();
        else if (a == "--type-ahead") o.typeAhead = true;
        else if (a == "--snap-dir") o.snapDir = value();
        else if (a == "--png") o.png = value();
        else if (a == "--wav") o.wav = value();
        else if (a == "--tones") o.tones = value();
        else throw std::invalid_argument("unknown argument '" + a + "'");
    }
    return o;
}

}  // namespace

int replayMain(std::vector<std::string> const& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage << "\n";
        return 0;
    }
    Options options;
    std::vector<ScriptToken> script;
    try {
        options = parseArguments(args);
        script = parseKeyScript(options.keys);
        if (options.typeAhead)
            for (auto const& token : script)
                if (std::holds_alternative<SnapshotToken>(token))
                    throw std::invalid_argument("snapshots cannot be taken with --type-ahead");
    } catch (std::exception const& e) {
        err << "projectile-replay: " << e.what() << " (see --help)\n";
        return 2;
    }

    try {
        HeadlessBackend backend(std::move(script), options.typeAhead);
        std::string const dir = options.snapDir.empty() ? std::string(".") : options.snapDir;
        backend.setSnapshotHandler([&](std::string const& name, FrameBuffer const& page) {
            writePng(dir + "/" + name + ".png", page);
        });
        ToneRecorder tones;
        Platform p(backend);
        p.machine().setToneListener(&tones);
        bool ended = false;
        int status = 0;
        try {
            status = runProgram(p);
            ended = true;
        } catch (ProgramStop const&) {
        }
        ProgramTime const end = p.machine().now();

        if (options.png) writePng(*options.png, p.machine().page());
        if (options.wav) {
            SquareWave wave;
            for (ToneItem const& item : tones.items) wave.add(item);
            std::vector<std::int16_t> samples(std::max(sampleAt(end), wave.endSample()));
            wave.render(samples.data(), samples.size());
            writeWav(*options.wav, samples);
        }
        if (options.tones) writeTones(*options.tones, tones.items);

        char line[128];
        if (ended)
            std::snprintf(line, sizeof line, "program ended with status %d after %.3f s of program time", status, toSeconds(end));
        else
            std::snprintf(line, sizeof line, "program waits for a key after %.3f s of program time", toSeconds(end));
        out << line << "\n";
        return 0;
    } catch (std::exception const& e) {
        err << "projectile-replay: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace pl
