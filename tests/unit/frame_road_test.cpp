// The arithmetic of the frame road: the "Frame Hold" gate, the line width,
// the effect pass's uniform values and the animated GIF's frame clock; and
// detection without a cascade or with extreme detector settings.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "effect/FrameRoad.h"
#include "effect/ZevFaceTracker.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
// The cascade file shipped with the system's OpenCV 4 data; the second DetectFaces test asserts
// that loading it succeeds, so that test needs this file at this path.
constexpr char kCascadePath[] = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

// The 1-based numbers of the frames, out of `frames`, on which the pass is drawn.
std::vector<int> DrawnFrames(float frameHold, int frames)
{
    // The counter is passed to FrameHoldDrawsPass on every frame and carries the gate's state from
    // call to call, so it must start at 0 for the first draw to land on frame `interval`, the
    // frame EveryNth starts from.
    std::int32_t counter = 0;
    std::vector<int> drawn;
    for (int frame = 1; frame <= frames; ++frame)
        if (FrameHoldDrawsPass(counter, frameHold))
            drawn.push_back(frame);
    return drawn;
}

// The frames n, 2n, 3n, … up to `frames`; n must be at least 1, as every expected interval here
// is, or the loop never advances.
std::vector<int> EveryNth(int n, int frames)
{
    std::vector<int> drawn;
    for (int frame = n; frame <= frames; frame += n)
        drawn.push_back(frame);
    return drawn;
}

TEST(FrameHoldGateTest, DrawsTheEffectPassOnEveryNthFrame)
{
    struct Case {
        const char* what;
        float frameHold;
        int interval;
    };
    // The expected intervals match floor(frameHold × 14) + 1: for example, 0.1 × 14 = 1.4 gives 1
    // + 1 = 2, 0.5 × 14 = 7 gives 8, and 0.05 × 14 = 0.7 gives 1. Inputs that are negative, NaN,
    // infinite, or whose product overflows an int32 (1e30 × 14) all fall back to an interval of 1.
    const Case cases[] = {
        {"0 draws every frame", 0.0f, 1},
        {"0.05 still draws every frame", 0.05f, 1},
        {"1/14 draws every second frame", 1.0f / 14.0f, 2},
        {"0.1 draws every second frame", 0.1f, 2},
        {"0.5 draws every 8th frame", 0.5f, 8},
        {"1 draws every 15th frame", 1.0f, 15},
        {"negative values act as 1", -3.0f, 1},
        {"NaN acts as 1", kNaN, 1},
        {"infinity acts as 1", kInfinity, 1},
        {"too large for an integer acts as 1", 1.0e30f, 1},
    };
    // Forty-five frames are three full cycles of the longest interval here, 15, so every case
    // draws more than once and the spacing between draws is checked, not only the first draw.
    constexpr int kFrames = 45;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FrameHoldInterval(c.frameHold), c.interval);
        // Both checks are needed: the first pins FrameHoldInterval, and the second shows that
        // FrameHoldDrawsPass, fed the same hold, draws on exactly those multiples.
        EXPECT_EQ(DrawnFrames(c.frameHold, kFrames), EveryNth(c.interval, kFrames));
    }
}

TEST(FrameHoldGateTest, LargeHoldsWaitWithoutOverflowingTheCounter)
{
    // 14 x 1e8 still fits an integer: the pass waits that many frames.
    EXPECT_EQ(FrameHoldInterval(1.0e8f), 1400000001);
    // Two calls short of the interval 1400000001: the first call must not draw, the second draws
    // and puts the counter back to 0. The counter never has to exceed the interval, which stays
    // below 2147483647.
    std::int32_t counter = 1399999999;
    EXPECT_FALSE(FrameHoldDrawsPass(counter, 1.0e8f));
    EXPECT_TRUE(FrameHoldDrawsPass(counter, 1.0e8f));
    EXPECT_EQ(counter, 0);
}

TEST(FrameHoldGateTest, AValidHoldDrawsAtOnceAfterAHugeOne)
{
    // A hold of 1e8 left the counter far along; 0.5 must not wait it out.
    std::int32_t counter = 0;
    // A thousand frames at a hold of 1e8 leave the counter near 1000, far past the interval of 8
    // for a hold of 0.5. The next call at 0.5 must draw at once and reset the counter, after which
    // draws fall on frames 8 and 16.
    for (int frame = 0; frame < 1000; ++frame)
        ASSERT_FALSE(FrameHoldDrawsPass(counter, 1.0e8f));
    EXPECT_TRUE(FrameHoldDrawsPass(counter, 0.5f));
    std::vector<int> drawn;
    for (int frame = 1; frame <= 16; ++frame)
        if (FrameHoldDrawsPass(counter, 0.5f))
            drawn.push_back(frame);
    EXPECT_EQ(drawn, EveryNth(8, 16));
}

TEST(NetworkLineWidthTest, ThicknessTimesFivePlusOneWithinWhatTheContextDraws)
{
    struct Case {
        const char* what;
        float thickness;
        float widestLine;
        float width;
    };
    const float kWidest = 255.0f;  // llvmpipe's aliased range
    // Expected widths follow thickness × 5 + 1, kept within [1, widestLine]. For example, 0.3 × 5
    // + 1 = 2.5, and -0.2 gives 0, which is raised to 1. NaN lands on 1, and infinity lands on the
    // widest line the context allows.
    const Case cases[] = {
        {"0 is 1", 0.0f, kWidest, 1.0f},
        {"the default 0.3 is 2.5", 0.3f, kWidest, 2.5f},
        {"1 is 6", 1.0f, kWidest, 6.0f},
        {"forward compatible: the default is 1", 0.3f, 1.0f, 1.0f},
        {"forward compatible: 1 is 1", 1.0f, 1.0f, 1.0f},
        {"a narrow range caps 1", 1.0f, 4.0f, 4.0f},
        {"-0.2 would be 0", -0.2f, kWidest, 1.0f},
        {"-0.5 would be negative", -0.5f, kWidest, 1.0f},
        {"-1e9", -1.0e9f, kWidest, 1.0f},
        {"minus infinity", -kInfinity, kWidest, 1.0f},
        {"NaN", kNaN, kWidest, 1.0f},
        {"NaN, forward compatible", kNaN, 1.0f, 1.0f},
        {"1e9 is the widest", 1.0e9f, kWidest, kWidest},
        {"infinity is the widest", kInfinity, kWidest, kWidest},
        {"infinity, forward compatible", kInfinity, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NetworkLineWidth(c.thickness, c.widestLine), c.width);
    }
}

// A 1280 x 720 picture in a 2048 x 1024 texture: MaxUV (0.625, 0.703125).
FFGLTextureStruct PaddedInput()
{
    // 1280 / 2048 = 0.625 and 720 / 1024 = 0.703125 are exact in float, so the scaled values below
    // can be compared with EXPECT_EQ.
    return FFGLTextureStruct{1280, 720, 2048, 1024, 7};
}

// Faces are stored as fractions of the picture; EffectPassUniformsFor multiplies them by MaxUV, as
// the expectations below show.
TrackedFace FaceAt(float x, float y, float width, float height)
{
    TrackedFace face;
    face.x = x;
    face.y = y;
    face.width = width;
    face.height = height;
    return face;
}

TEST(EffectPassUniformsTest, CarriesTheParametersClockAndPictureSize)
{
    ZevFaceTracker effect;
    effect.faceEffect = 4.6f;  // rounds to 5, "Negative"
    effect.effectIntensity = 0.25f;
    effect.timeSeconds = 3.5f;
    effect.edgeDetect = 0.1f;
    effect.chromaticAberration = 0.2f;
    effect.pinkIsolation = 0.3f;
    effect.desaturation = 0.4f;
    effect.contrast = 0.6f;

    const EffectPassUniforms values = EffectPassUniformsFor(effect, PaddedInput());
    // The sampler value is 0, not the handle 7, while the texel size comes from the 1280 × 720
    // picture rather than the 2048 × 1024 texture.
    EXPECT_EQ(values.inputTexture, 0);
    EXPECT_EQ(values.maxU, 0.625f);
    EXPECT_EQ(values.maxV, 0.703125f);
    EXPECT_EQ(values.faceEffect, 5);
    EXPECT_EQ(values.effectIntensity, 0.25f);
    EXPECT_EQ(values.time, 3.5f);
    EXPECT_EQ(values.texelWidth, 1.0f / 1280.0f);
    EXPECT_EQ(values.texelHeight, 1.0f / 720.0f);
    EXPECT_EQ(values.edgeDetect, 0.1f);
    EXPECT_EQ(values.chromaticAb, 0.2f);
    EXPECT_EQ(values.pinkIsolation, 0.3f);
    EXPECT_EQ(values.desaturation, 0.4f);
    EXPECT_EQ(values.contrastBoost, 0.6f);
}

TEST(EffectPassUniformsTest, FaceRectanglesAreScaledIntoThePictureAndCappedAtEight)
{
    struct Case {
        const char* what;
        int faceCount;
        float faceEffect;
        int numFaces;
        bool written;
    };
    // numFaces is min(face count, 8) even when the rectangles are not written. writeFaceRects is
    // false when there are no faces, or when faceEffect rounds to 0 (None) or is NaN.
    const Case cases[] = {
        {"no face", 0, 5.0f, 0, false},
        {"three faces with an effect", 3, 1.0f, 3, true},
        {"ten faces count as eight", 10, 6.0f, 8, true},
        {"effect None leaves the rectangles alone", 3, 0.0f, 3, false},
        {"0.4 rounds to None", 3, 0.4f, 3, false},
        {"0.5 rounds to Pixelate", 3, 0.5f, 3, true},
        {"NaN is no effect", 3, kNaN, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZevFaceTracker effect;
        effect.faceEffect = c.faceEffect;
        for (int i = 0; i < c.faceCount; ++i)
            effect.faces.push_back(FaceAt(0.5f, 0.25f, 0.125f + 0.0625f * static_cast<float>(i), 0.5f));

        const EffectPassUniforms values = EffectPassUniformsFor(effect, PaddedInput());
        EXPECT_EQ(values.numFaces, c.numFaces);
        EXPECT_EQ(values.writeFaceRects, c.written);
        if (!c.written)
            continue;
        for (int i = 0; i < c.numFaces; ++i) {
            const FaceRectUniform& rect = values.faceRects[static_cast<std::size_t>(i)];
            // For example, x = 0.5 × 0.625 = 0.3125 and y = 0.25 × 0.703125 = 0.17578125.
            EXPECT_EQ(rect.x, 0.5f * 0.625f);
            EXPECT_EQ(rect.y, 0.25f * 0.703125f);
            EXPECT_EQ(rect.width, (0.125f + 0.0625f * static_cast<float>(i)) * 0.625f);
            EXPECT_EQ(rect.height, 0.5f * 0.703125f);
        }
    }
}

// A GIF of `delays.size()` frames whose textures are 100, 101, ...
OverlayState Gif(const std::vector<std::int32_t>& delays)
{
    OverlayState overlay;
    overlay.frameCount = static_cast<std::int32_t>(delays.size());
    overlay.frameDelaysMs = delays;
    for (std::size_t i = 0; i < delays.size(); ++i)
        overlay.frameTextures.push_back(static_cast<std::uint32_t>(100 + i));
    // An empty delay list leaves texture 0; currentFrame and frameElapsedMs keep their defaults,
    // which the still-picture test expects to be 0.
    overlay.texture = overlay.frameTextures.empty() ? 0 : overlay.frameTextures[0];
    return overlay;
}

// The 1-based numbers of the processed frames, out of `frames`, on which the
// GIF stepped; the texture must follow the current frame on every one.
std::vector<int> SteppedFrames(OverlayState& overlay, int frames)
{
    std::vector<int> stepped;
    for (int frame = 1; frame <= frames; ++frame) {
        const std::int32_t before = overlay.currentFrame;
        const bool step = AdvanceGifFrame(overlay);
        if (step) {
            stepped.push_back(frame);
            // The modulo covers the wrap from the last frame back to frame 0, and the texture must
            // switch on the same call that the frame steps.
            EXPECT_EQ(overlay.currentFrame, (before + 1) % overlay.frameCount);
            EXPECT_EQ(overlay.texture, overlay.frameTextures[static_cast<std::size_t>(overlay.currentFrame)]);
        } else {
            EXPECT_EQ(overlay.currentFrame, before);
        }
    }
    return stepped;
}

TEST(GifAdvanceTest, StepsWhenTheFrameDelayIsOverAndCarriesTheRest)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> delays;
        int frames;
        std::vector<int> stepped;
    };
    // Each processed frame adds 16.666668 ms, and a frame steps once the elapsed time reaches its
    // delay, keeping the rest. With delays of 40: 50 at frame 3 steps and keeps 10, then 43.33 at
    // frame 5 keeps 3.33, then 53.33 at frame 8, and so on. With delays {20, 50, 0}: 33.33 at
    // frame 2, 63.33 at frame 5, then 113.33 at frame 11, where a delay of 0 counts as 100.
    const Case cases[] = {
        // 6 x 16.666668 reaches 100; with 16.666666 it would take 7 frames.
        {"delay 0 plays as 100 ms", {0, 0}, 13, {6, 12}},
        {"negative delays play as 100 ms", {-5, -5}, 6, {6}},
        {"the remainder carries over", {40, 40}, 12, {3, 5, 8, 10, 12}},
        {"shorter than a frame steps once per frame", {10, 10, 10}, 4, {1, 2, 3, 4}},
        {"each frame has its own delay", {20, 50, 0}, 11, {2, 5, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayState overlay = Gif(c.delays);
        EXPECT_EQ(SteppedFrames(overlay, c.frames), c.stepped);
    }
}

TEST(GifAdvanceTest, ShortDelaysLetTheSurplusGrow)
{
    // One delay is subtracted per call, so a delay of 10 under frames of 16.666668 ms leaves
    // 6.666668 ms more surplus after each step: about 20 after three steps.
    OverlayState overlay = Gif({10, 10});
    for (int frame = 1; frame <= 3; ++frame)
        EXPECT_TRUE(AdvanceGifFrame(overlay));
    EXPECT_NEAR(overlay.frameElapsedMs, 3 * (16.666668f - 10.0f), 1e-4f);
}

TEST(GifAdvanceTest, StillPicturesAndSingleFramesNeverMove)
{
    struct Case {
        const char* what;
        OverlayState overlay;
    };
    // A still picture has a texture but a frameCount of 0; like an empty overlay or a one-frame
    // GIF, it must keep its texture and never build up elapsed time.
    OverlayState still;
    still.texture = 42;
    Case cases[] = {
        {"nothing loaded", OverlayState()},
        {"a still picture", still},
        {"a one-frame GIF", Gif({10})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t texture = c.overlay.texture;
        for (int frame = 0; frame < 20; ++frame)
            EXPECT_FALSE(AdvanceGifFrame(c.overlay));
        EXPECT_EQ(c.overlay.currentFrame, 0);
        EXPECT_EQ(c.overlay.frameElapsedMs, 0.0f);
        EXPECT_EQ(c.overlay.texture, texture);
    }
}

TEST(GifAdvanceTest, ARecordShorterThanItsFrameCountStaysPut)
{
    // frameCount claims 5 frames, but only 2 delays and textures exist, so frame 3 has no record;
    // the call must report no step and leave the frame where it was.
    OverlayState overlay = Gif({10, 10});
    overlay.frameCount = 5;
    overlay.currentFrame = 3;
    EXPECT_FALSE(AdvanceGifFrame(overlay));
    EXPECT_EQ(overlay.currentFrame, 3);
}

TEST(DetectFacesTest, WithoutACascadeEmptiesTheListAndNothingElse)
{
    ZevFaceTracker effect;
    ASSERT_FALSE(effect.cascadeLoaded);
    // The five stale faces show that DetectFaces clears the list even when it returns early.
    effect.faces.assign(5, FaceAt(0.1f, 0.2f, 0.3f, 0.4f));
    // No pixels to read: nothing but the flag may be looked at.
    effect.DetectFaces(nullptr, 0, 0);
    EXPECT_TRUE(effect.faces.empty());
}

TEST(DetectFacesTest, NoSensitivityOrMinFaceSizeMakesTheDetectorFail)
{
    ZevFaceTracker effect;
    ASSERT_TRUE(effect.faceCascade.load(kCascadePath));
    // The flag is set by hand so that DetectFaces takes the path that uses the loaded cascade.
    effect.cascadeLoaded = true;
    constexpr int kSide = 64;
    // 64 × 64 pixels at 4 bytes each is 16384 bytes, filled with a fixed non-uniform pattern so
    // the detector has varied input.
    std::vector<std::uint8_t> pixels(std::size_t{kSide} * kSide * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 31 + i / 251);

    // 1.8e8 makes the smallest face 2.07e9 pixels across on this scan, just
    // inside the integer range.
    const float values[] = {kNaN, kInfinity, -kInfinity, 1.0e9f, -1.0e9f, 1.8e8f};
    // All 36 pairs of the six extreme values are tried; the only requirement is that no exception
    // escapes DetectFaces.
    for (float sensitivity : values) {
        for (float minFaceSize : values) {
            SCOPED_TRACE(::testing::Message() << "sensitivity " << sensitivity << ", min face size " << minFaceSize);
            effect.sensitivity = sensitivity;
            effect.minFaceSize = minFaceSize;
            EXPECT_NO_THROW(effect.DetectFaces(pixels.data(), kSide, kSide));
        }
    }
}

}  // namespace
