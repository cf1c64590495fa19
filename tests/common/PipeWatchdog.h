// Named pipes for the tests that choose one where a file belongs, and a
// watchdog that keeps such a test from hanging (POSIX only).
//
// Opening a pipe for reading waits for a writer, and reading waits for
// data. Should the code under test wait on one of the pipes past the limit,
// the watchdog opens each pipe for writing and closes it again: a reader
// waiting in its open goes on, and its read meets the pipe's end. The test
// then ends, and fails on Fired().
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/Watchdog.h"

namespace pipes {

// Makes a named pipe at path; false when it could not.
inline bool MakePipe(const std::string& path)
{
    return mkfifo(path.c_str(), 0600) == 0;
}

class PipeWatchdog {
public:
    explicit PipeWatchdog(std::vector<std::string> pipes) : pipes(std::move(pipes)) {}

    // True when a reader was found waiting on one of the pipes.
    bool Fired() const { return fired; }

private:
    // Opening for writing without waiting succeeds only while a reader has
    // the pipe open.
    void ReleaseReaders()
    {
        for (const std::string& pipe : pipes) {
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                fired = true;
                close(writer);
            }
        }
    }

    const std::vector<std::string> pipes;
    std::atomic<bool> fired{false};
    watchdog::Watchdog watchdog{[this] { ReleaseReaders(); }};  // last: watches once the rest is made
};

}  // namespace pipes
