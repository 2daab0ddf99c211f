// music_player.cpp -- the music notation, its queue and the tone timing.
#include "platform/music_player.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/service_call.hpp"

namespace pl {

namespace {

// Octave 6, C to B, in Hz; lower octaves shift right, rounding by the last bit shifted out.
constexpr std::uint32_t kOctaveSix[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                                          5920, 6272, 6645, 7040, 7459, 7902};

// A semitone outside 0-11 carries into the neighbouring octave, so C flat in octave 4 becomes B of
// octave 3: 7902 >> 3 is 987, and the last bit shifted out makes it 988.
std::uint32_t noteFrequency(int octave, int semitone) {
    while (semitone < 0) { semitone += 12; --octave; }
    while (semitone > 11) { semitone -= 12; ++octave; }
    // Clamped after the carry, because a sharp or flat can move the octave. Octave 7 is reached by
    // B sharp in octave 6: 4186 << 1 = 8372.
    octave = std::clamp(octave, 0, 7);
    std::uint32_t const v = kOctaveSix[semitone];
    if (octave >= 6) return v << (octave - 6);
    int const shift = 6 - octave;
    return (v >> shift) + ((v >> (shift - 1)) & 1u);
}

// A cursor over text it does not own. Blanks are skipped before each read, so "C 4" reads as "C4",
// but a blank inside a number ends it.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}
    bool done() {
        skipBlanks();
        return m_at >= m_text.size();
    }
    // '\0' marks the end of the text. The cast to unsigned char is needed because toupper is
    // undefined for negative char values.
    char next() {
        skipBlanks();
        return m_at < m_text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(m_text[m_at++]))) : '\0';
    }
    bool peekIs(char c) {
        skipBlanks();
        return m_at < m_text.size() && std::toupper(static_cast<unsigned char>(m_text[m_at])) == c;
    }
    // A number if digits follow; long runs of digits saturate instead of overflowing.
    std::optional<long> number() {
        skipBlanks();
        if (m_at >= m_text.size() || !std::isdigit(static_cast<unsigned char>(m_text[m_at]))) return std::nullopt;
        long v = 0;
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
            // The cap is applied at every digit, so the product stays near 10 million and fits
            // even a 32-bit long.
            v = std::min(v * 10 + (m_text[m_at] - '0'), 1'000'000L);
            ++m_at;
        }
        return v;
    }
    int dots() {
        int n = 0;
        while (peekIs('.')) { ++m_at; ++n; }
        return n;
    }

private:
    void skipBlanks() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t')) ++m_at;
    }
    std::string_view m_text;
    std::size_t m_at = 0;
};

// d = floor(96000 / (T * L)) units, each dot adding half again.
std::uint32_t lengthUnits(int tempo, int length, int dots) {
    // Tempo and length must be positive; parseMusic clamps both. T120 L4 gives 96000 / 480 = 200
    // units, and one dot 288000 / 960 = 300. Dots past the fourth change nothing.
    std::uint64_t numerator = 96000, denominator = static_cast<std::uint64_t>(tempo) * static_cast<std::uint64_t>(length);
    for (int i = 0; i < std::min(dots, 4); ++i) {
        numerator *= 3;
        denominator *= 2;
    }
    return static_cast<std::uint32_t>(numerator / denominator);
}

// Splits a note into sound and the gap after it: 200 units give 175 + 25 in normal mode and 150 +
// 50 in staccato. A note can therefore take two places in the queue.
void addNote(std::vector<MusicItem>& items, MusicSettings const& s, std::uint32_t frequency, std::uint32_t d) {
    std::uint32_t tone = d, rest = 0;
    switch (s.articulation) {
    case Articulation::normal: tone = 7 * d / 8; rest = d / 8; break;
    case Articulation::staccato: tone = 3 * d / 4; rest = d / 4; break;
    case Articulation::legato: tone = d; rest = 0; break;
    }
    items.push_back({frequency, std::max(tone, 1u)});
    if (rest != 0) items.push_back({0, rest});
}

}  // namespace

// The settings carry over from one tune to the next, since the caller's object is changed in
// place.
std::vector<MusicItem> parseMusic(std::string_view tune, MusicSettings& s) {
    std::vector<MusicItem> items;
    Reader in(tune);
    // Dereferences the optional, so callers check for a number first.
    auto clamped = [](std::optional<long> v, long low, long high) {
        return static_cast<int>(std::clamp(*v, low, high));
    };
    constexpr int kSemitoneOf[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    while (!in.done()) {
        char const c = in.next();
        switch (c) {
        case 'M': {
            // The second letter is taken only if it is a known mode; in "MC" the C is left to be
            // played as a note.
            char const mode = in.peekIs('B') || in.peekIs('F') || in.peekIs('N') || in.peekIs('L') || in.peekIs('S') ? in.next() : '\0';
            if (mode == 'B') s.background = true;
            else if (mode == 'F') s.background = false;
            else if (mode == 'N') s.articulation = Articulation::normal;
            else if (mode == 'L') s.articulation = Articulation::legato;
            else if (mode == 'S') s.articulation = Articulation::staccato;
            break;
        }
        case 'O': if (auto n = in.number()) s.octave = clamped(n, 0, 6); break;
        case 'L': if (auto n = in.number()) s.length = clamped(n, 1, 64); break;
        case 'T': if (auto n = in.number()) s.tempo = clamped(n, 32, 255); break;
        case '>': s.octave = std::min(s.octave + 1, 6); break;
        case '<': s.octave = std::max(s.octave - 1, 0); break;
        case 'P': {
            auto n = in.number();
            int const length = n ? clamped(n, 1, 64) : s.length;
            items.push_back({0, lengthUnits(s.tempo, length, in.dots())});
            break;
        }
        case 'N': {
            auto n = in.number();
            if (!n) break;
            int const note = clamped(n, 0, 84);
            // The number after N names the note, so its length comes from the default, though dots
            // still apply.
            std::uint32_t const d = lengthUnits(s.tempo, s.length, in.dots());
            // Numbers from 1 count semitones up from C of octave 0: 34 gives octave 2, semitone 9,
            // which is A at 440 Hz.
            if (note == 0) items.push_back({0, d});
            else addNote(items, s, noteFrequency((note - 1) / 12, (note - 1) % 12), d);
            break;
        }
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
            int semitone = kSemitoneOf[c - 'A'];
            if (in.peekIs('+') || in.peekIs('#')) { in.next(); ++semitone; }
            else if (in.peekIs('-')) { in.next(); --semitone; }
            auto n = in.number();
            int const length = n ? clamped(n, 1, 64) : s.length;
            addNote(items, s, noteFrequency(s.octave, semitone), lengthUnits(s.tempo, length, in.dots()));
            break;
        }
        default:
            break;  // unknown characters are skipped
        }
    }
    return items;
}

// Start times never decrease, so it is enough to look at the front. An item starting exactly now
// counts as started.
void MusicPlayer::dropStarted() {
    ProgramTime const now = m_machine->now();
    while (!m_starts.empty() && m_starts.front() <= now) m_starts.pop_front();
}

std::size_t MusicPlayer::queuedItems() {
    dropStarted();
    return m_starts.size();
}

void MusicPlayer::playMusic(std::string_view tune) {
    Machine& m = *m_machine;
    if (auto* observer = m.callObserver()) observer->serviceCalled({.op = ServiceOp::playMusic, .text = tune});
    m.spend(kServiceCosts.musicCall);
    // The whole tune is parsed before its first item is queued, so an "MB" or "MF" anywhere in it
    // decides the wait at the end.
    for (MusicItem const& item : parseMusic(tune, m_settings)) {
        dropStarted();
        // A full queue waits until its oldest item starts and makes room.
        while (m_starts.size() >= kQueueCapacity) {
            // Moving the clock to the front item's start lets dropStarted remove it, so the loop
            // ends. The back end may run here and end the program by throwing.
            m.advanceTo(m_starts.front());
            dropStarted();
        }
        // The timer steps on whole ticks: a tune that finds the speaker silent
        // starts on the next tick; otherwise it follows the last item at once.
        ProgramTime const now = m.now();
        // Rounds up to a whole tick: 5,000,000 becomes 3 ticks, 6,144,000. Durations are whole
        // ticks too, so m_queueEnd stays on a tick.
        ProgramTime const nextTick = (now + kMusicTick - 1) / kMusicTick * kMusicTick;
        ProgramTime const start = std::max(m_queueEnd, nextTick);
        ToneItem const queued{start, musicItemDuration(item.units), item.frequency, item.units};
        m_queueEnd = queued.end();
        if (start > now) m_starts.push_back(start);
        if (auto* listener = m.toneListener()) listener->toneQueued(queued);
    }
    // Waits for everything queued, including items left by earlier background tunes.
    if (!m_settings.background) m.advanceTo(m_queueEnd);
}

}  // namespace pl
