// Values outside every parameter's range, sent through plugMain as a faulty
// host would send them: NaN, both infinities and huge values of either sign.
// With every layer at work on two faces, no such value may raise a GL error,
// and once the valid value is back the frame is drawn exactly as by an
// instance that never saw the bad one.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/ParameterNumbers.h"
#include "tests/common/PhotographSuite.h"
#include "tests/host/drawing_peek.h"

namespace {

using namespace host;
using namespace test_pictures;
using namespace parameter_numbers;

constexpr char kCascadePath[] = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

const std::vector<float> kBadValues = {
    std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    1.0e9f,
    -1.0e9f,
};

using Settings = std::vector<std::pair<std::uint32_t, float>>;

// Every layer on: the face effect, all adjustments, the chosen built-in
// overlay, the network and sparks. "Smooth" 0 makes each frame's faces the
// detector's own, so no face carries a bad frame into the next; at
// "Sensitivity" 0.5 both faces of TwoFaces are found.
Settings EveryLayer(float defaultAsset)
{
    return {{kDefaultAsset, defaultAsset}, {kFaceEffect, kGlitch},    {kEffectIntensity, 0.8f},
            {kShowNetwork, 1.0f},          {kSmooth, 0.0f},           {kSensitivity, 0.5f},
            {kHueShift, 0.3f},             {kParticles, kSparks},     {kParticleRate, 1.0f},
            {kEdgeDetect, 0.3f},           {kDesaturation, 0.2f},     {kContrast, 0.2f},
            {kPinkIsolation, 0.4f},        {kChromaticAberr, 0.5f}};
}

// The astronaut's face, about 104 pixels wide around (225, 399) of the
// photograph, in a square of 160 pixels, twice side by side: two faces in a
// small picture that is quick to scan.
constexpr std::uint32_t kFaceSquare = 160;

Picture TwoFaces(const Picture& photo)
{
    const std::uint32_t left = 225 - kFaceSquare / 2;
    const std::uint32_t bottom = 399 - kFaceSquare / 2;
    Picture twice{2 * kFaceSquare, kFaceSquare, {}};
    for (std::uint32_t y = 0; y < kFaceSquare; ++y)
        for (int copy = 0; copy < 2; ++copy)
            twice.pixels.insert(twice.pixels.end(), photo.At(left, bottom + y),
                                photo.At(left, bottom + y) + std::size_t{kFaceSquare} * 4);
    return twice;
}

void ExpectNoGLError(HeadlessGLContext& context)
{
    EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front();
    context.ClearDebugErrors();
}

// The frames of one parameter's trial: for each value tried, a frame with it
// and sparks on, then one with the valid value back, whose picture is kept.
// Particles a bad value made live out their natural life (the unit tests
// show that they do), so the kept frames have "Particles" off; every other
// layer draws in them. After each tried value the context must hold no GL
// error.
std::vector<Picture> FramesAfterEachValue(const Instance& instance, const Picture& input, std::uint32_t parameter,
                                          const std::vector<float>& tried, HeadlessGLContext& context)
{
    const float valid = instance.GetFloat(parameter);
    const float particles = instance.GetFloat(kParticles);
    Texture texture(input.width, input.height, input.pixels.data(), false);
    const FFGLTextureStruct record = texture.Record();
    Framebuffer target(input.width, input.height);
    std::vector<Picture> kept;
    for (float value : tried) {
        SCOPED_TRACE(::testing::Message() << "value " << value);
        EXPECT_EQ(instance.SetFloat(kParticles, particles), FF_SUCCESS);
        EXPECT_EQ(instance.SetFloat(parameter, value), FF_SUCCESS);
        target.Bind();
        target.Clear(0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(instance.ProcessFrame(&record, target.Name()), FF_SUCCESS);
        ExpectNoGLError(context);

        EXPECT_EQ(instance.SetFloat(parameter, valid), FF_SUCCESS);
        EXPECT_EQ(instance.SetFloat(kParticles, kParticlesOff), FF_SUCCESS);
        target.Clear(0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(instance.ProcessFrame(&record, target.Name()), FF_SUCCESS);
        ExpectNoGLError(context);
        kept.push_back(Picture{input.width, input.height, target.ReadPixels()});
    }
    return kept;
}

// A suite of its own context and library (see PhotographSuite).
template <typename Suite>
class BadValueSuite : public PhotographSuite<Suite> {
protected:
    using Base = PhotographSuite<Suite>;
    using Base::context;
    using Base::photograph;
    using Base::plugin;

    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_FALSE(photograph->pixels.empty()) << "astronaut.png missing from " ZEV_TEST_DATA_DIR;
    }

    static std::unique_ptr<Instance> NewInstance(const Settings& settings)
    {
        auto instance = std::make_unique<Instance>(*plugin, FFGLViewportStruct{0, 0, 2 * kFaceSquare, kFaceSquare});
        EXPECT_TRUE(instance->Valid());
        EXPECT_EQ(instance->SetText(kCascadeFolder, kCascadePath), FF_SUCCESS);
        for (const auto& [index, value] : settings)
            EXPECT_EQ(instance->SetFloat(index, value), FF_SUCCESS) << "parameter " << index;
        return instance;
    }

    // Each of `parameters` in turn on an instance of its own, with every bad
    // value, against the frames of an instance that only ever had the valid
    // values.
    static void TryBadValues(const Settings& settings, const std::vector<std::uint32_t>& parameters)
    {
        const Picture input = TwoFaces(*photograph);
        // The same frames with nothing but valid values: any parameter
        // "tried" at its own value.
        auto clean = NewInstance(settings);
        const std::vector<Picture> expected = FramesAfterEachValue(
            *clean, input, kSmooth, std::vector<float>(kBadValues.size(), clean->GetFloat(kSmooth)), *context);
        // Both faces found and drawn on: every layer is at work.
        ASSERT_EQ(drawing_peek::TrackedFaces(clean->Id()).size(), 2u);
        ASSERT_GT(ChangedPixels(input, expected.back()).count, 1000);

        for (std::uint32_t parameter : parameters) {
            SCOPED_TRACE(plugin->ParameterName(parameter));
            auto trial = NewInstance(settings);
            const std::vector<Picture> frames = FramesAfterEachValue(*trial, input, parameter, kBadValues, *context);
            for (std::size_t i = 0; i < frames.size(); ++i)
                EXPECT_TRUE(frames[i].pixels == expected[i].pixels)
                    << "after " << kBadValues[i] << ": " << ChangedPixels(expected[i], frames[i]).count
                    << " pixels differ";
        }
    }

    // The numbers of every parameter that has a float value.
    static std::vector<std::uint32_t> NumericParameters()
    {
        std::vector<std::uint32_t> numbers;
        for (std::uint32_t i = 0; i < plugin->NumParameters(); ++i)
            if (plugin->ParameterType(i) != FF_TYPE_FILE)
                numbers.push_back(i);
        return numbers;
    }
};

class BadParameterValues : public BadValueSuite<BadParameterValues> {};

TEST_F(BadParameterValues, WithLogoNodesNoValueRaisesAGLErrorOrSpoilsALaterFrame)
{
    const std::vector<std::uint32_t> parameters = NumericParameters();
    ASSERT_EQ(parameters.size(), 22u);
    TryBadValues(EveryLayer(kLogoNodes), parameters);
}

TEST_F(BadParameterValues, WithTheTintedLogoNoOverlayValueRaisesAGLErrorOrSpoilsALaterFrame)
{
    TryBadValues(EveryLayer(kQmnLogo), {kDefaultAsset, kOverlayScale, kShowNetwork, kSmooth, kHueShift});
}

// Some hosts make their context forward compatible, where a line wider than
// 1 is an error: the default "Network Thickness" asks for 2.5.
class ForwardCompatibleHost : public BadValueSuite<ForwardCompatibleHost> {
public:
    static constexpr bool kForwardCompatible = true;
};

TEST_F(ForwardCompatibleHost, EveryLayerAndEveryThicknessDrawWithoutAGLError)
{
    TryBadValues(EveryLayer(kLogoNodes), {kNetworkThickness});
}

}  // namespace
