// Paths that name no file to read, through the DLL: devices (NUL, CON, also
// as a file name in a folder), a Windows named pipe with its server waiting,
// and Unix named pipes reached through Wine's drive Z: (made by the Linux
// side before this program runs: ZEV_NAMED_PIPE_FOLDER), as "Overlay Image"
// and as the cascade file. Each must fail at once with its usual lines: a
// read from a pipe waits for a writer that never comes, and held the host for
// good. Also a file that another program holds without sharing: a failure
// that passes, so the frame after the file is let go loads it.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/Watchdog.h"
#include "tests/host/overlay_frames_fixture.h"

namespace {

using overlay_frames::kCascadeFolder;
using overlay_frames::kGifOpenFailed;
using overlay_frames::kStillFailed;
using overlay_frames::OneFileOfEachKind;
using overlay_frames::OverlayCase;
using overlay_frames::WriteFile;

constexpr int kFrames = 3;
constexpr char kCascadeName[] = "haarcascade_frontalface_default.xml";
constexpr char kLoaded[] = "ZevFaceTracker: face cascade loaded -- detection active";
constexpr char kFailed[] = "ZevFaceTracker: FAILED to load haarcascade_frontalface_default.xml";
constexpr char kNoFolder[] = "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.";

// A thread that waits on a pipe can't be woken from here: past the limit the
// process ends, and the test fails instead of hanging until ctest's timeout.
class HangWatchdog {
private:
    watchdog::Watchdog watchdog{[] {
        std::fputs("non-regular files: a call has waited on what it opened past the limit\n", stderr);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }};
};

std::string Trying(const std::string& folder)
{
    return "ZevFaceTracker: trying cascade dir: " + folder;
}

std::string Found(const std::string& folder)
{
    return "ZevFaceTracker: found cascades in: " + folder;
}

class NonRegularFiles : public overlay_frames::OverlayFrames {
protected:
    // The search lines of one choice of "Cascade Folder (any xml)".
    std::vector<std::string> CascadeSearchFor(const std::string& chosen)
    {
        host::LogCollector::Clear();
        EXPECT_EQ(instance->SetText(kCascadeFolder, chosen.c_str()), host::FF_SUCCESS);
        std::vector<std::string> search;
        for (const std::string& line : host::LogCollector::Lines())
            if (line.rfind(Trying(""), 0) == 0 || line.rfind(Found(""), 0) == 0 || line == kLoaded ||
                line == kFailed || line == kNoFolder)
                search.push_back(line);
        return search;
    }
};

TEST_F(NonRegularFiles, AsOverlayEachFailsAtOnceOnEveryFrame)
{
    // A pipe whose server waits for a client: opening it connects at once.
    const std::string windowsPipe = "\\\\.\\pipe\\zev-overlay-" + std::to_string(GetCurrentProcessId()) + ".png";
    const HANDLE server = CreateNamedPipeA(windowsPipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                           PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const struct {
        std::string path;
        const char* line;
    } cases[] = {
        {ZEV_NAMED_PIPE_FOLDER "/overlay.png", kStillFailed},
        {ZEV_NAMED_PIPE_FOLDER "/overlay.gif", kGifOpenFailed},
        {"NUL", kStillFailed},
        {"CON", kStillFailed},
        {Scratch("NUL.png"), kStillFailed},
        {Scratch("CON.gif"), kGifOpenFailed},
        {windowsPipe, kStillFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const HangWatchdog watchdog;
        Choose(c.path);
        EXPECT_EQ(OutcomeOfFrames(kFrames), std::vector<std::string>(kFrames, c.line));
    }
    CloseHandle(server);
}

// Under Wine the attributes of a Unix named pipe can't be read, so the
// existence probe may pass over it as over a missing file; either way the
// search ends at once and detection stays off. A folder of the file's name is
// found, and fails to load.
TEST_F(NonRegularFiles, AsCascadeTheSearchEndsAtOnceWithoutLoading)
{
    const std::string pipeFolder = ZEV_NAMED_PIPE_FOLDER "/cascades/";
    {
        const HangWatchdog watchdog;
        const std::vector<std::string> search = CascadeSearchFor(pipeFolder + "any.xml");
        ASSERT_FALSE(search.empty());
        EXPECT_EQ(search.front(), Trying(pipeFolder));
        EXPECT_TRUE(search.back() == kFailed || search.back() == kNoFolder) << search.back();
        EXPECT_EQ(std::count(search.begin(), search.end(), kLoaded), 0);
    }

    const std::string folder = Scratch("cascades") + "\\";
    ASSERT_TRUE(std::filesystem::create_directories(folder + kCascadeName));
    EXPECT_EQ(CascadeSearchFor(folder + "any.xml"), (std::vector<std::string>{Trying(folder), Found(folder), kFailed}));
}

// Held without sharing by another program, the file can't be opened: that
// says nothing about the file, which loads on the first frame after it is
// let go, without being chosen again.
TEST_F(NonRegularFiles, AFileHeldWithoutSharingLoadsOnceLetGo)
{
    for (const OverlayCase& c : OneFileOfEachKind()) {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        Choose(path);
        EXPECT_EQ(OutcomeOfFrames(kFrames), std::vector<std::string>(kFrames, c.openFailed));
        CloseHandle(held);
        EXPECT_TRUE(IsOneLineStartingWith(OutcomeOfFrames(1), c.loadedLead)) << "the frame after it was let go";
    }
}

}  // namespace
