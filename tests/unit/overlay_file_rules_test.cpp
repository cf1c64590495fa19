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
    const GifSurvey survey = SurveyGif(ThreeFrameGif(1));
    EXPECT_TRUE(survey.isGif);
    EXPECT_EQ(survey.width, 5);
    EXPECT_EQ(survey.height, 3);
    EXPECT_EQ(survey.frameCount, 3);
}

TEST(GifSurvey, CountsImagesWithoutAGraphicControlBlock)
{
    GifFrame frame = TwoToneFrame(4, 4, 0, 1, 0);
    frame.graphicControl = false;
    EXPECT_EQ(SurveyGif(EncodeGif(4, 4, testfiles::FourColours(), {frame, frame})).frameCount, 2);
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
    for (const Bytes& bytes : cases) {
        const GifSurvey survey = SurveyGif(bytes);
        EXPECT_FALSE(survey.isGif) << bytes.size() << " bytes";
        EXPECT_EQ(survey.frameCount, 0);
    }
    const GifSurvey survey = SurveyGif({'G', 'I', 'F', '8', '7', 'a', 2, 0, 3, 0, 0, 0, 0, 0x3B});
    EXPECT_TRUE(survey.isGif);
    EXPECT_EQ(survey.width, 2);
    EXPECT_EQ(survey.height, 3);
}

// Malformed files: the survey reads blocks exactly as the decoder does, and
// counts only the images it accepts, so it finds exactly the frames the
// decoder finds.
TEST(GifSurvey, CountsExactlyTheImagesTheDecoderAccepts)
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
    // An image block on the 5 x 3 screen: left, width, the LZW code size and
    // its data sub-blocks.
    auto image = [](std::uint8_t left, std::uint8_t width, std::uint8_t codeSize, const Bytes& data) {
        Bytes block = {0x2C, left, 0, 0, 0, width, 0, 1, 0, 0, codeSize};
        block.insert(block.end(), data.begin(), data.end());
        block.push_back(0x3B);
        return block;
    };
    // With code size 2 codes take 3 bits: clear 4, pixel 1, end 5.
    const Bytes clearPixelEnd = {2, 0x4C, 0x01, 0};
    // A control block of length 1: the decoder skips that one byte and reads
    // the next as a block type, here the start of the first image.
    Bytes oddControl = {0x21, 0xF9, 1, 0};
    oddControl.insert(oddControl.end(), body.begin(), body.end());
    // The same, followed by a well-formed control block asking to restore
    // the previous frame.
    Bytes hiddenRestore = {0x21, 0xF9, 1, 0, 0x21, 0xF9, 4, 3 << 2, 1, 0, 0, 0};
    hiddenRestore.insert(hiddenRestore.end(), body.begin(), body.end());
    // A first frame, then an image the decoder refuses.
    Bytes thenRefused(body.begin(), body.begin() + frameBytes);
    const Bytes refused = image(0, 1, 13, clearPixelEnd);
    thenRefused.insert(thenRefused.end(), refused.begin(), refused.end());
    const Bytes noTables = {'G', 'I', 'F', '8', '9', 'a', 5, 0, 3, 0, 0, 0, 0};
    Bytes withoutAnyTable = noTables;
    const Bytes plain = image(0, 1, 2, clearPixelEnd);
    withoutAnyTable.insert(withoutAnyTable.end(), plain.begin(), plain.end());
    Bytes withLocalTable = noTables;
    withLocalTable.insert(withLocalTable.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 1, 2, 3, 4, 5, 6, 2});
    withLocalTable.insert(withLocalTable.end(), clearPixelEnd.begin(), clearPixelEnd.end());

    struct Case {
        const char* what;
        Bytes bytes;
        int frames;
    };
    const std::vector<Case> cases = {
        {"well-formed", good, 3},
        {"cut inside the second image's pixel codes", Bytes(good.begin(), good.begin() + cutInSecondImage), 2},
        {"cut after the screen descriptor", Bytes(good.begin(), good.begin() + 13), 0},
        {"no trailer", Bytes(good.begin(), good.end() - 1), 3},
        {"odd-length control block", withBody(oddControl), 3},
        {"restore request after an odd control block", withBody(hiddenRestore), 3},
        {"unknown block type", withBody({0x99}), 0},
        {"image at the screen's right edge", withBody(image(4, 1, 2, clearPixelEnd)), 1},
        {"image past the screen's right edge", withBody(image(4, 2, 2, clearPixelEnd)), 0},
        {"image with code size 12", withBody(image(0, 1, 12, {2, 0x00, 0x10, 0})), 1},
        {"image with code size 13", withBody(image(0, 1, 13, clearPixelEnd)), 0},
        {"image whose first code is a pixel", withBody(image(0, 1, 2, {1, 0x01, 0})), 0},
        {"image whose first code ends its data", withBody(image(0, 1, 2, {1, 0x05, 0})), 1},
        {"image without data", withBody(image(0, 1, 2, {0})), 1},
        {"first code clearing across two sub-blocks", withBody(image(0, 1, 12, {1, 0x00, 1, 0x10, 0})), 1},
        {"first code a pixel across two sub-blocks", withBody(image(0, 1, 12, {1, 0x01, 1, 0x00, 0})), 0},
        {"a frame, then an image the decoder refuses", withBody(thenRefused), 1},
        {"no colour table at all", withoutAnyTable, 0},
        {"a local colour table only", withLocalTable, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SurveyGif(c.bytes).frameCount, c.frames);
        EXPECT_EQ(DecoderFrameCount(c.bytes), c.frames);
    }
}

}  // namespace
