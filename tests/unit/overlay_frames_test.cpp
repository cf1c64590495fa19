// The overlay file in the road of the frame: a pending load runs at the start
// of each processed frame until one succeeds, the GIF steps on in the blended
// section, and releases delete every texture a load made.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/unit/overlay_effect_fixture.h"

namespace {

using testfiles::GifFrame;
using testfiles::StillFormat;
using OverlayFrames = testfiles::OverlayEffectTest;

// Index of the text parameter that names the overlay file; SetTextParameter with it chooses the
// file the next processed frame loads.
constexpr std::uint32_t kOverlayImage = 0;
// Index of the float parameter for particles; at 1.0 the blended section runs without a face, and
// at 0.0 it does not.
constexpr std::uint32_t kParticles = 11;


// A 4 x 2 opaque picture of one colour (8 pixels), so a successful load logs "4x2".
testfiles::Picture SmallPicture()
{
    testfiles::Picture picture;
    picture.width = 4;
    picture.height = 2;
    picture.pixels.assign(8, {10, 200, 30, 255});
    return picture;
}

// One frame per delay, each frame a colour of its own.
testfiles::Bytes GifWithDelays(const std::vector<int>& delaysCs)
{
    // Delays are in centiseconds; frame i takes palette entry i % 4 for its body and entry 3 for
    // its bottom row, so neighbouring frames differ.
    std::vector<GifFrame> frames;
    for (std::size_t i = 0; i < delaysCs.size(); ++i)
        frames.push_back(testfiles::TwoToneFrame(4, 4, static_cast<std::uint8_t>(i % 4), 3, delaysCs[i]));
    return testfiles::EncodeGif(4, 4, testfiles::FourColours(), frames);
}

TEST_F(OverlayFrames, AFailingFileIsTriedAndLoggedOnEveryFrameUntilItLoads)
{
    InitGL();
    // The file does not exist yet, so every load attempt fails until it is written.
    const std::string path = folder / "later.png";
    ASSERT_EQ(effect->SetTextParameter(kOverlayImage, path.c_str()), FF_SUCCESS);

    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
    // Three processed frames give three identical lines, one failed attempt per frame; a failure
    // leaves the load pending instead of giving up.
    EXPECT_EQ(Log(), std::vector<std::string>(3, "ZevFaceTracker: failed to load overlay image"));
    EXPECT_TRUE(effect->overlay.needsLoad);
    EXPECT_EQ(effect->overlay.texture, 0u);

    // Once the file is there the next frame loads it, and later frames keep it.
    ASSERT_TRUE(testfiles::WriteStill(path, StillFormat::Png, SmallPicture(), 4));
    // Cleared so that only the line from the load that succeeds remains.
    host::LogCollector::Clear();
    ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
    // Kept so the following frames can be checked against it: a reload would give a new name or
    // delete this one.
    const GLuint loaded = effect->overlay.texture;
    ASSERT_NE(loaded, 0u);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
    EXPECT_EQ(effect->overlay.texture, loaded);
    EXPECT_FALSE(effect->overlay.needsLoad);
    EXPECT_EQ(Log(), std::vector<std::string>{"ZevFaceTracker: loaded overlay 4x2 from " + path});
}

// Without a face the blended section runs only while particles are on; the
// load happens before it, so the first frame already steps the GIF.
TEST_F(OverlayFrames, GifFramesAdvanceAtMostOneStepPerProcessedFrame)
{
    // shownAfterEachFrame holds currentFrame as read after each ProcessFrame, so its length is
    // also the number of frames processed.
    struct Case {
        const char* what;
        std::vector<int> delaysCs;
        float particles;
        std::vector<std::int32_t> shownAfterEachFrame;
    };
    // The lists hold a fixed step per processed frame: 10 ms frames move one step a frame,
    // wrapping 1, 2, 0; 50 ms is reached on the third frame, and the 120 ms that follows on the
    // eleventh; a 0 delay, taken as 100 ms, is reached on the sixth.
    const Case cases[] = {
        {"10 ms frames, shorter than a processed frame", {1, 1, 1}, 1.0f, {1, 2, 0, 1, 2, 0}},
        {"a delay of 0 plays as 100 ms", {0, 0}, 1.0f, {0, 0, 0, 0, 0, 1, 1}},
        {"50 ms then 120 ms", {5, 12}, 1.0f, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"one frame stays still", {1}, 1.0f, {0, 0, 0, 0}},
        {"no blended section, no advance", {1, 1, 1}, 0.0f, {0, 0, 0, 0}},
    };
    // One GL setup serves every case; each case chooses a new file, and that sets off a fresh load
    // on its first frame.
    InitGL();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The serial keeps file names apart, so no case reads a GIF written by an earlier one.
        const std::string path = folder / ("clock" + std::to_string(serial++) + ".gif");
        ASSERT_TRUE(testfiles::WriteBytes(path, GifWithDelays(c.delaysCs)));
        // Particles are set before the path so that the very first processed frame already runs
        // the blended section, or, for the last case, never does.
        ASSERT_EQ(effect->SetFloatParameter(kParticles, c.particles), FF_SUCCESS);
        ASSERT_EQ(effect->SetTextParameter(kOverlayImage, path.c_str()), FF_SUCCESS);

        std::vector<std::int32_t> shown;
        for (std::size_t frame = 0; frame < c.shownAfterEachFrame.size(); ++frame) {
            ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
            const OverlayState& overlay = effect->overlay;
            // Checked on every frame: it shows the load already happened on the first one and no
            // later frame reloads.
            ASSERT_EQ(overlay.frameCount, static_cast<std::int32_t>(c.delaysCs.size()));
            shown.push_back(overlay.currentFrame);
            // The drawn texture has to follow the current frame's own texture, not stay on frame
            // 0.
            EXPECT_EQ(overlay.texture, overlay.frameTextures[static_cast<std::size_t>(overlay.currentFrame)]);
        }
        EXPECT_EQ(shown, c.shownAfterEachFrame);
    }
}

TEST_F(OverlayFrames, ChoosingANewFileWhileAGifPlaysDeletesEveryFrameTexture)
{
    InitGL();
    ASSERT_EQ(effect->SetFloatParameter(kParticles, 1.0f), FF_SUCCESS);
    const std::string gif = folder / "playing.gif";
    ASSERT_TRUE(testfiles::WriteBytes(gif, GifWithDelays({1, 1, 1, 1})));
    ASSERT_EQ(effect->SetTextParameter(kOverlayImage, gif.c_str()), FF_SUCCESS);
    // Each of the two frames steps a 10 ms GIF once, so currentFrame goes 0 to 1 to 2.
    ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
    ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
    ASSERT_EQ(effect->overlay.currentFrame, 2);
    // A copy, because the release clears frameTextures and the names are needed afterwards to
    // check they were deleted.
    const std::vector<std::uint32_t> frames = effect->overlay.frameTextures;
    ASSERT_EQ(frames.size(), 4u);
    for (GLuint texture : frames)
        ASSERT_TRUE(glIsTexture(texture));

    // A file that fails makes no texture, so no old name can come back.
    const std::string missing = folder / "missing.gif";
    ASSERT_EQ(effect->SetTextParameter(kOverlayImage, missing.c_str()), FF_SUCCESS);
    // Releasing the old GIF happens on this frame, when the pending load runs, even though the new
    // load fails.
    ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
    for (GLuint texture : frames)
        EXPECT_FALSE(glIsTexture(texture)) << "frame texture " << texture;
    EXPECT_EQ(effect->overlay.texture, 0u);
    EXPECT_EQ(effect->overlay.frameCount, 0);
    EXPECT_TRUE(effect->overlay.frameTextures.empty());
    EXPECT_EQ(effect->overlay.currentFrame, 0);
    // Playback position is reset as well, so a later GIF starts on frame 0 with no carried-over
    // time.
    EXPECT_EQ(effect->overlay.frameElapsedMs, 0.0f);

    // A still picture then loads in its place, with no frames.
    const std::string still = folder / "still.png";
    ASSERT_TRUE(testfiles::WriteStill(still, StillFormat::Png, SmallPicture(), 4));
    ASSERT_EQ(effect->SetTextParameter(kOverlayImage, still.c_str()), FF_SUCCESS);
    ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
    // A still picture has a texture but frameCount 0 and no frame textures, unlike the GIF before
    // it.
    EXPECT_NE(effect->overlay.texture, 0u);
    EXPECT_EQ(effect->overlay.frameCount, 0);
    EXPECT_TRUE(effect->overlay.frameTextures.empty());
}

TEST_F(OverlayFrames, AfterDeInitGLAndInitGLTheSameFileLoadsOnTheNextFrame)
{
    const std::string still = folder / "still.png";
    const std::string gif = folder / "anim.gif";
    ASSERT_TRUE(testfiles::WriteStill(still, StillFormat::Png, SmallPicture(), 4));
    ASSERT_TRUE(testfiles::WriteBytes(gif, GifWithDelays({3, 3})));
    struct Case {
        // A reference to the strings above, which outlive the loop.
        const std::string& path;
        const char* loadedLine;
    };
    const std::string stillLine = "ZevFaceTracker: loaded overlay 4x2 from " + still;
    // The GIF success line reports the size and frame count but not the path.
    const Case cases[] = {{still, stillLine.c_str()}, {gif, "ZevFaceTracker: loaded GIF 4x4, 2 frames"}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each pass ends in DeInitGL, so GL is set up again at the start of every case.
        InitGL();
        ASSERT_EQ(effect->SetTextParameter(kOverlayImage, c.path.c_str()), FF_SUCCESS);
        ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
        const GLuint before = effect->overlay.texture;
        ASSERT_NE(before, 0u);

        ASSERT_EQ(effect->DeInitGL(), FF_SUCCESS);
        // DeInitGL deletes the texture and zeroes the name but keeps the path, so the same file
        // can be loaded again.
        EXPECT_FALSE(glIsTexture(before));
        EXPECT_EQ(effect->overlay.texture, 0u);
        EXPECT_EQ(effect->overlay.path, c.path);

        InitGL();
        // A fresh GL setup marks the kept path as pending again, without the file being chosen a
        // second time.
        EXPECT_TRUE(effect->overlay.needsLoad);
        ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
        EXPECT_NE(effect->overlay.texture, 0u);
        EXPECT_FALSE(effect->overlay.needsLoad);
        EXPECT_EQ(Log(), std::vector<std::string>{c.loadedLine});
        ASSERT_EQ(effect->DeInitGL(), FF_SUCCESS);
    }
}

}  // namespace
