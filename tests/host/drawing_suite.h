// What the drawing tests share: a suite on the astronaut photograph whose
// instances find her face and put nothing on it unless told to, the
// photograph twice side by side (two faces), and the pixels an overlay quad
// covers.
//
// For the host test program (see tests/common/PhotographSuite.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "tests/common/ParameterNumbers.h"
#include "tests/common/PhotographSuite.h"
#include "tests/host/drawing_peek.h"
#include "tests/host/reference_detection.h"

namespace drawing_suite {

using test_pictures::Picture;
using test_pictures::PixelBox;

using reference_detection::kCascadePath;

// At the default "Sensitivity" 0.7 the cascade also takes part of the
// backdrop for a face; at 0.5 it finds the astronaut's face alone.
constexpr float kOneFaceSensitivity = 0.5f;

// The faces of the side-by-side frame are half as wide relative to it, so
// it is scanned more finely.
constexpr float kSideBySideScanResolution = 0.75f;

using Settings = std::vector<std::pair<std::uint32_t, float>>;

// The photograph twice, side by side: two faces half the frame apart.
inline Picture SideBySide(const Picture& photo)
{
    Picture twice{photo.width * 2, photo.height, {}};
    twice.pixels.reserve(std::size_t{twice.width} * twice.height * 4);
    for (std::uint32_t y = 0; y < photo.height; ++y)
        for (int copy = 0; copy < 2; ++copy)
            twice.pixels.insert(twice.pixels.end(), photo.At(0, y), photo.At(0, y) + std::size_t{photo.width} * 4);
    return twice;
}

// The overlay quad's pixels for a face at "Overlay Scale" `scale`, without
// jitter ("Show Network" off).
inline PixelBox OverlayQuadPixels(const drawing_peek::FaceBox& face, float scale, const Picture& picture)
{
    const float cx = face.width * 0.5f + face.x;
    const float cy = face.height * 0.5f + face.y;
    const float k = scale * 2.8f + 0.2f;
    const float hw = face.width * k * 0.5f;
    const float hh = face.height * k * 0.5f;
    return test_pictures::PixelsInside(cx - hw, hw + cx, cy - hh, hh + cy, picture, 1);
}

// Every test of the suite draws on the photograph.
template <typename Suite>
class DrawingSuite : public test_pictures::PhotographSuite<Suite> {
protected:
    using Base = test_pictures::PhotographSuite<Suite>;

    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_FALSE(Base::photograph->pixels.empty()) << "astronaut.png missing from " ZEV_TEST_DATA_DIR;
    }

    // An instance that finds faces and, unless told otherwise, puts nothing
    // on them: no face effect, no built-in overlay, no network, no particles.
    static std::unique_ptr<host::Instance> NewInstance(Settings settings)
    {
        using namespace parameter_numbers;
        auto instance = std::make_unique<host::Instance>(*Base::plugin, host::FFGLViewportStruct{0, 0, 512, 512});
        EXPECT_TRUE(instance->Valid());
        EXPECT_EQ(instance->SetText(kCascadeFolder, kCascadePath), host::FF_SUCCESS);
        EXPECT_EQ(instance->SetFloat(kDefaultAsset, kAssetNone), host::FF_SUCCESS);
        EXPECT_EQ(instance->SetFloat(kSensitivity, kOneFaceSensitivity), host::FF_SUCCESS);
        for (const auto& [index, value] : settings)
            EXPECT_EQ(instance->SetFloat(index, value), host::FF_SUCCESS) << "parameter " << index;
        return instance;
    }
};

}  // namespace drawing_suite
