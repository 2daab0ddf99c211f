// output_file_posix.cpp -- the file writer's calls on POSIX systems: what a
// path names (stat, lstat, readlink), a temporary made with mkostemp, an
// unnamed holding file (O_TMPFILE), fsync, fchmod, rename and the folder's
// sync, and signals that remove the temporary files.
#include "tools/output/output_file.hpp"
#include "tools/output/output_system.hpp"
#include "classroom/messages.hpp"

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
#include <cstdlib>
#include <cstring>

namespace pl {

using output_system::cannotWrite;
using output_system::folderOf;
using output_system::nameOf;

namespace {

constexpr int kMostLinks = 40;  // symbolic links followed before giving up, as the kernel does

using output_system::reason;

[[noreturn]] void refuse(std::string const& what, std::string_view why) {
    throw OutputError(what + ": " + std::string(why));
}

// The one form for naming an inode, so that identity, replacedInode and inputIdentity() can be
// compared as plain strings: device 2049 and inode 77 give "inode 2049:77". The leading word keeps
// it apart from the "path ..." identities that checkOutput() gives regular files.
std::string identityOf(struct stat const& st) {
    return "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

mode_t newFileMode() {
    // umask() can only be read by setting it, so it is set to 0 and put back at once.
    mode_t const mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644. The mode has to be worked out here because mkostemp() makes the
    // temporary file 0600, whatever a new file should get.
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
        // Nine digits at most keep std::stoi() within an int (999999999 fits). Anything else after
        // the prefix, as in "/dev/fd/3/x", gives -1, and checkOutput() goes on to treat the path
        // as an ordinary one.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoi(digits);
    }
    return -1;
}

// Checks that a file may be created in `folder`, for `path`.
void checkFolder(std::string const& path, std::string const& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        // Kept before the message is built, since the calls that build it may change errno.
        int const error = errno;
        if (error == ENOENT) refuse(cannotWrite(path), fill(tr("the folder {} does not exist"), {printable(folder)}));
        refuse(cannotWrite(path), printable(folder) + ": " + reason(error));
    }
    if (!S_ISDIR(st.st_mode)) refuse(cannotWrite(path), fill(tr("{} is not a folder"), {printable(folder)}));
    // Making a name in a folder takes both write and search permission. AT_EACCESS asks for the
    // effective user, the one the kernel checks when the file is created.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        refuse(fill(tr("cannot create a file in {}"), {printable(folder)}), reason(errno));
}

// The handler is installed for this list and holdTemporaries() blocks the same list, so a signal
// added here gets both.
int const kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// How deep this thread's holds are, and the signal mask the first one found.
thread_local int t_holds = 0;
thread_local sigset_t t_unheldMask;

// Only what is safe in a signal handler: unlink() and raise().
extern "C" void removeTemporariesAndEnd(int signal) {
    int const saved = errno;
    output_system::removeEveryTemporary();
    // The handler was reset to the default action on entry and the signal is
    // not blocked in it (SA_RESETHAND, SA_NODEFER): this ends the process.
    ::raise(signal);
    errno = saved;
}

}  // namespace

void removeTemporariesOnSignals() {
    for (int s : kCleanupSignals) {
        struct sigaction old {};
        // With no new action given, sigaction() only reports the present one.
        if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        // raise() in the handler depends on both flags: without SA_RESETHAND it would enter the
        // handler again, and without SA_NODEFER the signal would wait until the handler returned.
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(s, &action, nullptr);
    }
}

OutputTarget checkOutput(std::string const& path) {
    OutputTarget target;
    target.path = path;
    std::string const shown = printable(path);
    if (path.empty()) refuse(fill(tr("cannot write {}"), {"''"}), tr("an empty file name"));

    // This comes before any stat() of the path. With standard output sent to a regular file,
    // stat("/dev/stdout") would report that file, and it would be replaced by name instead of
    // written from where the descriptor stands.
    if (int const fd = ownDescriptor(path); fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) refuse(cannotWrite(path), reason(errno));
        int const flags = ::fcntl(fd, F_GETFL);
        // A descriptor open only for reading is refused here with EBADF, the error write() itself
        // would give later.
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) refuse(cannotWrite(path), reason(EBADF));
        target.kind = OutputTarget::Kind::ownDescriptor;
        target.descriptor = fd;
        target.resolved = path;
        target.identity = identityOf(st);
        return target;
    }

    struct stat st {};
    // stat() follows links, so a link to a FIFO or a device is caught here. When it fails, nothing
    // is refused yet: the path may be a new file or a link to one, and the walk below reports any
    // real error.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) refuse(cannotWrite(path), tr("it is a folder"));
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) refuse(cannotWrite(path), reason(errno));
        target.kind = OutputTarget::Kind::straightThrough;
        target.resolved = path;
        // A device keeps no content that one output could spoil for another.
        if (!S_ISCHR(st.st_mode)) target.identity = identityOf(st);
        return target;
    }

    // A regular file, a new one, or a symbolic link to either (even one whose
    // file does not exist yet, which writing creates, as a shell's > does).
    std::string resolved = path;
    // Each pass follows one link. A chain of 40 links still reaches its end, on the pass where
    // hops is 40, while two links that point at each other end in ELOOP.
    for (int hops = 0;; ++hops) {
        if (hops > kMostLinks) refuse(cannotWrite(path), reason(ELOOP));
        struct stat link {};
        if (::lstat(resolved.c_str(), &link) != 0) {
            int const error = errno;
            // A missing name ends the walk without an error: it is where the new file will go.
            if (error != ENOENT) refuse(cannotWrite(resolved), reason(error));
            break;
        }
        if (!S_ISLNK(link.st_mode)) break;
        std::vector<char> buffer(PATH_MAX + 1);
        ssize_t const n = ::readlink(resolved.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) refuse(cannotWrite(resolved), reason(errno));
        // readlink() writes no closing zero, so the length comes from its result.
        std::string const to(buffer.data(), static_cast<std::size_t>(n));
        // A relative link starts from the folder that holds the link, not from the current one:
        // /home/a/out pointing to data/x becomes /home/a/data/x.
        resolved = to.front() == '/' ? to : folderOf(resolved) + "/" + to;
    }
    target.resolved = resolved;
    std::string const name = nameOf(resolved);
    // A path that ends in a slash has an empty name, so "new/" is refused here when no such folder
    // exists.
    if (name.empty() || name == "." || name == "..") refuse(cannotWrite(path), tr("not a file name"));
    if (name.size() > NAME_MAX) refuse(cannotWrite(path), reason(ENAMETOOLONG));
    std::string const folder = folderOf(resolved);
    // Needed for replacing as well as for creating, because the temporary file is made in this
    // folder and renamed within it.
    checkFolder(path, folder);

    if (::stat(resolved.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) refuse(cannotWrite(path), tr("it is a folder"));
        if (::faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0)
            refuse(cannotWrite(resolved), reason(errno) + " " + std::string(tr("(the file is read-only)")));
        target.kind = OutputTarget::Kind::replaceFile;
        // Drops the file type and keeps the permission, set-ID and sticky bits: 0100640 becomes
        // 0640.
        target.mode = st.st_mode & 07777;
        target.replacedInode = identityOf(st);
    } else {
        target.kind = OutputTarget::Kind::newFile;
        target.mode = newFileMode();
    }
    char real[PATH_MAX];
    // Only the folder is resolved, since the file may not exist yet. From /work, both "out.txt"
    // and "./out.txt" give "path /work/out.txt". If realpath() fails, the folder is used as
    // written.
    target.identity = "path " + std::string(::realpath(folder.c_str(), real) != nullptr ? real : folder.c_str()) + "/" + name;
    return target;
}

bool isStandardOutput(OutputTarget const& target) {
    if (target.kind == OutputTarget::Kind::ownDescriptor && target.descriptor == 1) return true;
    struct stat out {}, st {}, null {};
    if (::fstat(1, &out) != 0) return false;
    // A new file has no inode yet, so it cannot be where standard output goes. The others are
    // compared by device and inode: after a shell's "> log", the path "log" matches.
    bool const found = target.kind == OutputTarget::Kind::ownDescriptor ? ::fstat(target.descriptor, &st) == 0
                       : target.kind == OutputTarget::Kind::newFile    ? false
                                                                       : ::stat(target.resolved.c_str(), &st) == 0;
    if (!found || st.st_dev != out.st_dev || st.st_ino != out.st_ino) return false;
    // Device nodes are compared by st_rdev, the device they stand for, so another node for the
    // null device counts as /dev/null too.
    return !(S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev);
}

std::string inputIdentity(std::string const& path) {
    struct stat st {};
    bool const found = path == "-" ? ::fstat(0, &st) == 0 : ::stat(path.c_str(), &st) == 0;
    // A device keeps nothing an output could spoil.
    return found && !S_ISCHR(st.st_mode) ? identityOf(st) : std::string();
}

namespace output_system {

std::string reason(int error) { return systemReason(error); }

// Works on the text alone: "name" gives ".", "/name" gives "/" and "a/b" gives "a".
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

int createTemporary(std::string const& resolved, std::string& name, int& error) {
    // "." + up to 240 bytes of the name + ".XXXXXX" stays within the longest legal name.
    name = folderOf(resolved) + "/." + nameOf(resolved).substr(0, 240) + ".XXXXXX";
    // mkostemp() fills in the X's in place, so name then holds the real name: "/work/out.txt" may
    // give "/work/.out.txt.a1B2c3". Being in the target's folder keeps both on one file system,
    // which rename() needs.
    int const fd = ::mkostemp(name.data(), O_CLOEXEC);
    error = errno;
    return fd;
}

int openThrough(OutputTarget const& target, bool& seekable, int& error) {
    seekable = false;
    if (target.kind == OutputTarget::Kind::straightThrough) {
        // There is no O_CREAT, so a target that has vanished since checkOutput() is an error and
        // not a new regular file. O_NOCTTY keeps a terminal from becoming the process's
        // controlling one.
        int const fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        error = errno;
        return fd;
    }
    // The copy shares its file position with the original, so writing starts where the program's
    // own output stands and moves it on, and closing the copy leaves the original open. The 3
    // keeps it off descriptors 0 to 2 even if one of those is closed.
    int const fd = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    int const flags = ::fcntl(fd, F_GETFL);
    // O_APPEND rules out writing over earlier bytes: on Linux, pwrite() then adds at the end
    // whatever offset it is given.
    seekable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 && (flags & O_APPEND) == 0 &&
               ::lseek(fd, 0, SEEK_CUR) >= 0;
    return fd;
}

bool writtenAtOnce(OutputTarget const& target) {
    struct stat st {};
    bool const found = target.kind == OutputTarget::Kind::ownDescriptor ? ::fstat(target.descriptor, &st) == 0
                                                                         : ::stat(target.resolved.c_str(), &st) == 0;
    return found && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

int openHoldingFile(std::string& place, int& error) {
    char const* const tmpdir = std::getenv("TMPDIR");
    place = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
#ifdef O_TMPFILE
    // Opened for reading too, because the held bytes have to be read back before they can be sent
    // on.
    if (int const fd = ::open(place.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); fd >= 0) return fd;
#endif
    // Where the system cannot make an unnamed file: a named one, gone at once.
    std::string name = place + "/.projectile-replay.XXXXXX";
    int const fd = ::mkostemp(name.data(), O_CLOEXEC);
    error = errno;
    // The file lives on through its descriptor and goes when that is closed, so no name is left
    // behind however the process ends. errno was saved first because unlink() may change it.
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

// May take fewer bytes than asked, so the caller must go on from the count returned. Only size 0
// may return 0; no progress on a larger size is turned into EIO. The value in error counts only
// when the result is -1.
long long writeSome(int fd, void const* data, std::size_t size, int& error) {
    for (;;) {
        ssize_t const n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        error = n < 0 ? errno : EIO;
        return n > 0 || size == 0 ? n : -1;
    }
}

bool writeAt(int fd, std::uint64_t offset, void const* data, std::size_t size, int& error) {
    auto const* bytes = static_cast<char const*>(data);
    std::size_t done = 0;
    while (done < size) {
        // pwrite() leaves the file position alone, so later writes go on at the end. If 6 of 10
        // bytes are taken, the next pass writes the other 4 at offset + 6.
        ssize_t const n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One read, which may be short; 0 means the end of the file and -1 a failure, the only case where
// error counts.
long long readAt(int fd, std::uint64_t offset, void* data, std::size_t size, int& error) {
    for (;;) {
        ssize_t const n = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        error = errno;
        return n;
    }
}

// Has to succeed before renameOnto(): otherwise a system crash could leave the target's name on a
// file whose bytes never reached the disk.
bool sync(int fd, int& error) {
    error = ::fsync(fd) == 0 ? 0 : errno;
    return error == 0;
}

bool sizeOf(int fd, std::uint64_t& size, int& error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool setMode(int fd, mode_t mode, int& error) {
    // fchmod() is not cut down by the umask, so the file gets exactly this mode; newFileMode() has
    // already taken the umask off for a new file.
    error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    return error == 0;
}

bool close(int fd, int& error) {
    // After EINTR the descriptor is closed all the same (Linux); nothing was lost.
    error = ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    return error == 0;
}

bool renameOnto(std::string const& from, std::string const& to, int& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    // The rename itself lasts once the folder is synced.
    int const folder = ::open(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced is not reported as a failure, because the new file
    // is already in place by then.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void removeFile(char const* name) noexcept { ::unlink(name); }

void holdTemporaries() noexcept {
    // Only the outermost hold saves the mask. An inner one would save a mask with the signals
    // already blocked, and the last release would then leave them blocked.
    if (t_holds++ > 0) return;
    sigset_t set;
    sigemptyset(&set);
    for (int s : kCleanupSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &t_unheldMask);
}

void releaseTemporaries() noexcept {
    // A signal that came during the hold is delivered once the mask is restored. Each hold needs
    // its release on the same thread, as both the count and the mask belong to the thread.
    if (--t_holds == 0) pthread_sigmask(SIG_SETMASK, &t_unheldMask, nullptr);
}

}  // namespace output_system

}  // namespace pl
