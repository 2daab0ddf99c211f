// output_file.cpp -- the file writer's rules, for every system: a temporary
// file beside the target, put in place only once finished; a straight-through
// output held until install(); one buffer; one wording for every failure; the
// table of temporary files a stop removes. The calls are the system's own
// (output_system.hpp).
#include "tools/output/output_file.hpp"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "tools/output/output_system.hpp"
#include "classroom/messages.hpp"

namespace pl {

namespace sys = output_system;
using output_system::cannotWrite;

namespace {

// Both the capacity of the write buffer and the chunk in which install() copies held bytes: 65536
// bytes.
constexpr std::size_t kBufferSize = 1 << 16;

[[noreturn]] void refuse(std::string const& what, std::string const& why) { throw OutputError(what + ": " + why); }

}  // namespace

// Passes the path through printable() itself, so callers hand it over raw.
std::string output_system::cannotWrite(std::string const& path) { return fill(tr("cannot write {}"), {printable(path)}); }

namespace {

// The temporary files that exist now, for the stop handler: each slot holds
// the name of one (owned by its OutputFile) or null. Slots are filled and
// emptied only while the handler is held off (sys::holdTemporaries), so it
// never sees a name half made or one whose file was already renamed or
// removed.
std::atomic<char const*> g_temporaries[kMostTemporaryFiles];
// An atomic built on a lock could leave the handler waiting for the very thread it interrupted.
static_assert(std::atomic<char const*>::is_always_lock_free, "the stop handler reads the table");

// Scope guard for the hold, so that a throw between taking and releasing it, as in the
// constructor's refusals, still lets the handler go. A copy would release the same hold twice.
class TemporariesHeld {
public:
    TemporariesHeld() { sys::holdTemporaries(); }
    ~TemporariesHeld() { sys::releaseTemporaries(); }
    TemporariesHeld(TemporariesHeld const&) = delete;
    TemporariesHeld& operator=(TemporariesHeld const&) = delete;
};

}  // namespace

// Neither takes the hold nor empties the slots. The acquire load pairs with the release store in
// the constructor, so the characters of a name are complete once its pointer is seen.
void output_system::removeEveryTemporary() noexcept {
    for (auto& slot : g_temporaries)
        if (char const* name = slot.load(std::memory_order_acquire)) removeFile(name);
}

// Ends in one of three states that the other methods tell apart by m_through and m_temporary.
// Written at once: m_fd is the target itself. Held: m_fd is the holding file and m_through the
// target. Replacing: m_fd is the temporary, named in m_temporary and listed in a slot.
OutputFile::OutputFile(std::string const& path) : m_target(checkOutput(path)) {
    m_buffer.reserve(kBufferSize);
    int error = 0;
    if (!replacesFile()) {
        m_fd = sys::openThrough(m_target, m_seekable, error);
        if (m_fd < 0) refuse(cannotWrite(path), sys::reason(error));
        if (sys::writtenAtOnce(m_target)) return;
        m_through = m_fd;
        m_fd = sys::openHoldingFile(m_holdingPlace, error);
        if (m_fd < 0)
            refuse(cannotWrite(path), fill(tr("no room in {} to hold it until the run is over: {}"),
                                           {printable(m_holdingPlace), sys::reason(error)}));
        return;
    }
    // Held from the search for a slot until the name is stored, so a stop cannot fall between
    // creating the temporary and listing it.
    TemporariesHeld const held;
    auto* const slot = std::find_if(std::begin(g_temporaries), std::end(g_temporaries),
                                    [](auto const& s) { return s.load(std::memory_order_relaxed) == nullptr; });
    if (slot == std::end(g_temporaries))
        refuse(cannotWrite(path), fill(tr("more than {} files at once"), {std::to_string(kMostTemporaryFiles)}));
    m_fd = sys::createTemporary(m_target.resolved, m_temporary, error);
    if (m_fd < 0) {
        m_temporary.clear();
        refuse(fill(tr("cannot create a temporary file in {}"), {printable(sys::folderOf(m_target.resolved))}), sys::reason(error));
    }
    m_slot = slot;
    // The slot borrows the string's characters, so m_temporary must not change until forget() has
    // emptied the slot.
    slot->store(m_temporary.c_str(), std::memory_order_release);
    m_seekable = true;
}

OutputFile::~OutputFile() { discard(); }

// Can be called again at no cost: closed descriptors become -1 and a forgotten temporary has an
// empty name. After a successful install() it therefore removes nothing, while a file finished but
// not installed still loses its temporary.
void OutputFile::discard() noexcept {
    int ignored = 0;
    if (m_fd >= 0) sys::close(m_fd, ignored);
    if (m_through >= 0) sys::close(m_through, ignored);
    m_fd = m_through = -1;
    if (m_temporary.empty()) return;
    TemporariesHeld const held;
    sys::removeFile(m_temporary.c_str());
    forget();
}

// The slot is emptied before the string it points into is cleared. Callers hold a TemporariesHeld
// around this.
void OutputFile::forget() noexcept {
    if (m_slot != nullptr) m_slot->store(nullptr, std::memory_order_release);
    m_slot = nullptr;
    m_temporary.clear();
}

// The message must be built before the call, as a string of its own, because discard() clears
// m_temporary.
void OutputFile::fail(std::string const& what, int error) {
    discard();
    throw OutputError(what + ": " + sys::reason(error));
}

// Cuts the data at the buffer's edge: with 8 bytes waiting, 100000 more fill the remaining 65528,
// go out as one full buffer, and leave 34472 waiting. m_written counts bytes accepted, including
// those still in the buffer.
void OutputFile::write(void const* data, std::size_t size) {
    if (m_fd < 0 || m_finished) throw OutputError(cannotWrite(path()) + ": " + std::string(tr("already closed")));
    auto const* bytes = static_cast<char const*>(data);
    while (size > 0) {
        std::size_t const room = kBufferSize - m_buffer.size();
        std::size_t const n = size < room ? size : room;
        m_buffer.insert(m_buffer.end(), bytes, bytes + n);
        bytes += n;
        size -= n;
        m_written += n;
        // Flushing as soon as the buffer is full means the next round always finds room.
        if (m_buffer.size() == kBufferSize) flush();
    }
}

void OutputFile::flush() {
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        int error = 0;
        long long const n = sys::writeSome(m_fd, m_buffer.data() + done, m_buffer.size() - done, error);
        if (n < 0) {
            if (!m_temporary.empty())
                fail(fill(tr("cannot write {} (the temporary file for {})"), {printable(m_temporary), printable(path())}), error);
            if (m_through >= 0)
                fail(cannotWrite(path()) + ": " + fill(tr("no room in {} to hold it until the run is over"), {printable(m_holdingPlace)}),
                     error);
            fail(cannotWrite(path()), error);
        }
        // The system may take fewer bytes than offered; the next round goes on from there.
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
}

void OutputFile::writeAt(std::uint64_t offset, void const* data, std::size_t size) {
    if (!m_seekable) throw OutputError(fill(tr("cannot write {} over again: it is not a file"), {printable(path())}));
    // The bytes to be replaced may still be in the buffer. m_written is not raised here, so only
    // bytes already written may be overwritten: a temporary that grew this way would fail the size
    // check in finish().
    flush();
    if (int error = 0; !sys::writeAt(m_fd, offset, data, size, error))
        fail(cannotWrite(m_temporary.empty() ? path() : m_temporary), error);
}

void OutputFile::finish() {
    if (m_fd < 0 || m_finished) throw OutputError(cannotWrite(path()) + ": " + std::string(tr("already closed")));
    flush();
    std::vector<char>().swap(m_buffer);  // a finished file waiting for the others holds no buffer
    int error = 0;
    if (m_temporary.empty()) {
        // Held bytes wait for install(); a target that keeps nothing is done.
        if (m_through < 0) {
            // The member is reset before the close, so a later discard() cannot close the same
            // descriptor number twice.
            int const fd = m_fd;
            m_fd = -1;
            if (!sys::close(fd, error)) throw OutputError(cannotWrite(path()) + ": " + sys::reason(error));
        }
        m_finished = true;
        return;
    }
    // Kept as a copy because the size check below calls discard(), which clears m_temporary,
    // before it builds its message.
    std::string const temporary = printable(m_temporary);
    // The contents reach the disk before install() renames the file, so a crash should not leave
    // the target's name on unwritten data.
    if (!sys::sync(m_fd, error)) fail(cannotWrite(m_temporary), error);
    std::uint64_t size = 0;
    if (!sys::sizeOf(m_fd, size, error)) fail(fill(tr("cannot check {}"), {temporary}), error);
    if (size != m_written) {
        discard();
        throw OutputError(fill(tr("cannot write {} (the temporary file for {}): it holds {} bytes of {}"),
                               {temporary, printable(path()), std::to_string(size), std::to_string(m_written)}));
    }
    if (!sys::setMode(m_fd, m_target.mode, error)) fail(fill(tr("cannot set the mode of {}"), {temporary}), error);
    int const fd = m_fd;
    m_fd = -1;
    if (!sys::close(fd, error)) fail(cannotWrite(m_temporary), error);
    m_finished = true;
}

// Calling it again after success does nothing, as neither m_through nor m_temporary is set by
// then.
void OutputFile::install() {
    if (!m_finished) throw OutputError(fill(tr("cannot put {} in place: it is not finished"), {printable(path())}));
    int error = 0;
    if (m_through >= 0) {
        // The held bytes go to the target in order, from where it stands.
        std::vector<char> chunk(kBufferSize);
        // With 100000 bytes held, this reads 65536 and then 34464, never asking beyond m_written.
        for (std::uint64_t at = 0; at < m_written;) {
            long long const got = sys::readAt(m_fd, at, chunk.data(),
                                              static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), m_written - at)), error);
            if (got < 0) fail(fill(tr("cannot read back what was held for {}"), {printable(path())}), error);
            // Without this a holding file shorter than m_written would keep the loop from ever
            // advancing.
            if (got == 0) {
                discard();
                throw OutputError(cannotWrite(path()) + ": " + std::string(tr("what was held for it is cut short")));
            }
            for (long long done = 0; done < got;) {
                long long const n = sys::writeSome(m_through, chunk.data() + done, static_cast<std::size_t>(got - done), error);
                if (n < 0) fail(cannotWrite(path()), error);
                done += n;
            }
            at += static_cast<std::uint64_t>(got);
        }
        int const fd = m_through;
        m_through = -1;
        if (!sys::close(fd, error)) fail(cannotWrite(path()), error);
        discard();
        return;
    }
    if (m_temporary.empty()) return;
    bool moved = false;
    {
        TemporariesHeld const held;
        moved = sys::renameOnto(m_temporary, m_target.resolved, error);
        if (moved) forget();
    }
    // Outside the block above, since discard() takes a hold of its own. The temporary's name is
    // still there for the message because forget() was skipped.
    if (!moved) fail(fill(tr("cannot rename {} to {}"), {printable(m_temporary), printable(m_target.resolved)}), error);
}

// The two steps are also separate calls, so several outputs can all be finished before the first
// is installed.
void OutputFile::commit() {
    finish();
    install();
}

void writeWholeFile(std::string const& path, void const* bytes, std::size_t size) {
    OutputFile file(path);
    file.write(bytes, size);
    file.commit();
}

}  // namespace pl
