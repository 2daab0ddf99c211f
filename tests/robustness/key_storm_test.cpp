// key_storm_test.cpp -- 100,000 random keys typed ahead through the whole
// lesson, then a closing sequence that reaches "ВЫХОД" from wherever the storm
// left it: status 0, the heap as it was, and every key read in typing order.
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>
#include <random>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "platform/service_call.hpp"

// Live heap blocks and bytes of the whole test program.
namespace {
std::int64_t g_liveBlocks = 0;
std::int64_t g_liveBytes = 0;
}  // namespace
void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    ++g_liveBlocks;
    g_liveBytes += static_cast<std::int64_t>(malloc_usable_size(block));
    return block;
}
// Not inlined, so that the compiler never pairs a standard operator new with the free() in here.
[[gnu::noinline]] void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    --g_liveBlocks;
    g_liveBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace pl {
namespace {

constexpr std::size_t kStormKeys = 100'000;

// The keys the lesson answers somewhere.
constexpr KeyCode kLessonKeys[] = {
    KeyCode::character(kSpace), KeyCode::character(kEnter), KeyCode::character(kEscape),
    KeyCode::extended(scan::kUp), KeyCode::extended(scan::kDown),
    KeyCode::character('0'), KeyCode::character('1'), KeyCode::character('2'), KeyCode::character('3'),
    KeyCode::character('4'), KeyCode::character('5'), KeyCode::character('6'), KeyCode::character('7'),
    KeyCode::character('8'), KeyCode::character('9'), KeyCode::character('.'),
};

// Where the program waits for a key, as far as the keys decide it: the title
// takes the space bar; the menu moves its marker on Up and Down and opens the
// item under it on Enter; the speed entry keeps up to three digits or points
// and flies the shot on Enter once it has three; an Esc prompt takes Esc.
struct WaitingPlace {
    enum class Kind { title, menu, speedEntry, escPrompt } kind = Kind::title;
    int item = 1;        // in the menu: the item under the marker, 1-5
    int characters = 0;  // in the speed entry: the characters kept

    char const* name() const {
        switch (kind) {
        case Kind::title: return "the title";
        case Kind::menu: return "the menu";
        case Kind::speedEntry: return "the speed entry";
        case Kind::escPrompt: return "an Esc prompt";
        }
        return "";
    }

    // False for the one key that would end the program: Enter on "ВЫХОД".
    bool wouldContinue(KeyCode key) const { return !(kind == Kind::menu && item == 5 && key.isCharacter(kEnter)); }

    void take(KeyCode key) {
        switch (kind) {
        case Kind::title:
            if (key.isCharacter(kSpace)) *this = {Kind::menu, 1, 0};
            break;
        case Kind::menu:
            if (key.isExtended(scan::kUp)) item = item == 1 ? 5 : item - 1;
            if (key.isExtended(scan::kDown)) item = item == 5 ? 1 : item + 1;
            if (key.isCharacter(kEnter)) *this = item == 2 ? WaitingPlace{Kind::speedEntry, 1, 0} : WaitingPlace{Kind::escPrompt, 1, 0};
            break;
        case Kind::speedEntry: {
            bool const accepted = key.isCharacter() && ((key.code() >= '0' && key.code() <= '9') || key.code() == '.');
            if (accepted && characters < 3) ++characters;
            if (key.isCharacter(kEnter) && characters == 3) *this = {Kind::escPrompt, 1, 0};
            break;
        }
        case Kind::escPrompt:
            if (key.isCharacter(kEscape)) *this = {Kind::menu, 1, 0};
            break;
        }
    }
};

// The storm: one key in four from the lesson's own keys, the rest from the whole
// key set, every character 0-255 and every scan code 0-255 (a superset of the
// 1-166 a PC keyboard gives with Shift, Ctrl and Alt); one pick in eight is a
// held key, repeated 2-40 times. Most keys are thus dropped where they come,
// and the lesson's keys come often enough to open every screen many times:
// Enter on a menu item or after three digits starts that screen's animation.
// An Enter that would choose "ВЫХОД" is typed as Down instead, so that the
// storm runs to its end; the place the storm leaves the program in is
// returned, to show that the closing sequence need not know it.
std::vector<KeyCode> stormKeys(std::size_t count, std::uint32_t seed, WaitingPlace& place) {
    std::mt19937 random(seed);
    std::vector<KeyCode> keys;
    keys.reserve(count);
    while (keys.size() < count) {
        KeyCode key;
        std::uint32_t const kind = random() % 20;
        if (kind < 5) key = kLessonKeys[random() % std::size(kLessonKeys)];
        else if (kind < 11) key = KeyCode::character(static_cast<std::uint8_t>(random()));
        else key = KeyCode::extended(static_cast<std::uint8_t>(random()));
        std::size_t const repeats = random() % 8 == 0 ? 2 + random() % 39 : 1;
        for (std::size_t i = 0; i < repeats && keys.size() < count; ++i) {
            KeyCode const typed = place.wouldContinue(key) ? key : KeyCode::extended(scan::kDown);
            place.take(typed);
            keys.push_back(typed);
        }
    }
    return keys;
}

// Reaches "ВЫХОД" from any place the program can wait for a key. The block
// "space 1 1 1 enter esc" takes the title to the menu; in the menu it opens the
// item under the marker (space and digits leave the marker where it is); in the
// speed entry it completes the three characters and flies the shot; at an Esc
// prompt it returns to the menu. After one block the program waits in the
// first menu, or, if item 2 was opened, in an empty speed entry, or it has
// ended (item 5); after a second block it waits in the first menu or has ended.
// There Up wraps the marker to "ВЫХОД" and Enter chooses it.
std::vector<KeyCode> closingKeys() {
    std::vector<KeyCode> const block = {KeyCode::character(kSpace), KeyCode::character('1'), KeyCode::character('1'),
                                        KeyCode::character('1'), KeyCode::character(kEnter),
                                        KeyCode::character(kEscape)};
    std::vector<KeyCode> keys = block;
    keys.insert(keys.end(), block.begin(), block.end());
    keys.push_back(KeyCode::extended(scan::kUp));
    keys.push_back(KeyCode::character(kEnter));
    return keys;
}

std::vector<ScriptToken> scriptOf(std::vector<KeyCode> const& keys) {
    std::vector<ScriptToken> script(keys.begin(), keys.end());
    return script;
}

// The headless back end typing ahead, watched from outside: at every poll it
// checks that the queue holds exactly the keys typed and not yet read, oldest
// first, so that no key is lost, doubled or read out of turn. It also samples
// the heap.
class QueueWitness : public Backend {
public:
    explicit QueueWitness(std::vector<KeyCode> const& keys) : m_keys(keys), m_inner(scriptOf(keys), true) {}

    void deadlineReached(Machine& machine) override { m_inner.deadlineReached(machine); }

    void keyboardPolled(Machine& machine) override {
        KeyQueue& queue = machine.keys();
        // Since the last poll the program took the oldest key, if one waited.
        if (m_waiting > 0) ++m_read;
        std::size_t const expectedWaiting = m_waiting > 0 ? m_waiting - 1 : 0;
        if (queue.size() != expectedWaiting) ++m_faults;
        m_inner.keyboardPolled(machine);
        m_waiting = queue.size();
        if (m_read + m_waiting > m_keys.size()) ++m_faults;
        // Read the queue out and type it back: it must be the next keys of the script.
        std::array<KeyCode, KeyQueue::kCapacity> held;
        for (std::size_t i = 0; i < m_waiting; ++i) held[i] = queue.pop();
        for (std::size_t i = 0; i < m_waiting; ++i) {
            if (m_read + i >= m_keys.size() || !(held[i] == m_keys[m_read + i])) ++m_faults;
            queue.push(held[i]);
        }
        if (m_waiting == 0) ++m_emptyPolls;

        ++m_polls;
        if (m_polls == kEarlyPolls) m_blocksEarly = g_liveBlocks, m_bytesEarly = g_liveBytes;
        if (m_polls > kEarlyPolls) {
            m_mostBlocksLate = std::max(m_mostBlocksLate, g_liveBlocks);
            m_mostBytesLate = std::max(m_mostBytesLate, g_liveBytes);
        }
    }

    // Keys the program has read: the one taken after the last poll too.
    std::size_t keysRead() const { return m_read + (m_waiting > 0 ? 1 : 0); }
    std::size_t faults() const { return m_faults; }
    std::size_t emptyPolls() const { return m_emptyPolls; }
    std::size_t keysLeft() const { return m_inner.keysLeft(); }
    std::int64_t blocksEarly() const { return m_blocksEarly; }
    std::int64_t bytesEarly() const { return m_bytesEarly; }
    std::int64_t mostBlocksLate() const { return m_mostBlocksLate; }
    std::int64_t mostBytesLate() const { return m_mostBytesLate; }

private:
    static constexpr std::size_t kEarlyPolls = 1000;
    std::vector<KeyCode> const& m_keys;
    HeadlessBackend m_inner;
    std::size_t m_read = 0;
    std::size_t m_waiting = 0;
    std::size_t m_faults = 0;
    std::size_t m_emptyPolls = 0;
    std::size_t m_polls = 0;
    std::int64_t m_blocksEarly = 0, m_bytesEarly = 0, m_mostBlocksLate = 0, m_mostBytesLate = 0;
};

// Counts the pages cleared and the tunes played.
class ScreenCount : public CallObserver {
public:
    void serviceCalled(ServiceCall const& call) override {
        if (call.op == ServiceOp::clearScreen) ++clears;
        if (call.op == ServiceOp::playMusic) ++tunes;
    }
    std::size_t clears = 0;
    std::size_t tunes = 0;
};

TEST(KeyStorm, HundredThousandKeysThenTheClosingSequenceReachExit) {
    // Storms that leave the program in the menu on item 2, in an Esc prompt,
    // and in the speed entry with one character kept.
    for (std::uint32_t seed : {1u, 4u, 26u}) {
        SCOPED_TRACE(seed);
        WaitingPlace place;
        std::vector<KeyCode> keys = stormKeys(kStormKeys, seed, place);
        std::vector<KeyCode> const closing = closingKeys();
        keys.insert(keys.end(), closing.begin(), closing.end());

        std::int64_t const blocksBefore = g_liveBlocks;
        int status = -1;
        std::size_t read = 0, left = 0, waiting = 0;
        {
            QueueWitness backend(keys);
            Platform p(backend);
            ScreenCount count;
            p.machine().setCallObserver(&count);
            ASSERT_NO_THROW(status = runProgram(p)) << "the closing sequence did not reach the exit";
            read = backend.keysRead();
            left = backend.keysLeft();
            waiting = p.machine().keys().size();

            EXPECT_EQ(backend.faults(), 0u) << "the queue lost, doubled or reordered a key";
            EXPECT_EQ(backend.emptyPolls(), 0u);
            // The heap holds what it held after the first thousand keys.
            EXPECT_GT(backend.blocksEarly(), 0) << "the heap count is not live";
            EXPECT_LE(backend.mostBlocksLate(), backend.blocksEarly() + 16) << "the heap grew";
            EXPECT_LE(backend.mostBytesLate(), backend.bytesEarly() + 4096) << "the heap grew";
            // The storm opened the screens and flew shots many times over.
            EXPECT_GT(count.clears, 200u);
            EXPECT_GT(count.tunes, 2u);
            std::cout << "seed " << seed << ": " << count.clears << " pages cleared, " << count.tunes
                      << " tunes, " << toSeconds(p.machine().now()) << " s of program time; the storm ended in "
                      << place.name() << " (item " << place.item << ", " << place.characters << " characters)\n";
        }
        EXPECT_EQ(status, 0);
        // Every key typed was read in turn, up to the Enter that chose "ВЫХОД";
        // that came within the closing sequence and the rest stayed unread.
        EXPECT_GT(read, kStormKeys);
        EXPECT_TRUE(keys[read - 1].isCharacter(kEnter));
        EXPECT_EQ(read + waiting + left, keys.size());
        // (A failed check above allocates its message, so this one counts only on a clean run.)
        if (!HasFailure()) {
            EXPECT_EQ(g_liveBlocks, blocksBefore) << "the run left heap blocks behind";
        }
    }
}

// The closing sequence ends the program from each place it can wait: the
// title, every menu item, the speed entry with 0-3 characters, each Esc prompt.
TEST(KeyStorm, ClosingSequenceEndsTheProgramFromEveryWaitingPlace) {
    struct Case {
        char const* name;
        char const* keys;
    };
    Case const cases[] = {
        {"title", ""},
        {"menu item 1", "space"},
        {"menu item 2", "space down"},
        {"menu item 3", "space down down"},
        {"menu item 4", "space down down down"},
        {"menu item 5", "space up"},
        {"empty speed entry", "space down enter"},
        {"speed entry with 1", "space down enter 2"},
        {"speed entry with 2", "space down enter 2 ."},
        {"speed entry with 3", "space down enter 2 0 0"},
        {"prompt after a hit", "space down enter 2 0 0 enter"},
        {"prompt after a miss", "space down enter 0 0 0 enter"},
        {"full statement prompt", "space enter"},
        {"model prompt", "space down down enter"},
        {"demonstration prompt", "space down down down enter"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KeyCode> keys;
        for (ScriptToken const& token : parseKeyScript(c.keys)) keys.push_back(std::get<KeyCode>(token));
        std::size_t const lead = keys.size();
        // The place is reached: with only these keys the program waits there.
        {
            HeadlessBackend backend(scriptOf(keys), true);
            Platform p(backend);
            EXPECT_THROW(runProgram(p), ProgramStop);
        }
        std::vector<KeyCode> const closing = closingKeys();
        keys.insert(keys.end(), closing.begin(), closing.end());
        QueueWitness backend(keys);
        Platform p(backend);
        int status = -1;
        ASSERT_NO_THROW(status = runProgram(p));
        EXPECT_EQ(status, 0);
        EXPECT_GT(backend.keysRead(), lead);
        EXPECT_EQ(backend.faults(), 0u);
    }
}

}  // namespace
}  // namespace pl
