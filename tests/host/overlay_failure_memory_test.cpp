// What a failed overlay load leaves behind, through plugMain: a failure that
// may pass (no file handle left, a named pipe or a folder where the file
// belongs) is tried again on the next frame, a file replaced by a good one
// with the broken one's length and time loads on the next frame, and a file
// repaired with its time kept loads as soon as it is chosen again.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/FileReplacement.h"
#include "tests/common/PipeWatchdog.h"
#include "tests/host/overlay_frames_fixture.h"

namespace {

namespace fs = std::filesystem;
using overlay_frames::Bytes;
using overlay_frames::OneFileOfEachKind;
using overlay_frames::OverlayCase;
using overlay_frames::WriteFile;
using OverlayFailureMemory = overlay_frames::OverlayFrames;

constexpr int kFailingFrames = 3;

// While it lives, the process can open no file: the limit on descriptors is
// lowered to 1024 at most, and every free one below it is taken.
class NoFileHandleLeft {
public:
    NoFileHandleLeft()
    {
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit lowered = saved;
        lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int taken; (taken = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            descriptors.push_back(taken);
        exhausted = errno == EMFILE;
    }
    ~NoFileHandleLeft()
    {
        for (int descriptor : descriptors)
            close(descriptor);
        setrlimit(RLIMIT_NOFILE, &saved);
    }
    NoFileHandleLeft(const NoFileHandleLeft&) = delete;
    NoFileHandleLeft& operator=(const NoFileHandleLeft&) = delete;

    bool Exhausted() const { return exhausted; }

private:
    rlimit saved{};
    std::vector<int> descriptors;
    bool exhausted = false;
};

// The file is the same throughout, with the same length and time: only the
// process runs out of handles for a while. Remembered with the file's stamp,
// the failure would keep the file out for good.
TEST_F(OverlayFailureMemory, AFileThatCouldNotBeOpenedLoadsOnceItCanBe)
{
    for (const OverlayCase& c : OneFileOfEachKind()) {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        // A frame first, with handles: the undefined-behaviour sanitizer
        // needs a pipe the first time it checks an object's type.
        OutcomeOfFrames(1);
        Choose(path);
        std::vector<std::string> outcome;
        {
            const NoFileHandleLeft exhausted;
            ASSERT_TRUE(exhausted.Exhausted());
            outcome = OutcomeOfFrames(kFailingFrames);
        }
        EXPECT_EQ(outcome, std::vector<std::string>(kFailingFrames, c.openFailed));
        EXPECT_TRUE(IsOneLineStartingWith(OutcomeOfFrames(1), c.loadedLead)) << "the frame after the handles came back";
    }
}

// The path names no file to read at first (nothing to remember of it), then
// the file takes its place without being chosen again.
TEST_F(OverlayFailureMemory, APipeOrFolderReplacedByTheFileLoadsOnTheNextFrame)
{
    const struct {
        const char* what;
        bool (*make)(const std::string& path);
    } places[] = {
        {"named pipe", pipes::MakePipe},
        {"folder", [](const std::string& path) { return fs::create_directory(path); }},
    };
    for (const auto& place : places) {
        for (const OverlayCase& c : OneFileOfEachKind()) {
            SCOPED_TRACE(std::string(place.what) + " named " + c.name);
            const std::string path = Scratch(c.name);
            ASSERT_TRUE(place.make(path));
            Choose(path);
            {
                const pipes::PipeWatchdog watchdog({path});
                EXPECT_EQ(OutcomeOfFrames(kFailingFrames), std::vector<std::string>(kFailingFrames, c.openFailed));
                EXPECT_FALSE(watchdog.Fired()) << "a frame waited on the pipe";
            }
            fs::remove(path);
            ASSERT_TRUE(WriteFile(path, c.bytes));
            EXPECT_TRUE(IsOneLineStartingWith(OutcomeOfFrames(1), c.loadedLead));
            fs::remove(path);
        }
    }
}

// cp -p, rsync and unzip put the file's own time back: the repaired file
// has the broken one's length and time, and only choosing it again tells
// that it changed.
TEST_F(OverlayFailureMemory, AFileRepairedWithItsTimeKeptLoadsWhenChosenAgain)
{
    for (const OverlayCase& c : OneFileOfEachKind()) {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch(c.name);
        ASSERT_TRUE(WriteFile(path, Bytes(c.bytes.size(), 0)));
        const fs::file_time_type brokenTime = fs::last_write_time(path);
        Choose(path);
        ASSERT_EQ(OutcomeOfFrames(1), std::vector<std::string>{c.decodeFailed});

        ASSERT_TRUE(WriteFile(path, c.bytes));
        fs::last_write_time(path, brokenTime);
        ASSERT_EQ(fs::last_write_time(path), brokenTime);
        ASSERT_EQ(fs::file_size(path), c.bytes.size());

        Choose(path);
        EXPECT_TRUE(IsOneLineStartingWith(OutcomeOfFrames(1), c.loadedLead));
    }
}

// Sync clients and unpackers put the good file in place of the broken one
// by a rename, and cp -p copies it over the broken one: either way it has the
// broken one's length and time, but it is another file, or one changed since
// the failure, and it loads on the next frame without being chosen again.
TEST_F(OverlayFailureMemory, AFileReplacedWithTheSameLengthAndTimeLoadsOnTheNextFrame)
{
    const struct {
        const char* how;
        bool (*replace)(const std::string& path, const Bytes& bytes);
    } replacements[] = {
        {"renamed over it (mv)", file_replacement::RenameOverKeepingTime},
        {"copied over it with its time kept (cp -p)", file_replacement::CopyOverKeepingTime},
    };
    for (const auto& replacement : replacements) {
        for (const OverlayCase& c : OneFileOfEachKind()) {
            SCOPED_TRACE(std::string(c.name) + " " + replacement.how);
            const std::string path = Scratch(c.name);
            ASSERT_TRUE(WriteFile(path, Bytes(c.bytes.size(), 0)));
            const fs::file_time_type brokenTime = fs::last_write_time(path);
            Choose(path);
            ASSERT_EQ(OutcomeOfFrames(kFailingFrames), std::vector<std::string>(kFailingFrames, c.decodeFailed));

            ASSERT_TRUE(file_replacement::WaitForTheFileClockToPass(path));
            ASSERT_TRUE(replacement.replace(path, c.bytes));
            ASSERT_EQ(fs::last_write_time(path), brokenTime);
            ASSERT_EQ(fs::file_size(path), c.bytes.size());

            EXPECT_TRUE(IsOneLineStartingWith(OutcomeOfFrames(1), c.loadedLead)) << "the frame after the replacement";
            fs::remove(path);
        }
    }
}

}  // namespace
