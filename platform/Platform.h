// The few operating-system calls the plug-in makes, behind one interface with
// a POSIX and a Win32 side. Only files in platform/ include a system header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The path separator of this system's fixed folder texts ('\\' on Windows,
// '/' elsewhere).
char PathSeparator();

// Folder of the file from which the plug-in library itself was loaded, with
// its closing separator; empty when it can't be determined.
std::string ModuleDirectory();

// True when something exists at path (a folder counts).
bool PathExists(const std::string& path);

// What tells one state of a file from another without reading it: whether
// it exists, its length and its last write time, and which file it is and
// when that file last changed at all. A file replaced by a rename, or
// copied over with its old time put back (as cp -p, rsync and unzip do), has
// the length and write time of the one before; it is another file, or has
// changed since. Two equal stamps mean the file has most likely not changed
// in between. Fields that can't be read without opening what may be no
// regular file stay 0.
struct FileStamp {
    bool exists = false;
    long long size = 0;
    long long modifiedTicks = 0;  // the system's own unit, compared only
    unsigned long long volume = 0;     // the device or volume that holds it
    unsigned long long fileIndex = 0;  // its number on that volume (inode, file index)
    long long changedTicks = 0;        // last change of its data or of what is known of it
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && size == other.size && modifiedTicks == other.modifiedTicks &&
               volume == other.volume && fileIndex == other.fileIndex && changedTicks == other.changedTicks;
    }
};
FileStamp StampOfFile(const std::string& path);

// How reading a whole file went. Only TooLong speaks of the file itself;
// the others may pass (a file being written, a share lock, no handle left)
// or say that the path names no file to read (a folder, pipe or device).
enum class ReadFileResult {
    Read,             // bytes hold the whole file
    ReadFailed,       // it could not be opened, or not read whole
    NotRegularFile,   // a folder, pipe, device or anything else that is no plain file
    TooLong,          // a regular file of more than maxBytes
};

// Reads the regular file at path into bytes (emptied first), without ever
// waiting on the path: a named pipe or a device is refused before a byte is
// read from it.
ReadFileResult ReadRegularFile(const std::string& path, std::int64_t maxBytes, std::vector<std::uint8_t>& bytes);

// True when path names a regular file that can be opened for reading; found
// out without waiting on whatever the path names.
bool IsRegularFile(const std::string& path);

// Value of an environment variable (in UTF-8 on Windows, whatever the ANSI
// code page); false when it is not set.
bool GetEnvironment(const char* name, std::string& value);

// One string to the debugger output (stderr on POSIX).
void DebuggerOutput(const char* text);

// Initialises the OpenGL entry-point loader with a context current. True when
// the OpenGL 4.1 entry points are usable.
bool InitGLLoader();

}  // namespace platform
