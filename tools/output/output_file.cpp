// output_file.cpp -- the temporary-then-rename writer and the straight-through one.
#include "tools/output/output_file.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace pl {

namespace {

// Checks where an output may go, then writes it so that a regular file shows either its old
// content or the complete new one: bytes gather in a buffer, go to a temporary file in the
// target's own folder, and a rename puts that in place. Devices, pipes and the program's own
// descriptors get the bytes directly. checkOutput makes this choice and the constructor opens
// accordingly; then come write and writeAt, finish, and install. Destruction before install
// removes the temporary. A table shared with a signal handler lets an interrupted run remove its
// temporaries too.
constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kMostLinks = 40;  // symbolic links followed before giving up, as the kernel does

std::string reason(int error) { return std::strerror(error); }

[[noreturn]] void refuse(std::string const& what, std::string const& why) {
    throw OutputError(what + ": " + why);
}

// "out/a.png" gives "out", "a.png" gives "." and "/a.png" gives "/"; without its own case the last
// would give an empty name.
std::string folderOf(std::string const& path) {
    std::size_t const slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(std::string const& path) {
    std::size_t const slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Device and inode number together tell a file apart whatever name leads to it; an inode number
// alone repeats between file systems.
std::string identityOf(struct stat const& st) {
    return "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

mode_t newFileMode() {
    // The mask can only be read by setting it, so it is set and put straight back. A mask of 022
    // gives 0666 & ~022 = 0644.
    mode_t const mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The program's own descriptor that `path` names, or -1: /dev/stdout,
// /dev/stderr, /dev/fd/N and /proc/self/fd/N (or this process's number).
int ownDescriptor(std::string const& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    std::string const prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                    "/proc/" + std::to_string(::getpid()) + "/fd/"};
    for (std::string const& prefix : prefixes) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string const digits = path.substr(prefix.size());
        // At most nine digits, so that stoi cannot overflow an int. "/dev/fd/3" gives 3;
        // "/dev/fd/3x" gives -1 and is then handled as an ordinary path.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoi(digits);
    }
    return -1;
}

// Checks that a file may be created in `folder`, for `path`.
void checkFolder(std::string const& path, std::string const& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        int const error = errno;
        if (error == ENOENT) refuse("cannot write " + printable(path), "the folder " + printable(folder) + " does not exist");
        refuse("cannot write " + printable(path), printable(folder) + ": " + reason(error));
    }
    if (!S_ISDIR(st.st_mode)) refuse("cannot write " + printable(path), printable(folder) + " is not a folder");
    // A new entry needs both write and search permission on the folder. AT_EACCESS asks for the
    // effective user, the one that creating the file will go by.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        refuse("cannot create a file in " + printable(folder), reason(errno));
}

// The temporary files that exist now, for the signal handler: each slot holds
// the name of one (owned by its OutputFile) or null. Slots are filled and
// emptied with the signals blocked, so the handler never sees a name half
// made or one whose file was already renamed or removed.
std::atomic<char const*> g_temporaries[kMostTemporaryFiles];
static_assert(std::atomic<char const*>::is_always_lock_free, "the signal handler reads the table");

int const kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Blocks the signals that remove temporary files for as long as it lives.
class SignalsHeld {
public:
    // The old mask is kept and restored, rather than the signals simply unblocked, so that holds
    // can nest: install() holds them while fail() calls discard(), which holds them again. A
    // signal arriving meanwhile stays pending until the outermost hold ends.
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kCleanupSignals) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(SignalsHeld const&) = delete;
    SignalsHeld& operator=(SignalsHeld const&) = delete;

private:
    sigset_t m_old;
};

// Only what is safe in a signal handler: unlink() and raise().
extern "C" void removeTemporariesAndEnd(int signal) {
    int const saved = errno;
    // The acquire load pairs with the release store that fills a slot, so the name's characters
    // are complete when unlink() reads them.
    for (auto& slot : g_temporaries)
        if (char const* name = slot.load(std::memory_order_acquire)) ::unlink(name);
    // The handler was reset to the default action on entry and the signal is
    // not blocked in it (SA_RESETHAND, SA_NODEFER): this ends the process.
    ::raise(signal);
    errno = saved;
}

}  // namespace

void removeTemporariesOnSignals() {
    for (int s : kCleanupSignals) {
        struct sigaction old {};
        // A signal the process was started with as ignored, as nohup does with SIGHUP, stays
        // ignored.
        if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(s, &action, nullptr);
    }
}

// Throws OutputError for a target that cannot be written, and creates or opens nothing itself. Own
// descriptors are tested first, because stat() on such a name would only show what lies behind it.
OutputTarget checkOutput(std::string const& path) {
    OutputTarget target;
    target.path = path;
    std::string const shown = printable(path);
    if (path.empty()) refuse("cannot write ''", "an empty file name");

    if (int const fd = ownDescriptor(path); fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) refuse("cannot write " + shown, reason(errno));
        int const flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) refuse("cannot write " + shown, reason(EBADF));
        target.kind = OutputTarget::Kind::ownDescriptor;
        target.descriptor = fd;
        target.resolved = path;
        target.identity = identityOf(st);
        return target;
    }

    struct stat st {};
    // stat() follows links, so a link to a device or pipe ends here too. Its failure is no error
    // yet: the file may be new.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) refuse("cannot write " + shown, "it is a folder");
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) refuse("cannot write " + shown, reason(errno));
        target.kind = OutputTarget::Kind::straightThrough;
        target.resolved = path;
        // A device keeps no content that one output could spoil for another.
        if (!S_ISCHR(st.st_mode)) target.identity = identityOf(st);
        return target;
    }

    // A regular file, a new one, or a symbolic link to either (even one whose
    // file does not exist yet, which writing creates, as a shell's > does).
    std::string resolved = path;
    // The links are followed by hand so that the later rename replaces the file at their end and
    // not the link itself. ENOENT ends the walk at a name still to be created; a ring of links
    // runs into the limit.
    for (int hops = 0;; ++hops) {
        if (hops > kMostLinks) refuse("cannot write " + shown, reason(ELOOP));
        struct stat link {};
        if (::lstat(resolved.c_str(), &link) != 0) {
            int const error = errno;
            if (error != ENOENT) refuse("cannot write " + printable(resolved), reason(error));
            break;
        }
        if (!S_ISLNK(link.st_mode)) break;
        std::vector<char> buffer(PATH_MAX + 1);
        ssize_t const n = ::readlink(resolved.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) refuse("cannot write " + printable(resolved), reason(errno));
        std::string const to(buffer.data(), static_cast<std::size_t>(n));
        // A relative link counts from the folder that holds it: "out/a.png" pointing to "../b.png"
        // becomes "out/../b.png".
        resolved = to.front() == '/' ? to : folderOf(resolved) + "/" + to;
    }
    target.resolved = resolved;
    std::string const name = nameOf(resolved);
    if (name.empty() || name == "." || name == "..") refuse("cannot write " + shown, "not a file name");
    if (name.size() > NAME_MAX) refuse("cannot write " + shown, reason(ENAMETOOLONG));
    std::string const folder = folderOf(resolved);
    checkFolder(path, folder);

    if (::stat(resolved.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) refuse("cannot write " + shown, "it is a folder");
        // A rename needs permission on the folder only, so without this test a read-only file
        // would be replaced.
        if (::faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0)
            refuse("cannot write " + printable(resolved), reason(errno) + " (the file is read-only)");
        target.kind = OutputTarget::Kind::replaceFile;
        // The permission bits without the file type; finish() gives them to the temporary, so the
        // replacement keeps the old file's mode.
        target.mode = st.st_mode & 07777;
        target.replacedInode = identityOf(st);
    } else {
        target.kind = OutputTarget::Kind::newFile;
        target.mode = newFileMode();
    }
    char real[PATH_MAX];
    // Made from the folder's real path and the name, since a new file has no inode yet. "a.png"
    // and "./a.png" so get the same identity.
    target.identity = "path " + std::string(::realpath(folder.c_str(), real) != nullptr ? real : folder.c_str()) + "/" + name;
    return target;
}

// True for descriptor 1 itself, or for an existing target with the same device and inode, such as
// the file that standard output is redirected to, given by its path.
bool isStandardOutput(OutputTarget const& target) {
    if (target.kind == OutputTarget::Kind::ownDescriptor && target.descriptor == 1) return true;
    struct stat out {}, st {}, null {};
    if (::fstat(1, &out) != 0) return false;
    bool const found = target.kind == OutputTarget::Kind::ownDescriptor ? ::fstat(target.descriptor, &st) == 0
                       : target.kind == OutputTarget::Kind::newFile    ? false
                                                                       : ::stat(target.resolved.c_str(), &st) == 0;
    if (!found || st.st_dev != out.st_dev || st.st_ino != out.st_ino) return false;
    // A path to /dev/null does not count even when standard output goes there as well: nothing
    // written to it can be mixed up.
    return !(S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev);
}

// A throwing constructor runs no destructor, so each refusal here comes before the object holds a
// descriptor or a temporary file.
OutputFile::OutputFile(std::string const& path) : m_target(checkOutput(path)) {
    m_buffer.reserve(kBufferSize);
    switch (m_target.kind) {
    case OutputTarget::Kind::newFile:
    case OutputTarget::Kind::replaceFile: {
        std::string const name = nameOf(m_target.resolved);
        // "." + up to 240 bytes of the name + ".XXXXXX" stays within the longest legal name.
        std::string pattern = folderOf(m_target.resolved) + "/." + name.substr(0, 240) + ".XXXXXX";
        // Held from the search for a slot until the name is stored: a signal just after the file's
        // creation would otherwise leave it behind unlisted. The slot is found first, so a full
        // table creates no file.
        SignalsHeld const held;
        auto* const slot = std::find_if(std::begin(g_temporaries), std::end(g_temporaries),
                                        [](auto const& s) { return s.load(std::memory_order_relaxed) == nullptr; });
        if (slot == std::end(g_temporaries))
            refuse("cannot write " + printable(path), "more than " + std::to_string(kMostTemporaryFiles) + " files at once");
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0) refuse("cannot create a temporary file in " + printable(folderOf(m_target.resolved)), reason(errno));
        m_temporary = std::move(pattern);
        m_slot = slot;
        // The pointer is taken after the move, since a moved string may keep its characters
        // elsewhere. From here m_temporary must not change until forget() has emptied the slot.
        slot->store(m_temporary.c_str(), std::memory_order_release);
        m_seekable = true;
        return;
    }
    case OutputTarget::Kind::straightThrough:
        m_fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0) refuse("cannot write " + printable(path), reason(errno));
        return;
    case OutputTarget::Kind::ownDescriptor: {
        // A duplicate, so that closing it leaves the program's own descriptor open; it is numbered
        // from 3 up to stay clear of the standard streams.
        m_fd = ::fcntl(m_target.descriptor, F_DUPFD_CLOEXEC, 3);
        if (m_fd < 0) refuse("cannot write " + printable(path), reason(errno));
        struct stat st {};
        int const flags = ::fcntl(m_fd, F_GETFL);
        off_t const at = ::lseek(m_fd, 0, SEEK_CUR);
        // Only a regular file with a known position can be written over again. Append mode is
        // ruled out because Linux then makes pwrite() append whatever the offset.
        m_seekable = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 && (flags & O_APPEND) == 0 && at >= 0;
        // Offsets count from where this output begins: with 100 bytes already in the file,
        // writeAt(6, ...) writes at byte 106.
        if (m_seekable) m_start = static_cast<std::uint64_t>(at);
        return;
    }
    }
}

OutputFile::~OutputFile() { discard(); }

// Can be called repeatedly, and after finish() too: a finished temporary that was not installed is
// still removed. After install() the name is empty, so the file in place is left alone.
void OutputFile::discard() noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (m_temporary.empty()) return;
    SignalsHeld const held;
    ::unlink(m_temporary.c_str());
    forget();
}

void OutputFile::forget() noexcept {
    // The slot is emptied before the string, because the handler reads the name through it.
    // Callers hold the signals.
    if (m_slot != nullptr) m_slot->store(nullptr, std::memory_order_release);
    m_slot = nullptr;
    m_temporary.clear();
}

// The error number comes in by value, so the close() and unlink() in discard() cannot change what
// the message reports.
void OutputFile::fail(std::string const& what, int error) {
    discard();
    throw OutputError(what + ": " + reason(error));
}

// With an empty buffer, 100000 bytes fill it once, 65536 are flushed and 34464 stay. m_written
// counts the bytes accepted, buffered ones included.
void OutputFile::write(void const* data, std::size_t size) {
    if (m_fd < 0) throw OutputError("cannot write " + printable(path()) + ": already closed");
    auto const* bytes = static_cast<char const*>(data);
    while (size > 0) {
        std::size_t const room = kBufferSize - m_buffer.size();
        std::size_t const n = size < room ? size : room;
        m_buffer.insert(m_buffer.end(), bytes, bytes + n);
        bytes += n;
        size -= n;
        m_written += n;
        if (m_buffer.size() == kBufferSize) flush();
    }
}

void OutputFile::flush() {
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        ssize_t const n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing is reported as EIO, or the loop would never end; one that
        // takes a part goes on from there.
        if (n <= 0) {
            int const error = n < 0 ? errno : EIO;
            if (m_temporary.empty()) fail("cannot write " + printable(path()), error);
            fail("cannot write " + printable(m_temporary) + " (the temporary file for " + printable(path()) + ")", error);
        }
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
}

void OutputFile::writeAt(std::uint64_t offset, void const* data, std::size_t size) {
    if (!m_seekable) throw OutputError("cannot write " + printable(path()) + " over again: it is not a file");
    // The bytes to be replaced may still be in the buffer. pwrite() leaves the file position
    // alone, so later writes carry on at the end. The range must lie within what is already
    // written, as m_written is not raised here and finish() compares it with a temporary's size.
    flush();
    auto const* bytes = static_cast<char const*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t const n = ::pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(m_start + offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("cannot write " + printable(m_temporary.empty() ? path() : m_temporary), n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
}

// Does the steps most likely to fail before the target is touched, so several outputs can all be
// finished before the first is installed.
void OutputFile::finish() {
    if (m_fd < 0) throw OutputError("cannot write " + printable(path()) + ": already closed");
    flush();
    std::vector<char>().swap(m_buffer);  // a finished file waiting for the others holds no buffer
    if (m_temporary.empty()) {
        int const fd = m_fd;
        // Cleared before close(), so that discard() cannot close the number again once it may
        // belong to another file. After EINTR, Linux has already released the descriptor.
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR) throw OutputError("cannot write " + printable(path()) + ": " + reason(errno));
        m_finished = true;
        return;
    }
    std::string const temporary = printable(m_temporary);
    // The content must reach the disk before the rename does, or a power cut could leave the final
    // name on an incomplete file.
    if (::fsync(m_fd) != 0) fail("cannot write " + temporary, errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) fail("cannot check " + temporary, errno);
    if (static_cast<std::uint64_t>(st.st_size) != m_written) {
        discard();
        throw OutputError("cannot write " + temporary + " (the temporary file for " + printable(path()) + "): it holds " +
                          std::to_string(st.st_size) + " bytes of " + std::to_string(m_written));
    }
    // mkostemp() creates files open to their owner alone, so the mode chosen by checkOutput is set
    // here.
    if (::fchmod(m_fd, m_target.mode) != 0) fail("cannot set the mode of " + temporary, errno);
    int const fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) fail("cannot write " + temporary, errno);
    m_finished = true;
}

void OutputFile::install() {
    if (!m_finished) throw OutputError("cannot put " + printable(path()) + " in place: it is not finished");
    if (m_temporary.empty()) return;
    {
        // A signal between the rename and forget() would have the handler unlink a name that is no
        // longer this object's.
        SignalsHeld const held;
        if (::rename(m_temporary.c_str(), m_target.resolved.c_str()) != 0)
            fail("cannot rename " + printable(m_temporary) + " to " + printable(m_target.resolved), errno);
        forget();
    }
    // The rename itself lasts once the folder is synced.
    int const folder = ::open(folderOf(m_target.resolved).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the file stands under its final name, so a folder that cannot be opened is no
    // failure.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void OutputFile::commit() {
    finish();
    install();
}

void writeWholeFile(std::string const& path, void const* bytes, std::size_t size) {
    // If write() or commit() throws, this object's destructor removes what is left of the
    // temporary. A size of 0 gives an empty file.
    OutputFile file(path);
    file.write(bytes, size);
    file.commit();
}

}  // namespace pl
