// Paths that name no file to read, through the DLL: devices (NUL, CON, COM1,
// LPT1, also as a file name in a folder), a Windows named pipe with its
// server waiting, reached by every form of its path, and Unix named pipes
// reached through Wine's drive Z: (made by the Linux side before this program
// runs: ZEV_NAMED_PIPE_FOLDER), as "Overlay Image" and as the cascade file.
// Each must fail at once with its usual lines: a read from a pipe waits for
// a writer that never comes, and held the host for good. A device path is
// refused before anything opens or probes it: the pipe's server never sees a
// client. Also a file that another program holds without sharing: a failure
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

#include "tests/host/overlay_frames_fixture.h"
#include "tests/windows/HangWatchdog.h"
#include "tests/windows/WindowsFolders.h"

namespace {

using overlay_frames::kCascadeFolder;
using overlay_frames::kGifOpenFailed;
using overlay_frames::kStillFailed;
using overlay_frames::OneFileOfEachKind;
using overlay_frames::OverlayCase;
using overlay_frames::WriteFile;
using windows_suite::HangWatchdog;

constexpr int kFrames = 3;
constexpr char kCascadeName[] = "haarcascade_frontalface_default.xml";
constexpr char kLoaded[] = "ZevFaceTracker: face cascade loaded -- detection active";
constexpr char kFailed[] = "ZevFaceTracker: FAILED to load haarcascade_frontalface_default.xml";
constexpr char kNoFolder[] = "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.";

// A named pipe server of the test's own, \\.\pipe\ and its name, waiting for
// a client from the start.
class PipeServer {
public:
    explicit PipeServer(const std::string& name)
        : pipe(CreateNamedPipeW(windows_suite::WideFromUtf8("\\\\.\\pipe\\" + name).c_str(),
                                PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                0, nullptr))
    {
        waiting.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (pipe != INVALID_HANDLE_VALUE && waiting.hEvent != nullptr && !ConnectNamedPipe(pipe, &waiting))
            listening = GetLastError() == ERROR_IO_PENDING;
    }
    ~PipeServer()
    {
        if (pipe != INVALID_HANDLE_VALUE) {
            CancelIo(pipe);
            CloseHandle(pipe);
        }
        if (waiting.hEvent != nullptr)
            CloseHandle(waiting.hEvent);
    }
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

    // Waiting, and no client has come yet.
    bool Listening() const { return listening; }

    // True when a client has connected since the server began to wait, one
    // that has gone again included.
    bool SawClient() const { return WaitForSingleObject(waiting.hEvent, 0) == WAIT_OBJECT_0; }

private:
    HANDLE pipe;
    OVERLAPPED waiting{};
    bool listening = false;
};

// Opens the pipe as a client would; true when it connected.
bool ConnectTo(const std::string& name)
{
    const HANDLE client = CreateFileW(windows_suite::WideFromUtf8("\\\\.\\pipe\\" + name).c_str(), GENERIC_READ, 0,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (client == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(client);
    return true;
}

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
    const struct {
        std::string path;
        const char* line;
    } cases[] = {
        {ZEV_NAMED_PIPE_FOLDER "/overlay.png", kStillFailed},
        {ZEV_NAMED_PIPE_FOLDER "/overlay.gif", kGifOpenFailed},
        {"NUL", kStillFailed},
        {"CON", kStillFailed},
        {"COM1", kStillFailed},
        {"LPT1", kStillFailed},
        {Scratch("NUL.png"), kStillFailed},
        {Scratch("CON.gif"), kGifOpenFailed},
        {Scratch("COM1.png"), kStillFailed},
        {Scratch("lpt1.gif"), kGifOpenFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const HangWatchdog watchdog;
        Choose(c.path);
        EXPECT_EQ(OutcomeOfFrames(kFrames), std::vector<std::string>(kFrames, c.line));
    }
}

// Opening a pipe connects to its server at once. Every form of the path
// that reaches the server is refused before it is opened or probed, with the
// usual failure line on every frame, and the server never sees a client.
TEST_F(NonRegularFiles, AsOverlayAPipePathNeverReachesItsServer)
{
    const std::string name = "zev-overlay-" + std::to_string(GetCurrentProcessId()) + ".png";
    for (const std::string& path : {"\\\\.\\pipe\\" + name, "//./pipe/" + name, "\\\\?\\pipe\\" + name,
                                    "\\\\?\\GLOBALROOT\\Device\\NamedPipe\\" + name, "\\\\localhost\\pipe\\" + name,
                                    "\\\\?\\UNC\\localhost\\pipe\\" + name}) {
        SCOPED_TRACE(path);
        const PipeServer server(name);
        ASSERT_TRUE(server.Listening());
        const HangWatchdog watchdog;
        Choose(path);
        EXPECT_EQ(OutcomeOfFrames(kFrames), std::vector<std::string>(kFrames, kStillFailed));
        EXPECT_FALSE(server.SawClient());
    }
    const PipeServer server(name);
    EXPECT_TRUE(ConnectTo(name));
    EXPECT_TRUE(server.SawClient()) << "the server sees a client that does connect";
}

// A cascade folder in a pipe path is passed over as one that does not hold
// the file: the search goes on without a probe reaching the server.
TEST_F(NonRegularFiles, AsCascadeFolderAPipePathIsPassedOverUnprobed)
{
    const PipeServer server(kCascadeName);
    ASSERT_TRUE(server.Listening());
    const std::string pipeFolder = "\\\\.\\pipe\\";
    const HangWatchdog watchdog;
    const std::vector<std::string> search = CascadeSearchFor(pipeFolder + "any.xml");
    ASSERT_GE(search.size(), 2u);
    EXPECT_EQ(search[0], Trying(pipeFolder));
    EXPECT_EQ(search[1].rfind(Trying(""), 0), 0u) << "the next folder is tried";
    EXPECT_EQ(search.back(), kNoFolder);
    EXPECT_FALSE(server.SawClient());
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
