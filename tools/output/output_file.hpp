// output_file.hpp -- the one way the tools write a file.
//
// A regular file (new, or one that exists) is written to a uniquely named
// temporary file in the same folder (created with O_EXCL, so it never
// clobbers another file), synced, given the mode of the file it replaces
// (a new file gets 0666 less the umask) and renamed into place: a reader sees
// the old file or the whole new one, never half of it, and a failed write
// leaves the old file as it was. A symbolic link is followed and the file it
// points to is replaced that way. A file with more than one hard link is
// replaced like any other: the named path gets the new file and the other
// links keep the old one.
//
// Anything that is not a regular file -- a device such as /dev/null, a FIFO,
// a pipe or terminal given as /dev/stdout, /dev/fd/N or /proc/self/fd/N, a
// process substitution -- is written straight through, with every write and
// the close checked. The program's own descriptors named that way are
// written through the descriptor itself, from where it stands. What such an
// output is given waits in an unnamed holding file until install(), so a
// pipe's reader gets nothing of a run that fails; only a device (/dev/null, a
// terminal), which keeps no file, is written at once.
//
// Each system has its own file for its calls (output_file_posix.cpp,
// output_file_windows.cpp, behind output_system.hpp); the rules above are
// written once, in output_file.cpp.
//
// A file that exists but may not be written by the user (the same access
// check the kernel makes on opening it for writing) is refused. Every error
// is an OutputError whose what() names the path that failed and why.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/printable.hpp"

namespace pl {

struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What writing `path` would do; found without creating anything.
struct OutputTarget {
    enum class Kind { newFile, replaceFile, straightThrough, ownDescriptor };
    Kind kind = Kind::newFile;
    std::string path;      // as given
    std::string resolved;  // the file written or renamed onto (symbolic links followed)
    int descriptor = -1;   // ownDescriptor: the program's descriptor the path names
    mode_t mode = 0;       // replaceFile: the mode the new file gets
    // Two outputs with the same identity would write the same file; empty for
    // a device such as /dev/null, which any number of outputs may share. A
    // regular file is known by its name (its folder with links resolved), so
    // two hard links to one file are two outputs, each name given a new file;
    // anything written through is known by its inode.
    std::string identity;
    // replaceFile: the inode the name holds now. An output written through
    // to that inode (/dev/stdout sent to the file) would be lost when the
    // name is replaced, so the two may not go together.
    std::string replacedInode;
};

// Whether writing `target` writes where the program's standard output goes
// (not counting /dev/null, which keeps nothing).
bool isStandardOutput(OutputTarget const& target);

// Finds what writing `path` would do and checks that it can be done: the
// folder exists, a file there may be written, the path is not a folder.
// Throws OutputError otherwise.
OutputTarget checkOutput(std::string const& path);

class OutputFile {
public:
    explicit OutputFile(std::string const& path);
    // Not committed: the temporary file is removed and the target left as it was.
    ~OutputFile();
    OutputFile(OutputFile const&) = delete;
    OutputFile& operator=(OutputFile const&) = delete;

    void write(void const* data, std::size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }
    // Whether bytes already written can be written over (writeAt).
    bool seekable() const { return m_seekable; }
    // Writes over `size` bytes from `offset` bytes after the start of this output.
    void writeAt(std::uint64_t offset, void const* data, std::size_t size);
    // Flushes and syncs the temporary file, checks its size and gives it its
    // mode, and closes it; nothing is in place yet. A straight-through output
    // is complete in its holding file. Throws OutputError (the temporary file
    // is removed then).
    void finish();
    // Puts a finished file in place (renames the temporary file onto the
    // target), or sends a straight-through output's held bytes to its target
    // and closes it. Throws OutputError.
    void install();
    // finish() then install().
    void commit();
    // Whether install() replaces or creates a file (rather than writing through).
    bool replacesFile() const { return m_target.kind == OutputTarget::Kind::newFile || m_target.kind == OutputTarget::Kind::replaceFile; }
    OutputTarget const& target() const { return m_target; }

    std::string const& path() const { return m_target.path; }

private:
    void flush();
    [[noreturn]] void fail(std::string const& what, int error);
    void discard() noexcept;
    void forget() noexcept;  // the temporary file is gone or in place: off the table

    OutputTarget m_target;
    std::string m_temporary;  // replacing a regular file: the file written first
    std::atomic<char const*>* m_slot = nullptr;  // its entry in the table of temporary files
    int m_fd = -1;       // where the bytes go: the temporary file, the holding file or the target itself
    int m_through = -1;  // a straight-through target whose bytes wait in the holding file
    std::string m_holdingPlace;  // where the holding file is, for a message
    bool m_seekable = false;
    std::uint64_t m_written = 0;
    std::vector<char> m_buffer;
    bool m_finished = false;
};

// The most temporary files that can exist at once (outputs begun and not yet
// installed or removed); the one past it is refused with OutputError.
inline constexpr std::size_t kMostTemporaryFiles = 4096;

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT remove every temporary file
// that exists and then end the process by the same signal, as its default
// action would. A signal the process ignores (nohup) stays ignored.
void removeTemporariesOnSignals();

// The identity of the file that reading `path` reads ("/dev/stdin" or "-":
// the standard input), as OutputTarget::replacedInode and identity name a
// file written through; empty when there is none to tell. An output with it
// would destroy the input.
std::string inputIdentity(std::string const& path);

// Writes `bytes` to `path` as OutputFile does.
void writeWholeFile(std::string const& path, void const* bytes, std::size_t size);

}  // namespace pl
