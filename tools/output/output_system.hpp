// output_system.hpp -- what the file writer asks of the system it runs on.
//
// output_file.cpp holds the writer's rules once: when a temporary file is made
// and put in place, how bytes are buffered, what a failure says, which files
// a stop removes. The calls that differ between systems are declared here and
// written once per system (output_file_posix.cpp, output_file_windows.cpp),
// as checkOutput() and isStandardOutput() are. Files are C descriptors on
// both; an error is the system's own number (errno, or a Windows error code),
// which reason() puts into words. Only the writer includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/output/output_file.hpp"

namespace pl::output_system {

// "cannot write PATH", in the user's language: how a failure to write begins.
std::string cannotWrite(std::string const& path);

// The system's words for `error`, on one line.
std::string reason(int error);

// The folder `path` names a file in ("." for a bare name), and the name.
std::string folderOf(std::string const& path);
std::string nameOf(std::string const& path);

// Creates a new, uniquely named temporary file beside `resolved` (never over
// another file) and returns its descriptor, with its name in `name`; or -1
// with the error in `error`.
int createTemporary(std::string const& resolved, std::string& name, int& error);

// Opens a straight-through target, or takes a copy of the program's own
// descriptor; -1 with `error` when it cannot be. For an own descriptor,
// `seekable` tells whether it is a regular file that bytes already written
// can be written over.
int openThrough(OutputTarget const& target, bool& seekable, int& error);

// Whether the target is a device (the null device, a terminal, /dev/full),
// written at once: it keeps no file a failed run could spoil, and a write
// that fails there fails during the run, before anything else is sent.
// Pipes, FIFOs, sockets and files are held until the run has succeeded.
bool writtenAtOnce(OutputTarget const& target);

// An unnamed file, gone when it is closed or the program ends, that holds a
// straight-through output's bytes until the run has succeeded; -1 with `error`.
// `place` names where it is made, for a message.
int openHoldingFile(std::string& place, int& error);

// Writes some of `size` bytes at the descriptor's position; how many, or -1
// with `error` (never 0 for size > 0: a write that takes nothing is an error).
long long writeSome(int fd, void const* data, std::size_t size, int& error);
// Writes all `size` bytes at `offset` of a seekable file, leaving its position
// where it was. False with `error`.
bool writeAt(int fd, std::uint64_t offset, void const* data, std::size_t size, int& error);
// Reads some bytes from `offset`; how many (0 at the end), or -1 with `error`.
long long readAt(int fd, std::uint64_t offset, void* data, std::size_t size, int& error);
// Puts the file's bytes on the disk; the file's size; gives a file its mode.
bool sync(int fd, int& error);
bool sizeOf(int fd, std::uint64_t& size, int& error);
bool setMode(int fd, mode_t mode, int& error);
bool close(int fd, int& error);

// Moves the temporary file `from` onto `to`, replacing what was there, and
// makes the move last (the folder synced, or a write-through move).
bool renameOnto(std::string const& from, std::string const& to, int& error);
// Removes a temporary file; safe in the system's stop handler.
void removeFile(char const* name) noexcept;

// While held, the stop handler neither runs nor reads the table of temporary
// files (signals blocked, or its lock taken). Holds may nest on one thread.
void holdTemporaries() noexcept;
void releaseTemporaries() noexcept;

// For the stop handler: removes every temporary file that exists now.
void removeEveryTemporary() noexcept;

}  // namespace pl::output_system
