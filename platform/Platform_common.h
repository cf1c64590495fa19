// Work that both system sides of the platform layer share; no system call,
// no system header. For files in platform/ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// The folder part of a file path, with its closing separator ('\\' or '/');
// empty when the path names no folder.
std::string FolderOfFile(const std::string& path);

// A path opened for reading the way each system side opens it: never waiting
// on what the path names (a pipe without a writer, a terminal, a device), and
// closed with the object. The constructor, destructor and ReadSome are the
// system sides' own.
class FileForReading {
public:
    explicit FileForReading(const std::string& path);
    ~FileForReading();
    FileForReading(const FileForReading&) = delete;
    FileForReading& operator=(const FileForReading&) = delete;

    // Read when the path opened as a regular file of Length() bytes;
    // NotRegularFile or ReadFailed otherwise.
    ReadFileResult Opened() const { return opened; }
    std::int64_t Length() const { return length; }

    // Up to count bytes from the current position into at: how many were
    // read, 0 at the end of the file, -1 on an error.
    std::int64_t ReadSome(std::uint8_t* at, std::size_t count);

private:
    std::intptr_t native = -1;  // the descriptor or handle; -1 is none on both systems
    ReadFileResult opened = ReadFileResult::ReadFailed;
    std::int64_t length = 0;
};

// Reads a regular file of length bytes, already open, into bytes through
// readSome (as FileForReading::ReadSome). The file must end where its length
// said when it was opened: one that shrinks or grows meanwhile is being
// written, and its bytes are no whole file. Running out of memory for the
// bytes is a failed read, not the file's length.
template <typename ReadSome>
ReadFileResult ReadWholeOpenedFile(std::int64_t length, std::int64_t maxBytes, std::vector<std::uint8_t>& bytes,
                                   ReadSome readSome)
{
    bytes.clear();
    if (length > maxBytes)
        return ReadFileResult::TooLong;
    if (length < 0)
        return ReadFileResult::ReadFailed;
    try {
        bytes.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return ReadFileResult::ReadFailed;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::int64_t got = readSome(bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            bytes.clear();
            return ReadFileResult::ReadFailed;
        }
        done += static_cast<std::size_t>(got);
    }
    std::uint8_t beyond = 0;
    if (readSome(&beyond, 1) != 0) {
        bytes.clear();
        return ReadFileResult::ReadFailed;
    }
    return ReadFileResult::Read;
}

}  // namespace platform
