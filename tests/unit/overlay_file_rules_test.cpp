// The rules behind loading an overlay file: which path a name takes, the
// size limits, and the survey of a GIF before it is decoded.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "effect/decoding/OverlayFileRules.h"
#include "tests/unit/overlay_test_files.h"

namespace {

using testfiles::Bytes;
using testfiles::EncodeGif;
using testfiles::GifFrame;
using testfiles::TwoToneFrame;


TEST(OverlayFileKind, OnlyTheGifExtensionInAnyCaseTakesTheAnimatedPath)
{
    struct Case {
        const char* path;
        OverlayFileKind kind;
    };
    const Case cases[] = {
        {"face.gif", OverlayFileKind::AnimatedGif},
        {"face.GIF", OverlayFileKind::AnimatedGif},
        {"face.GiF", OverlayFileKind::AnimatedGif},
        {".gif", OverlayFileKind::AnimatedGif},
        {"/pictures/.gif", OverlayFileKind::AnimatedGif},
        {"C:\\Pictures\\face.Gif", OverlayFileKind::AnimatedGif},
        {"face.png", OverlayFileKind::StillPicture},
        {"face.PNG", OverlayFileKind::StillPicture},
        {"anim.gif.png", OverlayFileKind::StillPicture},
        {"picture", OverlayFileKind::StillPicture},
        {"/pictures.gif/face", OverlayFileKind::StillPicture},  // the last dot is in the folder name
        {"face.gifs", OverlayFileKind::StillPicture},
        {"face.gi", OverlayFileKind::StillPicture},
        {"face.", OverlayFileKind::StillPicture},
        {"face.jpeg", OverlayFileKind::StillPicture},
        {"", OverlayFileKind::StillPicture},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlayFileKindOf(c.path), c.kind) << '"' << c.path << '"';
}

TEST(OverlaySizeLimits, APictureFitsWhenBothSidesAreWithinTheSmallerLimitAndItsPixelsWithinTheCap)
{
    struct Case {
        std::int32_t width, height, maxTextureSide;
        bool fits;
    };
    const Case cases[] = {
        {1, 1, 16384, true},
        {16384, 1024, 16384, true},
        {1024, 16384, 32768, true},
        {8192, 8192, 16384, true},  // the pixel cap, exactly
        {9504, 6336, 16384, true},  // a 60 Mpx camera
        {5000, 4000, 16384, true},
        {8193, 8192, 16384, false},
        {16384, 4097, 16384, false},
        {16384, 16384, 16384, false},
        {16385, 1, 32768, false},  // the decoder's own limit
        {1, 16385, 32768, false},
        {2048, 2048, 2048, true},
        {2049, 16, 2048, false},  // OpenGL's limit
        {16, 8193, 8192, false},
        {0, 16, 16384, false},
        {16, 0, 16384, false},
        {-1, 16, 16384, false},
        {16, 16, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureWithinLimits(c.width, c.height, c.maxTextureSide), c.fits)
            << c.width << "x" << c.height << " within " << c.maxTextureSide;
}

TEST(OverlaySizeLimits, AnAnimationMayDecodeToAGibibyteInAllEachFrameChargedAtLeast64KiB)
{
    struct Case {
        std::int32_t width, height, frames;
        bool fits;
    };
    const Case cases[] = {
        {1024, 1024, 256, true},  // exactly 1 GiB
        {1024, 1024, 257, false},
        {640, 421, 783, true},      // a 78-second screencast, 805 MiB
        {1024, 1024, 512, false},   // 2 GiB: past the decoder's 32-bit arithmetic
        {8192, 8192, 4, true},
        {8192, 8192, 5, false},
        {8193, 8192, 1, false},  // more pixels than a picture may have
        {14, 25, 24, true},
        {128, 128, 16384, true},  // 64 KiB frames: the charge, exactly
        {128, 128, 16385, false},
        {1, 1, 16384, true},  // tiny frames are charged 64 KiB each
        {1, 1, 16385, false},
        {1, 1, 200000, false},
        {16, 16, 0, false},  // nothing to show, and the decoder fills its screens first
        {16384, 16384, 0, false},
        {65535, 65535, 1, false},  // too large a side, whatever the frames
    };
    for (const Case& c : cases) {
        GifSurvey survey;
        survey.isGif = true;
        survey.width = c.width;
        survey.height = c.height;
        survey.frameCount = c.frames;
        EXPECT_EQ(GifFitsBudget(survey, 16384), c.fits) << c.width << "x" << c.height << " x " << c.frames;
    }
}

Bytes ThreeFrameGif(int disposal)
{
    std::vector<GifFrame> frames;
    for (std::uint8_t i = 0; i < 3; ++i) {
        frames.push_back(TwoToneFrame(5, 3, i, 3, 10));
        frames.back().disposal = disposal;
    }
    return EncodeGif(5, 3, testfiles::FourColours(), frames);
}

// Frames the decoder itself finds in bytes.
int DecoderFrameCount(const Bytes& bytes)
{
    int* delays = nullptr;
    int width = 0, height = 0, frames = 0, channels = 0;
    stbi_uc* pixels = stbi_load_gif_from_memory(bytes.data(), static_cast<int>(bytes.size()), &delays, &width,
                                                &height, &frames, &channels, 4);
    stbi_image_free(pixels);
    stbi_image_free(delays);
    return pixels != nullptr ? frames : 0;
}

TEST(GifSurvey, ReadsTheScreenSizeAndCountsTheImages)
{
    Bytes bytes = ThreeFrameGif(1);
    const Bytes original = bytes;
    const GifSurvey survey = SurveyGif(bytes);
    EXPECT_TRUE(survey.isGif);
    EXPECT_EQ(survey.width, 5);
    EXPECT_EQ(survey.height, 3);
    EXPECT_EQ(survey.frameCount, 3);
    EXPECT_EQ(bytes, original);
}

TEST(GifSurvey, CountsImagesWithoutAGraphicControlBlock)
{
    GifFrame frame = TwoToneFrame(4, 4, 0, 1, 0);
    frame.graphicControl = false;
    Bytes bytes = EncodeGif(4, 4, testfiles::FourColours(), {frame, frame});
    EXPECT_EQ(SurveyGif(bytes).frameCount, 2);
}

TEST(GifSurvey, RefusesWhatIsNoGif)
{
    const std::vector<Bytes> cases = {
        {},
        {'G', 'I', 'F'},
        {'G', 'I', 'F', '8', '9', 'b', 1, 0, 1, 0, 0, 0, 0, 0x3B},
        {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
    };
    for (Bytes bytes : cases) {
        const GifSurvey survey = SurveyGif(bytes);
        EXPECT_FALSE(survey.isGif) << bytes.size() << " bytes";
        EXPECT_EQ(survey.frameCount, 0);
    }
    Bytes old = {'G', 'I', 'F', '8', '7', 'a', 2, 0, 3, 0, 0, 0, 0, 0x3B};
    const GifSurvey survey = SurveyGif(old);
    EXPECT_TRUE(survey.isGif);
    EXPECT_EQ(survey.width, 2);
    EXPECT_EQ(survey.height, 3);
}

// The decoder in use reads before its own buffer when asked to restore the
// previous frame; the survey turns that request into "restore background",
// changing that one field and nothing else.
TEST(GifSurvey, TurnsRestoreToPreviousIntoRestoreToBackground)
{
    Bytes bytes = ThreeFrameGif(3);
    const Bytes expected = ThreeFrameGif(2);
    SurveyGif(bytes);
    EXPECT_EQ(bytes, expected);

    for (int disposal : {0, 1, 2, 4}) {
        Bytes unchanged = ThreeFrameGif(disposal);
        const Bytes original = unchanged;
        SurveyGif(unchanged);
        EXPECT_EQ(unchanged, original) << "disposal " << disposal;
    }
}

// Malformed files: the survey reads blocks exactly as the decoder does, so it
// never finds fewer images than the decoder will, and it rewrites every
// disposal that the decoder will read.
TEST(GifSurvey, StaysInStepWithTheDecoderOnMalformedFiles)
{
    const Bytes good = ThreeFrameGif(1);
    const std::size_t header = 13 + 3 * 4;  // screen descriptor and its 4-colour table
    const Bytes body(good.begin() + static_cast<std::ptrdiff_t>(header), good.end());
    const std::ptrdiff_t frameBytes = static_cast<std::ptrdiff_t>(body.size() - 1) / 3;  // less the trailer
    const std::ptrdiff_t cutInSecondImage = static_cast<std::ptrdiff_t>(header) + frameBytes + frameBytes * 3 / 4;
    auto withBody = [&](const Bytes& blocks) {
        Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(header));
        bytes.insert(bytes.end(), blocks.begin(), blocks.end());
        return bytes;
    };
    // A control block of length 1: the decoder skips that one byte and reads
    // the next as a block type, here the start of the first image.
    Bytes oddControl = {0x21, 0xF9, 1, 0};
    oddControl.insert(oddControl.end(), body.begin(), body.end());
    // The same, followed by a well-formed control block asking to restore
    // the previous frame.
    Bytes hiddenRestore = {0x21, 0xF9, 1, 0, 0x21, 0xF9, 4, 3 << 2, 1, 0, 0, 0};
    hiddenRestore.insert(hiddenRestore.end(), body.begin(), body.end());

    struct Case {
        const char* what;
        Bytes bytes;
        int surveyedFrames;
        int decodedFrames;
    };
    const std::vector<Case> cases = {
        {"well-formed", good, 3, 3},
        {"cut inside the second image's pixel codes", Bytes(good.begin(), good.begin() + cutInSecondImage), 2, 2},
        {"cut after the screen descriptor", Bytes(good.begin(), good.begin() + 13), 0, 0},
        {"no trailer", Bytes(good.begin(), good.end() - 1), 3, 3},
        {"odd-length control block", withBody(oddControl), 3, 3},
        {"restore request after an odd control block", withBody(hiddenRestore), 3, 3},
        {"unknown block type", withBody({0x99}), 0, 0},
        {"image with code size 13", withBody({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 13, 0, 0x3B}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.bytes;
        const GifSurvey survey = SurveyGif(bytes);
        EXPECT_EQ(survey.frameCount, c.surveyedFrames);
        EXPECT_EQ(DecoderFrameCount(bytes), c.decodedFrames);
        for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
            if (bytes[i] == 0x21 && bytes[i + 1] == 0xF9 && bytes[i + 2] == 4) {
                EXPECT_NE(bytes[i + 3] & 0x1C, 3 << 2) << "control block at byte " << i;
            }
        }
    }
}

}  // namespace
