// The alpha of the output where the effect draws on top of the picture,
// through plugMain on the astronaut photograph: every layer composes alpha by
// the "over" rule, a_src + a_dst x (1 - a_src), so an opaque input stays
// opaque and a half-transparent one takes what is drawn with its own alpha;
// colour composes as it always has, by (source alpha, one minus source alpha)
// for overlays, lines and smoke and by adding for the glowing particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/common/ParameterNumbers.h"
#include "tests/common/PngEncoding.h"
#include "tests/host/drawing_peek.h"
#include "tests/host/drawing_suite.h"
#include "tests/host/overlay_frames_fixture.h"

namespace {

using namespace host;
using namespace test_pictures;
using namespace parameter_numbers;
using namespace drawing_suite;

struct Rgba {
    int r, g, b, a;
};

// The overlay file: its left half opaque, its right half at alpha 128.
constexpr Rgba kSolidHalf{40, 200, 120, 255};
constexpr Rgba kSeeThroughHalf{220, 60, 30, 128};

testfiles::Bytes TwoHalvesPng()
{
    constexpr std::uint32_t kWidth = 64, kHeight = 32;
    testfiles::Bytes raw;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        raw.push_back(0);  // no filter
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const Rgba& c = x < kWidth / 2 ? kSolidHalf : kSeeThroughHalf;
            raw.insert(raw.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                   static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)});
        }
    }
    testfiles::PngImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.zlib = testfiles::StoredZlib(raw);
    return testfiles::EncodePng(image);
}

// The picture with every pixel at `alpha`, its colour premultiplied by it,
// as the effect takes its input.
Picture WithAlpha(const Picture& picture, int alpha)
{
    Picture result = picture;
    for (std::size_t i = 0; i < result.pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            result.pixels[i + c] = static_cast<std::uint8_t>(std::lround(result.pixels[i + c] * alpha / 255.0));
        result.pixels[i + 3] = static_cast<std::uint8_t>(alpha);
    }
    return result;
}

struct AlphaRange {
    int lowest = 255;
    int highest = 0;
    int below = 0;  // pixels below the bound asked for
};

AlphaRange AlphaOf(const Picture& picture, int bound)
{
    AlphaRange range;
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) {
        const int alpha = picture.pixels[i];
        range.lowest = std::min(range.lowest, alpha);
        range.highest = std::max(range.highest, alpha);
        range.below += alpha < bound;
    }
    return range;
}

// A box shrunk by a fraction of its size on every side.
PixelBox Inner(const PixelBox& box, float fraction)
{
    const int dx = static_cast<int>(static_cast<float>(box.Width()) * fraction);
    const int dy = static_cast<int>(static_cast<float>(box.Height()) * fraction);
    return PixelBox{box.left + dx, box.bottom + dy, box.right - dx, box.top - dy};
}

class OutputAlphaTest : public DrawingSuite<OutputAlphaTest> {
protected:
    void TearDown() override
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
        DrawingSuite::TearDown();
    }

    // The two-halves overlay as a file of the scratch folder.
    std::string OverlayFile()
    {
        const std::string path = (folder / "two-halves.png").string();
        EXPECT_TRUE(overlay_frames::WriteFile(path, TwoHalvesPng()));
        return path;
    }

    std::filesystem::path folder = overlay_frames::NewScratchFolder();
};

// ---- every layer over an opaque input, and over a half-transparent one ----

struct LayerCase {
    const char* what;
    Settings settings;
    bool overlayFile;
    bool twoFaces;  // the photograph twice, side by side
    int frames;
};

TEST_F(OutputAlphaTest, EveryLayerKeepsAnOpaqueInputOpaqueAndNeverLowersAlpha)
{
    const LayerCase cases[] = {
        {"gas mask", {{kDefaultAsset, kGasMask}}, false, false, 3},
        {"QMN logo mask", {{kDefaultAsset, kQmnLogo}}, false, false, 3},
        {"logo nodes and network lines",
         {{kDefaultAsset, kLogoNodes},
          {kShowNetwork, 1.0f},
          {kNetworkThickness, 1.0f},
          {kScanResolution, kSideBySideScanResolution}},
         false, true, 3},
        {"sparks", {{kParticles, kSparks}, {kParticleRate, 1.0f}}, false, false, 20},
        {"embers", {{kParticles, kEmbers}, {kParticleRate, 1.0f}}, false, false, 20},
        {"smoke", {{kParticles, kSmoke}, {kParticleRate, 1.0f}}, false, false, 20},
        {"data", {{kParticles, kData}, {kParticleRate, 1.0f}}, false, false, 20},
        {"an overlay file with a half-transparent half", {}, true, false, 3},
    };
    const std::string overlay = OverlayFile();
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture opaque = c.twoFaces ? SideBySide(*photograph) : *photograph;
        for (int inputAlpha : {255, 128}) {
            SCOPED_TRACE(::testing::Message() << "input alpha " << inputAlpha);
            const Picture input = WithAlpha(opaque, inputAlpha);
            auto instance = NewInstance(c.settings);
            if (c.overlayFile) {
                ASSERT_EQ(instance->SetText(kOverlayImage, overlay.c_str()), FF_SUCCESS);
            }
            const Picture output = Render(*instance, input, c.frames);
            ASSERT_GE(drawing_peek::TrackedFaces(instance->Id()).size(), c.twoFaces ? 2u : 1u);
            ASSERT_GT(ChangedPixels(input, output).count, 50) << "the layer drew next to nothing";

            const AlphaRange alpha = AlphaOf(output, inputAlpha);
            EXPECT_EQ(alpha.below, 0) << "pixels below the input's alpha; the lowest " << alpha.lowest;
            if (inputAlpha < 255) {
                EXPECT_GT(alpha.highest, inputAlpha + 16) << "what is drawn covers with its own alpha";
            }
        }
    }
}

// ---- the "over" rule, value for value -------------------------------------

TEST_F(OutputAlphaTest, AnOverlayComposesByOverAndItsColourAsBefore)
{
    // Colour by (source alpha, one minus source alpha), as the plain blend
    // function always gave; alpha by "over". Values within 2 levels of the
    // exact result, for the rounding of 8-bit blending.
    const auto over = [](int source, int destination, int sourceAlpha) {
        const double a = sourceAlpha / 255.0;
        return source * a + destination * (1.0 - a);
    };
    const auto overAlpha = [](int sourceAlpha, int destinationAlpha) {
        const double a = sourceAlpha / 255.0, d = destinationAlpha / 255.0;
        return 255.0 * (a + d * (1.0 - a));
    };
    const std::string overlay = OverlayFile();
    for (int inputAlpha : {255, 128}) {
        SCOPED_TRACE(::testing::Message() << "input alpha " << inputAlpha);
        const Picture input = WithAlpha(*photograph, inputAlpha);
        auto instance = NewInstance({});
        ASSERT_EQ(instance->SetText(kOverlayImage, overlay.c_str()), FF_SUCCESS);
        const Picture output = Render(*instance, input, 3);
        const std::vector<drawing_peek::FaceBox> faces = drawing_peek::TrackedFaces(instance->Id());
        ASSERT_EQ(faces.size(), 1u);

        // The quad's halves, kept clear of their edges and of the seam, where
        // the texture's filtering mixes the two.
        const PixelBox quad = OverlayQuadPixels(faces[0], 0.5f, *photograph);
        const int seam = (quad.left + quad.right) / 2;
        const PixelBox solid = Inner(PixelBox{quad.left, quad.bottom, seam, quad.top}, 0.15f);
        const PixelBox seeThrough = Inner(PixelBox{seam, quad.bottom, quad.right, quad.top}, 0.15f);
        ASSERT_GT(solid.Width(), 20);

        int checked = 0;
        for (std::uint32_t y = 0; y < output.height; ++y) {
            for (std::uint32_t x = 0; x < output.width; ++x) {
                const std::uint8_t* in = input.At(x, y);
                const std::uint8_t* out = output.At(x, y);
                std::vector<double> expected;
                const int px = static_cast<int>(x), py = static_cast<int>(y);
                if (solid.Holds(px, py))
                    expected = {double(kSolidHalf.r), double(kSolidHalf.g), double(kSolidHalf.b), 255.0};
                else if (seeThrough.Holds(px, py))
                    expected = {over(kSeeThroughHalf.r, in[0], kSeeThroughHalf.a),
                                over(kSeeThroughHalf.g, in[1], kSeeThroughHalf.a),
                                over(kSeeThroughHalf.b, in[2], kSeeThroughHalf.a),
                                overAlpha(kSeeThroughHalf.a, in[3])};
                else if (!quad.Holds(px, py))
                    expected = {double(in[0]), double(in[1]), double(in[2]), double(in[3])};  // untouched
                else
                    continue;
                ++checked;
                for (int c = 0; c < 4; ++c) {
                    ASSERT_LE(std::abs(out[c] - expected[static_cast<std::size_t>(c)]), 2.0)
                        << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(out[c]) << ", not "
                        << expected[static_cast<std::size_t>(c)];
                }
            }
        }
        EXPECT_GT(checked, static_cast<int>(output.width * output.height / 2));
    }
}

}  // namespace
