// The instance of OverlayFrames on the astronaut photograph instead of the
// grey input: the stock cascade finds her face, and nothing but the chosen
// overlay file is drawn on it (no built-in picture).
#pragma once

#include <cstdint>
#include <memory>

#include "tests/common/ParameterNumbers.h"
#include "tests/common/TestPictures.h"
#include "tests/host/overlay_frames_fixture.h"

namespace overlay_frames {

class FaceOverlayFrames : public OverlayFrames {
protected:
    void SetUp() override
    {
        OverlayFrames::SetUp();
        const test_pictures::Picture photograph =
            test_pictures::LoadBottomRowFirst(ZEV_TEST_DATA_DIR "/astronaut.png");
        ASSERT_FALSE(photograph.pixels.empty()) << "run scripts/setup.sh to fetch the test pictures";
        const std::uint32_t w = photograph.width;
        const std::uint32_t h = photograph.height;
        input = std::make_unique<host::Texture>(w, h, photograph.pixels.data());
        target = std::make_unique<host::Framebuffer>(w, h);
        instance = std::make_unique<host::Instance>(plugin, host::FFGLViewportStruct{0, 0, w, h});
        ASSERT_TRUE(instance->Valid());
        // At this "Sensitivity" the cascade finds her face and nothing else.
        constexpr float kOneFaceSensitivity = 0.5f;
        ASSERT_EQ(instance->SetText(kCascadeFolder,
                                    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml"),
                  host::FF_SUCCESS);
        ASSERT_EQ(instance->SetFloat(parameter_numbers::kSensitivity, kOneFaceSensitivity), host::FF_SUCCESS);
        ASSERT_EQ(instance->SetFloat(parameter_numbers::kDefaultAsset, parameter_numbers::kAssetNone),
                  host::FF_SUCCESS);
    }
};

}  // namespace overlay_frames
