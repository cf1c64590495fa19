// Named pipes and devices where the plug-in expects a file, through plugMain:
// as "Overlay Image" and as the cascade file in the folder chosen with
// "Cascade Folder (any xml)". Reading a pipe waits for a writer that never
// comes, and held the host's frame (or its parameter call) for good; each
// must fail at once with its usual lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/PipeWatchdog.h"
#include "tests/host/overlay_frames_fixture.h"

namespace {

using overlay_frames::kCascadeFolder;
using overlay_frames::kGifOpenFailed;
using overlay_frames::kStillFailed;
using NonRegularFiles = overlay_frames::OverlayFrames;

constexpr int kFrames = 3;

TEST_F(NonRegularFiles, AsOverlayEachFailsAtOnceOnEveryFrame)
{
    const std::string pipeStill = Scratch("pipe.png");
    const std::string pipeGif = Scratch("pipe.GIF");
    ASSERT_TRUE(pipes::MakePipe(pipeStill));
    ASSERT_TRUE(pipes::MakePipe(pipeGif));
    const struct {
        std::string path;
        const char* line;
    } cases[] = {
        {pipeStill, kStillFailed},
        {pipeGif, kGifOpenFailed},
        {"/dev/null", kStillFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const pipes::PipeWatchdog watchdog({pipeStill, pipeGif});
        Choose(c.path);
        EXPECT_EQ(OutcomeOfFrames(kFrames), std::vector<std::string>(kFrames, c.line));
        EXPECT_FALSE(watchdog.Fired()) << "a frame waited on the pipe";
    }
}

TEST_F(NonRegularFiles, ACascadePipeIsFoundAndFailsToLoadAtOnce)
{
    const std::string cascades = Scratch("cascades") + "/";
    ASSERT_TRUE(std::filesystem::create_directory(cascades));
    const std::string pipe = cascades + "haarcascade_frontalface_default.xml";
    ASSERT_TRUE(pipes::MakePipe(pipe));

    host::LogCollector::Clear();
    {
        const pipes::PipeWatchdog watchdog({pipe});
        EXPECT_EQ(instance->SetText(kCascadeFolder, (cascades + "any.xml").c_str()), host::FF_SUCCESS);
        EXPECT_FALSE(watchdog.Fired()) << "the search waited on the pipe";
    }
    const std::vector<std::string> search = {
        "ZevFaceTracker: trying cascade dir: " + cascades,
        "ZevFaceTracker: found cascades in: " + cascades,
        "ZevFaceTracker: FAILED to load haarcascade_frontalface_default.xml",
    };
    EXPECT_EQ(host::LogCollector::Lines(), search);
}

}  // namespace
