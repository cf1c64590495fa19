// Reading a whole regular file through the platform layer: what each kind of
// path comes to, never waiting on a named pipe, and the read loop that both
// system sides share, with reads that end early, fail or find more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Platform_common.h"
#include "tests/common/PipeWatchdog.h"
#include "tests/unit/overlay_test_files.h"

namespace {

using platform::ReadFileResult;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------
// Paths of every kind

class ReadRegularFile : public ::testing::Test {
protected:
    // The 3000 bytes match the length limit of 3000 used by the test, so picture.png fits that
    // limit exactly and is one byte over a limit of 2999.
    void SetUp() override
    {
        content.resize(3000);
        // Truncated to a byte, i * 7 + 1 gives a varying pattern (i = 0 gives 1, i = 37 gives 260,
        // kept as 4), so a read that drops, repeats or shifts bytes no longer compares equal.
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<std::uint8_t>(i * 7 + 1);
        ASSERT_TRUE(testfiles::WriteBytes(folder / "picture.png", content));
        ASSERT_TRUE(testfiles::WriteBytes(folder / "empty.png", {}));
        ASSERT_TRUE(std::filesystem::create_directory(folder / "folder.png"));
        // The pipe never gets a writer during the test, and a blocking open for reading would wait
        // for one; that stall is what the watchdog below watches for.
        ASSERT_TRUE(pipes::MakePipe(folder / "pipe.png"));
    }

    testfiles::ScratchFolder folder;
    Bytes content;
};

TEST_F(ReadRegularFile, AnswersForEveryKindOfPathWithoutWaiting)
{
    const std::int64_t length = 3000;
    const struct {
        const char* what;
        std::string path;
        std::int64_t maxBytes;
        ReadFileResult result;
        bool regular;
    } cases[] = {
        {"regular file", folder / "picture.png", length, ReadFileResult::Read, true},
        {"empty file", folder / "empty.png", length, ReadFileResult::Read, true},
        {"file one byte too long", folder / "picture.png", length - 1, ReadFileResult::TooLong, true},
        {"missing file", folder / "missing.png", length, ReadFileResult::ReadFailed, false},
        {"folder", folder / "folder.png", length, ReadFileResult::NotRegularFile, false},
        {"named pipe without a writer", folder / "pipe.png", length, ReadFileResult::NotRegularFile, false},
        {"device", "/dev/null", length, ReadFileResult::NotRegularFile, false},
    };
    // Built before the first read and checked only after the loop, so it covers every case, not
    // just the pipe's.
    const pipes::PipeWatchdog watchdog({folder / "pipe.png"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer starts with stale bytes so each case proves the call replaces it: the whole
        // file on Read, and nothing at all on any other result.
        Bytes bytes = {1, 2, 3};
        EXPECT_EQ(platform::ReadRegularFile(c.path, c.maxBytes, bytes), c.result);
        if (c.result == ReadFileResult::Read)
            EXPECT_EQ(bytes, testfiles::ReadBytes(c.path));
        else
            EXPECT_TRUE(bytes.empty());
        // The two checks need not agree: a file over the limit still counts as regular, while the
        // missing path counts as not regular even though its read reports ReadFailed rather than
        // NotRegularFile.
        EXPECT_EQ(platform::IsRegularFile(c.path), c.regular);
    }
    EXPECT_FALSE(watchdog.Fired()) << "a read waited on the pipe";
}

// ---------------------------------------------------------------------------
// The shared read loop, with reads scripted: each step gives that many bytes
// of the content (0: the end, -1: an error).

std::function<std::int64_t(std::uint8_t*, std::size_t)> ScriptedReads(const Bytes& content,
                                                                       const std::vector<std::int64_t>& steps,
                                                                       std::size_t& calls)
{
    // content and calls are captured by reference, so both must outlive the returned function;
    // steps is copied, and offset lives in the mutable lambda as the position reached in content.
    return [&content, steps, &calls, offset = std::size_t{0}](std::uint8_t* at, std::size_t count) mutable {
        // Steps past the end of the script read as 0, so a loop that keeps asking sees end of
        // file, and calls still counts that extra call.
        const std::int64_t step = calls < steps.size() ? steps[calls] : 0;
        ++calls;
        if (step <= 0)
            return step;
        // Never gives more than was asked for or more than remains; with 10 content bytes and
        // steps {8, 2}, the second call still finds two bytes, which is how a file that grew is
        // played.
        const std::size_t given = std::min({static_cast<std::size_t>(step), count, content.size() - offset});
        std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(offset), given, at);
        offset += given;
        return static_cast<std::int64_t>(given);
    };
}

TEST(ReadWholeOpenedFile, TakesTheWholeFileOrNothing)
{
    // Two bytes more than length, so a step past the eighth byte has something to return.
    const Bytes content = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const std::int64_t length = 8;  // what the file held when it was opened
    const struct {
        const char* what;
        std::int64_t maxBytes;
        std::vector<std::int64_t> steps;
        ReadFileResult result;
    } cases[] = {
        {"in one read", 8, {8, 0}, ReadFileResult::Read},
        {"in pieces", 100, {3, 1, 4, 0}, ReadFileResult::Read},
        {"shrank while read", 100, {5, 0}, ReadFileResult::ReadFailed},
        {"read error on the way", 100, {5, -1}, ReadFileResult::ReadFailed},
        {"grew while read", 100, {8, 2}, ReadFileResult::ReadFailed},
        {"error at the end", 100, {8, -1}, ReadFileResult::ReadFailed},
        {"longer than allowed: never read", 7, {}, ReadFileResult::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t calls = 0;
        Bytes bytes = {99};
        EXPECT_EQ(platform::ReadWholeOpenedFile(length, c.maxBytes, bytes, ScriptedReads(content, c.steps, calls)),
                  c.result);
        if (c.result == ReadFileResult::Read)
            EXPECT_EQ(bytes, Bytes(content.begin(), content.begin() + length));
        else
            EXPECT_TRUE(bytes.empty());
        // Every scripted step must be used and none added: a whole read still ends with one call
        // that returns 0, and the TooLong case must make no read at all.
        EXPECT_EQ(calls, c.steps.size());
    }
}

TEST(ReadWholeOpenedFile, AnEmptyFileIsReadWhole)
{
    const Bytes nothing;
    std::size_t calls = 0;
    Bytes bytes = {1};
    // A length of 0 with a limit of 0 is within the limit, and the single scripted step returns 0
    // at once.
    EXPECT_EQ(platform::ReadWholeOpenedFile(0, 0, bytes, ScriptedReads(nothing, {0}, calls)), ReadFileResult::Read);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(calls, 1u) << "only the look past the end";
}

}  // namespace
