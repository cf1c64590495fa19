// What the effect draws on top of the picture, through plugMain on the
// astronaut photograph: the face overlays (gas mask and tinted logo), the
// logo nodes, the network lines between two faces, and the particles with
// their blending. Each picture is compared with what the same instance
// settings draw without the layer, so only the layer's own pixels count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/ParameterNumbers.h"
#include "tests/common/PhotographSuite.h"
#include "tests/host/drawing_peek.h"
#include "tests/host/drawing_suite.h"

namespace {

using namespace host;
using namespace test_pictures;
using namespace parameter_numbers;
using namespace drawing_suite;

// Pixels within `tolerance` channel steps of an RGB colour.
int PixelsOfColour(const Picture& picture, int r, int g, int b, int tolerance = 3)
{
    int count = 0;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            count += std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                     std::abs(p[2] - b) <= tolerance;
        }
    return count;
}

// Every test here draws on the photograph.
class DrawingTest : public drawing_suite::DrawingSuite<DrawingTest> {};

// ---- face overlays ------------------------------------------------------------

TEST_F(DrawingTest, GasMaskCoversTheQuadThatTheFaceAndScalePredict)
{
    for (float scale : {0.2f, 0.5f, 0.8f}) {
        SCOPED_TRACE(::testing::Message() << "Overlay Scale " << scale);
        auto instance = NewInstance({{kDefaultAsset, kGasMask}, {kOverlayScale, scale}});
        const Picture output = Render(*instance, *photograph, 3);
        const std::vector<drawing_peek::FaceBox> faces = drawing_peek::TrackedFaces(instance->Id());
        ASSERT_EQ(faces.size(), 1u);

        const PixelBox quad = OverlayQuadPixels(faces[0], scale, *photograph);
        const Changes changes = ChangedPixels(*photograph, output);
        ASSERT_GT(changes.count, 0);
        EXPECT_TRUE(quad.Contains(changes.box))
            << "changed " << changes.box.left << ".." << changes.box.right << " x " << changes.box.bottom << ".."
            << changes.box.top << ", quad " << quad.left << ".." << quad.right << " x " << quad.bottom << ".."
            << quad.top;
        // The mask fills more than half the picture's width and three
        // quarters of its height, stretched over the quad.
        EXPECT_GT(changes.box.Width(), quad.Width() / 2);
        EXPECT_GT(changes.box.Height(), quad.Height() * 3 / 4);
    }
}

TEST_F(DrawingTest, QmnLogoIsTintedPinkAndTurnsTwiceByTheHueShift)
{
    const struct {
        float hueShift;
        int r, g, b;  // where the mask is full
    } cases[] = {
        {0.0f, 255, 20, 147},   // the pink (1, 0.078, 0.576)
        {0.25f, 20, 255, 128},  // turned by 0.25 on the processor and again in the shader
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Hue Shift " << c.hueShift);
        auto instance = NewInstance({{kDefaultAsset, kQmnLogo}, {kHueShift, c.hueShift}});
        const Picture output = Render(*instance, *photograph, 2);
        const std::vector<drawing_peek::FaceBox> faces = drawing_peek::TrackedFaces(instance->Id());
        ASSERT_EQ(faces.size(), 1u);

        const Changes changes = ChangedPixels(*photograph, output);
        EXPECT_TRUE(OverlayQuadPixels(faces[0], 0.5f, *photograph).Contains(changes.box));
        // The full part of the mask covers thousands of pixels at this size.
        EXPECT_GT(PixelsOfColour(output, c.r, c.g, c.b), 1000);
        EXPECT_LT(PixelsOfColour(*photograph, c.r, c.g, c.b), 50);
    }
}

TEST_F(DrawingTest, AssetNoneLeavesThePictureAsItIs)
{
    auto none = NewInstance({});
    EXPECT_EQ(ChangedPixels(*photograph, Render(*none, *photograph, 2)).count, 0);
}

// ---- logo nodes -----------------------------------------------------------------

TEST_F(DrawingTest, LogoNodesStayOnTheFaceWithPinkSprites)
{
    auto instance = NewInstance({{kDefaultAsset, kLogoNodes}});
    const Picture output = Render(*instance, *photograph, 2);
    const std::vector<drawing_peek::FaceBox> faces = drawing_peek::TrackedFaces(instance->Id());
    ASSERT_EQ(faces.size(), 1u);
    const drawing_peek::FaceBox& face = faces[0];

    // Nodes lie on the rectangle around the smoothed centre; sprites reach
    // half their side (0.025 at the default scale) beyond; lines of width
    // 2.5 pixels stay within it.
    const float hw = face.width * 0.5f + 0.025f;
    const float hh = face.height * 0.5f + 0.025f;
    const PixelBox reach =
        PixelsInside(face.centerX - hw, face.centerX + hw, face.centerY - hh, face.centerY + hh, *photograph, 2);
    const Changes changes = ChangedPixels(*photograph, output);
    ASSERT_GT(changes.count, 0);
    EXPECT_TRUE(reach.Contains(changes.box));
    EXPECT_GT(changes.box.Width(), reach.Width() * 9 / 10);
    EXPECT_GT(PixelsOfColour(output, 255, 20, 147), 100);  // nine sprites with the logo's full part
}

// ---- network lines ----------------------------------------------------------------

// Distance in pixels from (x, y) to the segment between two points.
float DistanceToSegment(float x, float y, float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0.0f ? ((x - x1) * dx + (y - y1) * dy) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

TEST_F(DrawingTest, NetworkJoinsTwoFacesAndOnlyThem)
{
    const Picture twice = SideBySide(*photograph);
    const Settings base = {{kNetworkThickness, 1.0f}, {kScanResolution, kSideBySideScanResolution}};
    auto without = NewInstance(base);
    auto with = NewInstance(base);
    ASSERT_EQ(with->SetFloat(kShowNetwork, 1.0f), FF_SUCCESS);
    // The same number of frames on both, so the clocks agree.
    const Picture plain = Render(*without, twice, 3);
    const Picture lined = Render(*with, twice, 3);
    const std::vector<drawing_peek::FaceBox> faces = drawing_peek::TrackedFaces(with->Id());
    ASSERT_EQ(faces.size(), 2u);

    const float w = static_cast<float>(twice.width), h = static_cast<float>(twice.height);
    const float x1 = faces[0].centerX * w, y1 = faces[0].centerY * h;
    const float x2 = faces[1].centerX * w, y2 = faces[1].centerY * h;
    // Line width 6 pixels; a glitch moves an end by less than 0.065.
    const float slack = 3.0f + 0.065f * w + 2.0f;
    int onLine = 0, offLine = 0, nearMiddle = 0;
    for (std::uint32_t y = 0; y < twice.height; ++y) {
        for (std::uint32_t x = 0; x < twice.width; ++x) {
            if (!Changed(plain, lined, x, y))
                continue;
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            if (DistanceToSegment(px, py, x1, y1, x2, y2) <= slack)
                ++onLine;
            else
                ++offLine;
            nearMiddle += std::hypot(px - (x1 + x2) * 0.5f, py - (y1 + y2) * 0.5f) < 20.0f;
        }
    }
    EXPECT_GT(onLine, 0);
    EXPECT_GT(nearMiddle, 0);
    EXPECT_EQ(offLine, 0);
    for (std::uint32_t y = 0; y < twice.height; ++y) {
        for (std::uint32_t x = 0; x < twice.width; ++x) {
            if (Changed(plain, lined, x, y)) {
                ASSERT_GE(lined.At(x, y)[0] + 1, plain.At(x, y)[0]) << "white lines only brighten";
            }
        }
    }

    // One face: nothing to join.
    auto single = NewInstance({{kShowNetwork, 1.0f}});
    EXPECT_EQ(ChangedPixels(*photograph, Render(*single, *photograph, 3)).count, 0);
}

// ---- particles ----------------------------------------------------------------------

TEST_F(DrawingTest, ParticlesSpringFromTheFace)
{
    auto instance = NewInstance({{kParticles, kSparks}, {kParticleRate, 1.0f}});
    const Picture output = Render(*instance, *photograph, 30);
    const std::vector<drawing_peek::FaceBox> faces = drawing_peek::TrackedFaces(instance->Id());
    ASSERT_EQ(faces.size(), 1u);
    const std::vector<drawing_peek::ParticleSpot> particles = drawing_peek::LiveParticles(instance->Id());
    ASSERT_GT(particles.size(), 20u);

    // Born within 0.4 of the face's size around its centre, then half a
    // second of flight at most 0.2 a second plus the pull of gravity.
    const drawing_peek::FaceBox& face = faces[0];
    const float margin = 0.15f;
    const float left = face.centerX - face.width * 0.4f - margin, right = face.centerX + face.width * 0.4f + margin;
    const float bottom = face.centerY - face.height * 0.4f - margin, top = face.centerY + face.height * 0.4f + margin;
    for (const auto& p : particles) {
        EXPECT_GE(p.x, left);
        EXPECT_LE(p.x, right);
        EXPECT_GE(p.y, bottom);
        EXPECT_LE(p.y, top);
    }
    const Changes changes = ChangedPixels(*photograph, output);
    ASSERT_GT(changes.count, 0);
    EXPECT_TRUE(PixelsInside(left, right, bottom, top, *photograph, 3).Contains(changes.box));
}

TEST_F(DrawingTest, SmokeIsBlendedAndTheOtherTypesAreAdded)
{
    // Added light never darkens a pixel; smoke (0.6, 0.6, 0.7) blended over
    // the light background and skin darkens some.
    const struct {
        float type;
        bool darkens;
    } cases[] = {{kSparks, false}, {kEmbers, false}, {kSmoke, true}, {kData, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Particles " << c.type);
        auto instance = NewInstance({{kParticles, c.type}, {kParticleRate, 1.0f}});
        const Picture output = Render(*instance, *photograph, 40);
        int darker = 0, brighter = 0;
        for (std::uint32_t y = 0; y < output.height; ++y)
            for (std::uint32_t x = 0; x < output.width; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const int step = output.At(x, y)[ch] - photograph->At(x, y)[ch];
                    darker += step < -1;
                    brighter += step > 1;
                }
        EXPECT_GT(darker + brighter, 100);
        EXPECT_EQ(darker > 0, c.darkens) << darker << " darker channel values";
    }
}

// ---- everything at once ---------------------------------------------------------------

TEST_F(DrawingTest, AllLayersTogetherLeaveTheFrameStateClean)
{
    auto instance = NewInstance({{kDefaultAsset, kLogoNodes},
                                 {kShowNetwork, 1.0f},
                                 {kNetworkThickness, 1.0f},
                                 {kParticles, kSmoke},
                                 {kParticleRate, 1.0f},
                                 {kHueShift, 0.3f},
                                 {kScanResolution, kSideBySideScanResolution}});
    const Picture twice = SideBySide(*photograph);
    Render(*instance, twice, 20);
    EXPECT_EQ(drawing_peek::TrackedFaces(instance->Id()).size(), 2u);

    EXPECT_EQ(IntegerState(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(IntegerState(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(IntegerState(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(IntegerState(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    // One function for colour and alpha alike, whatever the layers drew with.
    EXPECT_EQ(IntegerState(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(IntegerState(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(IntegerState(GL_BLEND_SRC_ALPHA), GL_SRC_ALPHA);
    EXPECT_EQ(IntegerState(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
    float lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f);
}

}  // namespace
