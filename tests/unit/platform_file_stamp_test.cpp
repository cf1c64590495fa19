// The stamp that tells one state of a file from another without reading it:
// a file put in place of another with the same length and time has a new
// stamp, one only looked at keeps it, and a named pipe or a device is
// stamped without being opened.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/common/FileReplacement.h"
#include "tests/common/PipeWatchdog.h"
#include "tests/unit/overlay_test_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts the opens of the paths it watches, by any process.
class OpenWatch {
public:
    OpenWatch() : watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch()
    {
        if (watch >= 0)
            close(watch);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool Add(const std::string& path) { return watch >= 0 && inotify_add_watch(watch, path.c_str(), IN_OPEN) >= 0; }

    // True when something opened a watched path since the last call.
    bool Opened()
    {
        alignas(inotify_event) char events[4096];
        bool opened = false;
        while (read(watch, events, sizeof events) > 0)
            opened = true;
        return opened;
    }

private:
    int watch;
};

TEST(StampOfFile, ChangesWithEveryNewFileOfTheSameLengthAndTime)
{
    const Bytes old(500, 1);
    const Bytes replacement(500, 2);
    const struct {
        const char* what;
        bool (*change)(const std::string& path, const Bytes& bytes);
        bool stampChanges;
    } cases[] = {
        {"left alone", [](const std::string&, const Bytes&) { return true; }, false},
        {"read whole",
         [](const std::string& path, const Bytes&) {
             std::vector<std::uint8_t> bytes;
             return platform::ReadRegularFile(path, 1000, bytes) == platform::ReadFileResult::Read;
         },
         false},
        {"renamed over it", file_replacement::RenameOverKeepingTime, true},
        {"copied over it with its time kept", file_replacement::CopyOverKeepingTime, true},
    };
    testfiles::ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / "picture.png";
        ASSERT_TRUE(testfiles::WriteBytes(path, old));
        const platform::FileStamp before = platform::StampOfFile(path);
        ASSERT_TRUE(before.exists);
        ASSERT_TRUE(file_replacement::WaitForTheFileClockToPass(path));
        ASSERT_TRUE(c.change(path, replacement));

        const platform::FileStamp after = platform::StampOfFile(path);
        EXPECT_EQ(after.size, before.size);
        EXPECT_EQ(after.modifiedTicks, before.modifiedTicks);
        EXPECT_EQ(!(after == before), c.stampChanges);
        std::filesystem::remove(path);
    }
}

TEST(StampOfFile, StampsWhatIsNoRegularFileWithoutOpeningIt)
{
    testfiles::ScratchFolder folder;
    const std::string pipe = folder / "pipe.png";
    ASSERT_TRUE(pipes::MakePipe(pipe));
    ASSERT_TRUE(std::filesystem::create_directory(folder / "folder.png"));
    const struct {
        const char* what;
        std::string path;
        bool exists;
    } cases[] = {
        {"named pipe without a writer", pipe, true},
        {"folder", folder / "folder.png", true},
        {"device", "/dev/null", true},
        {"missing file", folder / "missing.png", false},
    };
    OpenWatch opens;
    ASSERT_TRUE(opens.Add(pipe) && opens.Add(folder / "folder.png"));
    const pipes::PipeWatchdog watchdog({pipe});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::FileStamp stamp = platform::StampOfFile(c.path);
        EXPECT_EQ(stamp.exists, c.exists);
        EXPECT_TRUE(stamp == platform::StampOfFile(c.path)) << "stamped twice, unchanged";
    }
    EXPECT_FALSE(opens.Opened()) << "the stamp opened the pipe or the folder";
    EXPECT_FALSE(watchdog.Fired()) << "the stamp opened the pipe and waited for a writer";
}

}  // namespace
