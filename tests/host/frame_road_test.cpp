// Frames through plugMain, as a host sends them: the face found in the
// astronaut photograph, the effect pass's face effects and adjustments where
// their formulas give exact values, and the rules of the frame road (the GL
// state it leaves, the frames it can't read back, a frame without input).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/ParameterNumbers.h"
#include "tests/common/PhotographSuite.h"
#include "tests/host/reference_detection.h"

namespace {

using namespace host;
using namespace test_pictures;
using namespace parameter_numbers;
using reference_detection::Reference;

using reference_detection::kCascadePath;
constexpr char kIncompleteLine[] = "ZevFaceTracker: readback FBO incomplete";
constexpr FFGLViewportStruct kViewport{0, 0, 512, 512};

Picture Uniform(std::uint32_t width, std::uint32_t height, std::initializer_list<std::uint8_t> rgba)
{
    Picture picture{width, height, {}};
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
        picture.pixels.insert(picture.pixels.end(), rgba.begin(), rgba.end());
    return picture;
}

// A face rectangle as the plug-in computes it from a detector rectangle:
// fractions of the scan image, y up.
struct FaceRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

FaceRect FaceRectOf(const cv::Rect& found, int scanWidth, int scanHeight)
{
    const float w = static_cast<float>(scanWidth);
    const float h = static_cast<float>(scanHeight);
    FaceRect rect;
    rect.x = static_cast<float>(found.x) / w;
    rect.y = 1.0f - static_cast<float>(found.y + found.height) / h;
    rect.width = static_cast<float>(found.width) / w;
    rect.height = (1.0f - static_cast<float>(found.y) / h) - rect.y;
    return rect;
}

// The output pixels whose centres lie inside rect (edges included).
PixelBox PixelsInside(const FaceRect& rect, const Picture& picture)
{
    return test_pictures::PixelsInside(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, picture, 0);
}

// At the default "Sensitivity" of 0.7 the cascade also takes part of the
// astronaut's suit for a face; at 0.5 it finds her face alone.
constexpr float kOneFaceSensitivity = 0.5f;

Reference DetectLikeThePlugin(const Picture& picture)
{
    return reference_detection::DetectLikeThePlugin(picture, kOneFaceSensitivity);
}

// The photograph only for the tests that ask for it; the others make their
// own small pictures.
class FrameRoadTest : public PhotographSuite<FrameRoadTest> {
protected:
    // An instance that finds the one face of the photograph and puts nothing
    // of its own on faces, so only the effect pass changes the picture.
    static std::unique_ptr<Instance> NewInstance(bool withCascade = true)
    {
        auto instance = std::make_unique<Instance>(*plugin, kViewport);
        EXPECT_TRUE(instance->Valid());
        EXPECT_EQ(instance->SetFloat(kDefaultAsset, kAssetNone), FF_SUCCESS);
        EXPECT_EQ(instance->SetFloat(kSensitivity, kOneFaceSensitivity), FF_SUCCESS);
        if (withCascade) {
            EXPECT_EQ(instance->SetText(kCascadeFolder, kCascadePath), FF_SUCCESS);
        }
        return instance;
    }

    static void Set(const Instance& instance, std::initializer_list<std::pair<std::uint32_t, float>> values)
    {
        for (const auto& [index, value] : values)
            EXPECT_EQ(instance.SetFloat(index, value), FF_SUCCESS) << "parameter " << index;
    }
};

// ---- the face in the photograph --------------------------------------------

TEST_F(FrameRoadTest, FindsTheFaceWhereOpenCVFindsIt)
{
    const Picture& photo = Photograph();
    const Reference reference = DetectLikeThePlugin(photo);
    ASSERT_EQ(reference.faces.size(), 1u);

    auto instance = NewInstance();
    Set(*instance, {{kFaceEffect, kNegative}, {kEffectIntensity, 1.0f}});
    const Picture output = Render(*instance, photo);

    const PixelBox found = ChangedPixels(photo, output).box;
    ASSERT_FALSE(found.Empty());
    const PixelBox expected =
        PixelsInside(FaceRectOf(reference.faces[0], reference.scanWidth, reference.scanHeight), photo);
    // One scan pixel is 512 / 192 output pixels; the plug-in must agree to
    // within one output pixel.
    EXPECT_NEAR(found.left, expected.left, 1);
    EXPECT_NEAR(found.right, expected.right, 1);
    EXPECT_NEAR(found.bottom, expected.bottom, 1);
    EXPECT_NEAR(found.top, expected.top, 1);
    // The astronaut's face is in the upper half, left of the centre.
    EXPECT_GT(found.bottom, 256);
    EXPECT_LT(found.right, 300);
}

TEST_F(FrameRoadTest, NegativeInvertsInsideTheFaceAndNothingElse)
{
    const Picture& photo = Photograph();
    auto instance = NewInstance();
    Set(*instance, {{kFaceEffect, kNegative}, {kEffectIntensity, 1.0f}});
    const Picture output = Render(*instance, photo);

    const PixelBox face = ChangedPixels(photo, output).box;
    ASSERT_FALSE(face.Empty());
    int wrongInside = 0;
    int wrongOutside = 0;
    for (std::uint32_t y = 0; y < photo.height; ++y) {
        for (std::uint32_t x = 0; x < photo.width; ++x) {
            const std::uint8_t* in = photo.At(x, y);
            const std::uint8_t* out = output.At(x, y);
            if (face.Holds(static_cast<int>(x), static_cast<int>(y))) {
                bool inverted = out[3] == 255;
                for (int c = 0; c < 3; ++c)
                    inverted = inverted && Difference(out[c], static_cast<std::uint8_t>(255 - in[c])) <= 1;
                wrongInside += !inverted;
            } else {
                wrongOutside += !std::equal(in, in + 4, out);
            }
        }
    }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
}

TEST_F(FrameRoadTest, PixelateAtHalfIntensityMakes24CellsOfOneColourAcrossTheFace)
{
    const Picture& photo = Photograph();
    const Reference reference = DetectLikeThePlugin(photo);
    ASSERT_EQ(reference.faces.size(), 1u);
    const FaceRect face = FaceRectOf(reference.faces[0], reference.scanWidth, reference.scanHeight);

    auto instance = NewInstance();
    Set(*instance, {{kFaceEffect, kPixelate}, {kEffectIntensity, 0.5f}});
    const Picture output = Render(*instance, photo);

    // Half the output is the cell's sample: sample = 2 x output - input, to
    // within the rounding of one byte.
    const float cellSize = face.width / 24.0f;  // the same size up, in texture units
    std::map<std::pair<int, int>, std::pair<std::vector<int>, std::vector<int>>> cells;  // lowest, highest
    std::set<int> columns;
    const PixelBox box = PixelsInside(face, photo);
    for (int y = box.bottom; y <= box.top; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const float cellX = ((static_cast<float>(x) + 0.5f) / 512.0f - face.x) / cellSize;
            const float cellY = ((static_cast<float>(y) + 0.5f) / 512.0f - face.y) / cellSize;
            // Pixels on a cell border may fall either way.
            const float nearX = std::abs(cellX - std::round(cellX));
            const float nearY = std::abs(cellY - std::round(cellY));
            if (nearX < 0.03f || nearY < 0.03f)
                continue;
            const auto key = std::make_pair(static_cast<int>(std::floor(cellX)), static_cast<int>(std::floor(cellY)));
            auto& [lowest, highest] = cells[key];
            if (lowest.empty()) {
                lowest.assign(3, 1000);
                highest.assign(3, -1000);
            }
            for (int c = 0; c < 3; ++c) {
                const int sample = 2 * output.At(x, y)[c] - photo.At(x, y)[c];
                lowest[c] = std::min(lowest[c], sample);
                highest[c] = std::max(highest[c], sample);
            }
            columns.insert(key.first);
        }
    }
    EXPECT_EQ(columns.size(), 24u);
    EXPECT_EQ(*columns.begin(), 0);
    EXPECT_EQ(*columns.rbegin(), 23);
    int mixedCells = 0;
    for (const auto& [key, range] : cells)
        for (int c = 0; c < 3; ++c)
            mixedCells += range.second[c] - range.first[c] > 2;
    EXPECT_EQ(mixedCells, 0) << "of " << cells.size() << " cells";
}

// ---- the effect pass without faces -----------------------------------------

// A premultiplied picture whose alpha runs from 0 to 255 across and whose
// colours stay at or below their alpha.
Picture SemiTransparent()
{
    Picture picture{96, 64, {}};
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const auto alpha = static_cast<std::uint8_t>((x * 255) / (picture.width - 1));
            const int range = alpha + 1;
            picture.pixels.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % range));
            picture.pixels.push_back(static_cast<std::uint8_t>((x * 11 + y * 5) % range));
            picture.pixels.push_back(static_cast<std::uint8_t>((y * 13) % range));
            picture.pixels.push_back(alpha);
        }
    }
    return picture;
}

TEST_F(FrameRoadTest, WithEverythingOffTheOutputIsTheInput)
{
    struct Case {
        const char* what;
        Picture input;
    };
    const Case cases[] = {
        {"the opaque photograph, face found", Photograph()},
        {"a semi-transparent premultiplied picture", SemiTransparent()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto instance = NewInstance();
        const Picture output = Render(*instance, c.input);
        EXPECT_TRUE(output.pixels == c.input.pixels);
    }
}

struct AdjustmentCase {
    const char* what;
    std::uint32_t parameter;
    float value;
    std::vector<std::uint8_t> input;     // premultiplied RGBA, every pixel
    std::vector<std::uint8_t> expected;  // within 1 per channel
};

TEST_F(FrameRoadTest, WholeFrameAdjustmentsFollowTheirFormulas)
{
    const AdjustmentCase cases[] = {
        // (c - 0.5) x (1 + 3 x contrast) + 0.5, limited to 0..1.
        {"contrast 1", kContrast, 1.0f, {140, 115, 200, 255}, {178, 77, 255, 255}},
        {"contrast 0.5", kContrast, 0.5f, {140, 115, 64, 255}, {159, 96, 0, 255}},
        {"contrast on straight colour", kContrast, 1.0f, {77, 51, 64, 128}, {116, 12, 64, 128}},
        {"contrast 0.001 is off", kContrast, 0.001f, {140, 115, 200, 255}, {140, 115, 200, 255}},
        // Towards the luma 0.299 r + 0.587 g + 0.114 b.
        {"desaturation 1", kDesaturation, 1.0f, {255, 0, 0, 255}, {76, 76, 76, 255}},
        {"desaturation 0.5", kDesaturation, 0.5f, {255, 0, 0, 255}, {166, 38, 38, 255}},
        // Hue 0.9, saturated: kept. Far from pink, or grey-ish: its luma.
        {"pink isolation keeps pink", kPinkIsolation, 1.0f, {255, 0, 153, 255}, {255, 0, 153, 255}},
        {"pink isolation greys green", kPinkIsolation, 1.0f, {0, 255, 0, 255}, {150, 150, 150, 255}},
        {"pink isolation greys a pale pink", kPinkIsolation, 1.0f, {200, 190, 195, 255}, {194, 194, 194, 255}},
        {"pink isolation 0.5 goes half way", kPinkIsolation, 0.5f, {0, 255, 0, 255}, {75, 202, 75, 255}},
        // A uniform picture has no edge; chromatic aberration has nothing to split.
        {"edge detect on a flat picture", kEdgeDetect, 1.0f, {90, 120, 30, 255}, {90, 120, 30, 255}},
        {"chromatic aberration on a flat picture", kChromaticAberr, 1.0f, {90, 120, 30, 255}, {90, 120, 30, 255}},
    };
    for (const AdjustmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto instance = NewInstance(false);
        Set(*instance, {{c.parameter, c.value}});
        Picture input{16, 16, {}};
        for (int i = 0; i < 16 * 16; ++i)
            input.pixels.insert(input.pixels.end(), c.input.begin(), c.input.end());
        const Picture output = Render(*instance, input);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(output.At(7, 9)[channel], c.expected[static_cast<std::size_t>(channel)], 1) << channel;
        EXPECT_TRUE(std::equal(output.pixels.begin(), output.pixels.begin() + 4, output.At(15, 15)))
            << "not uniform";
    }
}

TEST_F(FrameRoadTest, EdgeDetectAddsTwiceTheSobelMagnitudeAlongAStep)
{
    // Grey 100 on the left half, 110 on the right: the luma step is 10/255,
    // the Sobel magnitude 4 x 10/255 on both sides of it, and at 0.25 the two
    // border columns gain 0.25 x 2 x 40/255 = 20/255.
    constexpr std::uint32_t kWidth = 32;
    Picture input{kWidth, 8, {}};
    for (std::uint32_t y = 0; y < input.height; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const std::uint8_t grey = x < kWidth / 2 ? 100 : 110;
            input.pixels.insert(input.pixels.end(), {grey, grey, grey, 255});
        }
    auto instance = NewInstance(false);
    Set(*instance, {{kEdgeDetect, 0.25f}});
    const Picture output = Render(*instance, input);

    for (std::uint32_t x = 1; x + 1 < kWidth; ++x) {
        SCOPED_TRACE(x);
        int expected = input.At(x, 4)[0];
        if (x == kWidth / 2 - 1 || x == kWidth / 2)
            expected += 20;
        EXPECT_NEAR(output.At(x, 4)[0], expected, 1);
        EXPECT_EQ(output.At(x, 4)[3], 255);
    }
}

TEST_F(FrameRoadTest, ChromaticAberrationSplitsRedAndBlueAwayFromTheCentre)
{
    // Red and blue change every column, green not at all, so each output
    // pixel shows which column its red and blue came from.
    constexpr std::uint32_t kWidth = 512;
    Picture input{kWidth, 4, {}};
    for (std::uint32_t y = 0; y < input.height; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            input.pixels.insert(input.pixels.end(), {static_cast<std::uint8_t>((x * 16) & 255), 77,
                                                     static_cast<std::uint8_t>((x * 16 + 128) & 255), 255});

    for (float strength : {1.0f, 0.5f, 0.001f}) {
        SCOPED_TRACE(strength);
        auto instance = NewInstance(false);
        Set(*instance, {{kChromaticAberr, strength}});
        const Picture output = Render(*instance, input);
        const float offset = strength > 0.001f ? strength * 0.012f : 0.0f;
        for (std::uint32_t x : {5u, 60u, 100u, 200u, 255u, 256u, 300u, 400u, 470u, 506u}) {
            SCOPED_TRACE(x);
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(kWidth);
            const float shift = (u - 0.5f) * offset;
            const float redColumn = (u + shift) * static_cast<float>(kWidth);
            const float blueColumn = (u - shift) * static_cast<float>(kWidth);
            if (std::abs(redColumn - std::round(redColumn)) < 0.01f ||
                std::abs(blueColumn - std::round(blueColumn)) < 0.01f)
                continue;  // on a texel border either neighbour is right
            const std::uint8_t* out = output.At(x, 1);
            EXPECT_EQ(out[0], input.At(static_cast<std::uint32_t>(redColumn), 1)[0]);
            EXPECT_EQ(out[1], 77);
            EXPECT_EQ(out[2], input.At(static_cast<std::uint32_t>(blueColumn), 1)[2]);
            EXPECT_EQ(out[3], 255);
        }
    }
}

// ---- the rules of the road -------------------------------------------------

TEST_F(FrameRoadTest, AFrameLeavesTheStateTheRoadPromises)
{
    struct Case {
        const char* what;
        float particles;
        bool blendedSection;
    };
    const Case cases[] = {
        {"particles on: the blended section runs", 1.0f, true},
        {"no face and no particles: the host's blend state stays", 0.0f, false},
    };
    const Picture input = Uniform(64, 48, {10, 20, 30, 255});
    Texture texture(input.width, input.height, input.pixels.data(), false);
    const FFGLTextureStruct record = texture.Record();
    Framebuffer target(64, 48);
    GLuint hostArray = 0;
    glCreateVertexArrays(1, &hostArray);
    Texture hostTexture(4, 4, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto instance = NewInstance(false);
        Set(*instance, {{kParticles, c.particles}});

        // Whatever the host had bound before the frame.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(2, 3, 40, 30);
        glBindVertexArray(hostArray);
        glBindTexture(GL_TEXTURE_2D, hostTexture.Name());
        glActiveTexture(GL_TEXTURE3);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);

        ASSERT_EQ(instance->ProcessFrame(&record, target.Name()), FF_SUCCESS);

        EXPECT_EQ(static_cast<GLuint>(IntegerState(GL_FRAMEBUFFER_BINDING)), target.Name());
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{2, 3, 40, 30}));
        EXPECT_EQ(IntegerState(GL_CURRENT_PROGRAM), 0);
        EXPECT_EQ(IntegerState(GL_VERTEX_ARRAY_BINDING), 0);
        EXPECT_EQ(IntegerState(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(IntegerState(GL_TEXTURE_BINDING_2D), 0);

        const GLenum source = c.blendedSection ? GL_SRC_ALPHA : GL_ONE;
        const GLenum destination = c.blendedSection ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE;
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blendedSection ? GL_FALSE : GL_TRUE);
        EXPECT_EQ(IntegerState(GL_BLEND_SRC_RGB), static_cast<GLint>(source));
        EXPECT_EQ(IntegerState(GL_BLEND_SRC_ALPHA), static_cast<GLint>(source));
        EXPECT_EQ(IntegerState(GL_BLEND_DST_RGB), static_cast<GLint>(destination));
        EXPECT_EQ(IntegerState(GL_BLEND_DST_ALPHA), static_cast<GLint>(destination));
        GLfloat lineWidth = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &lineWidth);
        EXPECT_EQ(lineWidth, 1.0f);
        glDisable(GL_BLEND);
    }
    glDeleteVertexArrays(1, &hostArray);
    glBlendFunc(GL_ONE, GL_ZERO);
}

TEST_F(FrameRoadTest, AFrameThatCantBeReadBackDrawsNothingAndLogsFourTimes)
{
    const Picture picture = Uniform(64, 64, {200, 100, 50, 255});
    Texture real(64, 64, picture.pixels.data(), false);
    Texture imageless(0, 0, nullptr);  // an object without storage
    struct Case {
        const char* what;
        FFGLTextureStruct record;
    };
    const Case cases[] = {
        {"a texture without an image", {64, 64, 64, 64, imageless.Name()}},
        {"a zero-sized texture", {0, 0, 0, 0, imageless.Name()}},
        {"a record of width 0", {0, 64, 64, 64, real.Name()}},
        {"a record of height 0", {64, 0, 64, 64, real.Name()}},
    };
    Framebuffer target(32, 32);
    Framebuffer hostBound(16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto instance = NewInstance(false);
        // The host's own bindings differ from HostFBO: they are what comes back.
        target.Clear(0.2f, 0.4f, 0.6f, 1.0f);
        hostBound.Bind();
        glViewport(1, 2, 20, 10);
        LogCollector::Clear();

        // Frames without an input count for nothing, not even for the log.
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(instance->ProcessFrame(nullptr, target.Name()), FF_FAIL);
        for (int frame = 0; frame < 6; ++frame) {
            EXPECT_EQ(instance->ProcessFrame(&c.record, target.Name()), FF_SUCCESS);
            EXPECT_EQ(static_cast<GLuint>(IntegerState(GL_FRAMEBUFFER_BINDING)), hostBound.Name());
        }
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 20, 10}));
        EXPECT_EQ(std::count(LogCollector::Lines().begin(), LogCollector::Lines().end(), kIncompleteLine), 4);

        const std::vector<std::uint8_t> drawn = target.ReadPixels();
        int changed = 0;
        for (std::size_t i = 0; i < drawn.size(); i += 4)
            changed += drawn[i] != 51 || drawn[i + 1] != 102 || drawn[i + 2] != 153 || drawn[i + 3] != 255;
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(FrameRoadTest, FrameHoldDrawsThePassOnEveryEighthFrameAtOneHalf)
{
    const Picture input = Uniform(16, 16, {90, 60, 30, 255});
    Texture texture(input.width, input.height, input.pixels.data(), false);
    const FFGLTextureStruct record = texture.Record();
    Framebuffer target(16, 16);
    target.Bind();
    auto instance = NewInstance(false);
    Set(*instance, {{kFrameHold, 0.5f}});

    std::vector<int> drawn;
    for (int frame = 1; frame <= 16; ++frame) {
        target.Clear(0.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_EQ(instance->ProcessFrame(&record, target.Name()), FF_SUCCESS);
        if (target.ReadPixels()[0] == 90)
            drawn.push_back(frame);
    }
    EXPECT_EQ(drawn, (std::vector<int>{8, 16}));
}

TEST_F(FrameRoadTest, AWholeFrameWithEveryStepRaisesNoGLError)
{
    const Picture& photo = Photograph();
    auto instance = NewInstance();
    Set(*instance, {{kFaceEffect, 6.0f},
                    {kEffectIntensity, 0.8f},
                    {kParticles, 1.0f},
                    {kEdgeDetect, 0.3f},
                    {kDesaturation, 0.2f},
                    {kContrast, 0.2f},
                    {kPinkIsolation, 0.4f},
                    {kChromaticAberr, 0.5f},
                    {kScanResolution, 1.0f}});
    Render(*instance, photo, 3);
    EXPECT_EQ(instance->Release(), FF_SUCCESS);
    EXPECT_TRUE(context->DebugErrors().empty()) << context->DebugErrors().front();
}

}  // namespace
