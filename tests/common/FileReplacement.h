// The ways sync clients, unpackers and users put a new file where an old one
// was while keeping the old one's length and modification time, for the
// tests of what tells one state of a file from another (POSIX only):
//
// - renamed over it: the new file is written beside it and renamed onto its
//   path (mv, and every program that replaces a file whole);
// - copied over it with its time kept: the old file is opened, emptied and
//   written again, then given back its time (cp -p, rsync --inplace).
//
// The new bytes must be as long as the old file; each replacement gives the
// new file the old one's modification time.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace file_replacement {

using Bytes = std::vector<std::uint8_t>;

inline bool WriteAll(int descriptor, const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

inline bool CopyOverKeepingTime(const std::string& path, const Bytes& bytes)
{
    std::error_code error;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
    const int descriptor = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (error || descriptor < 0)
        return false;
    const bool written = WriteAll(descriptor, bytes);
    const bool closed = close(descriptor) == 0;
    std::filesystem::last_write_time(path, time, error);
    return written && closed && !error;
}

inline bool RenameOverKeepingTime(const std::string& path, const Bytes& bytes)
{
    std::error_code error;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
    const std::string beside = path + ".new";
    const int descriptor = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (error || descriptor < 0)
        return false;
    const bool written = WriteAll(descriptor, bytes);
    const bool closed = close(descriptor) == 0;
    std::filesystem::last_write_time(beside, time, error);
    return written && closed && !error && std::rename(beside.c_str(), path.c_str()) == 0;
}

// The clock that stamps file changes may move only every few milliseconds,
// and a file copied over within the tick of its last change would keep its
// change time. No user replaces a file that fast after a frame has tried it:
// this waits, touching a file beside path, until that clock has moved past
// path's change time.
inline bool WaitForTheFileClockToPass(const std::string& path)
{
    struct stat file {};
    if (stat(path.c_str(), &file) != 0)
        return false;
    const std::string probe = path + ".clock";
    const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const auto after = [&file](const struct stat& touched) {
        return touched.st_ctim.tv_sec != file.st_ctim.tv_sec ? touched.st_ctim.tv_sec > file.st_ctim.tv_sec
                                                             : touched.st_ctim.tv_nsec > file.st_ctim.tv_nsec;
    };
    struct stat touched {};
    bool passed = false;
    while (!passed && futimens(descriptor, nullptr) == 0 && fstat(descriptor, &touched) == 0)
        passed = after(touched);
    close(descriptor);
    unlink(probe.c_str());
    return passed;
}

}  // namespace file_replacement
