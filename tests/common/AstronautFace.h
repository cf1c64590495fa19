// The astronaut photograph through a loaded build of the plug-in, with the
// Negative face effect at full strength and nothing drawn on top, and the
// rectangle of output pixels that came out inverted: the face as a host sees
// it. Every suite that loads a build (Linux library, Windows DLL) holds it to
// the one rectangle below, measured from the Linux library.
//
// Include in one source file per program (LoadPhoto reads the photograph
// through the decoder that tests/common/TestPictures.h compiles into that
// file). RunNegativeFrames needs the caller's GL context current; it leaves
// GL_FRAMEBUFFER bound to 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/ExpectedPlugin.h"
#include "tests/common/TestPictures.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HostGL.h"
#include "tools/host/PluginLibrary.h"

namespace astronaut {

// Her face in the 512 x 512 photograph at "Sensitivity" 0.5 (at the default
// 0.7 the cascade also takes part of the suit for a face) and the default
// "Scan Resolution", which scans 192 x 192 pixels: output pixels with their
// centres inside the face rectangle, edges included, y up.
using Box = test_pictures::PixelBox;

constexpr int kPhotoSize = 512;
constexpr Box kLinuxFaceBox{173, 347, 276, 450};
// Two pixels of the 192-pixel scan image, in output pixels.
constexpr int kToleranceOutputPixels = 2 * kPhotoSize / 192;
constexpr float kOneFaceSensitivity = 0.5f;

// RGBA8, bottom row first (OpenGL's order).
using Photo = test_pictures::Picture;

// Empty when the file can't be decoded.
inline Photo LoadPhoto(const std::string& path)
{
    return test_pictures::LoadBottomRowFirst(path);
}

inline std::uint32_t ParameterNumber(const char* name)
{
    for (std::uint32_t i = 0; i < expected::kParameters.size(); ++i) {
        if (std::string(expected::kParameters[i].name) == name)
            return i;
    }
    return 0xFFFFFFFFu;
}

struct FrameRun {
    std::string error;                // empty when every call succeeded
    std::vector<std::uint8_t> output;  // the last frame, bottom row first
};

// A new instance, the cascade taken from the folder of cascadeFile, and
// `frames` frames of the photograph drawn into a framebuffer of its size.
inline FrameRun RunNegativeFrames(const host::PluginLibrary& plugin, const Photo& photo,
                                  const std::string& cascadeFile, int frames)
{
    FrameRun run;
    const host::Texture input(photo.width, photo.height, photo.pixels.data());
    const host::Framebuffer target(photo.width, photo.height);
    host::Instance instance(plugin, host::FFGLViewportStruct{0, 0, photo.width, photo.height});
    if (!instance.Valid()) {
        run.error = "the plug-in refused to instantiate";
        return run;
    }
    const auto setFloat = [&](const char* name, float value) {
        return instance.SetFloat(ParameterNumber(name), value) == host::FF_SUCCESS;
    };
    const bool set =
        instance.SetText(ParameterNumber("Cascade Folder (any xml)"), cascadeFile.c_str()) == host::FF_SUCCESS &&
        setFloat("Default Asset", 2.0f) &&  // None
        setFloat("Face Effect", 5.0f) &&    // Negative
        setFloat("Effect Intensity", 1.0f) && setFloat("Sensitivity", kOneFaceSensitivity);
    if (!set) {
        run.error = "a parameter value was refused";
        return run;
    }
    const host::FFGLTextureStruct record = input.Record();
    for (int frame = 0; frame < frames; ++frame) {
        target.Bind();
        if (instance.ProcessFrame(&record, target.Name()) != host::FF_SUCCESS) {
            run.error = "frame " + std::to_string(frame) + " answered FF_FAIL";
            break;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    run.output = target.ReadPixels();
    return run;
}

struct Inversion {
    Box box;                          // bounding box of the inverted pixels
    std::size_t invertedPixels = 0;
    std::size_t notInvertedInside = 0;  // pixels in the box that were not inverted
    std::size_t changedOutside = 0;   // pixels out of the box whose colour or alpha moved
};

// Inverted: every colour channel within 2 of 255 minus the input, alpha
// kept. Mid-grey pixels, which inversion hardly moves, count either way.
inline Inversion FindInversion(const Photo& input, const std::vector<std::uint8_t>& output)
{
    Inversion found;
    const auto channelDifference = [](int a, int b) { return std::abs(a - b); };
    std::vector<char> state(std::size_t{input.width} * input.height, 0);  // 1 inverted, 2 changed, 3 ambiguous
    for (std::size_t i = 0; i < state.size() && i * 4 + 3 < output.size(); ++i) {
        const std::uint8_t* in = &input.pixels[i * 4];
        const std::uint8_t* out = &output[i * 4];
        int toInverse = 0, toSame = 0;
        for (int c = 0; c < 3; ++c) {
            toInverse = std::max(toInverse, channelDifference(out[c], 255 - in[c]));
            toSame = std::max(toSame, channelDifference(out[c], in[c]));
        }
        toSame = std::max(toSame, channelDifference(out[3], in[3]));
        if (toInverse <= 2 && out[3] == in[3])
            state[i] = toSame <= 8 ? 3 : 1;
        else if (toSame > 2)
            state[i] = 2;
    }
    Box& box = found.box;
    box = Box{static_cast<int>(input.width), static_cast<int>(input.height), -1, -1};
    for (std::size_t i = 0; i < state.size(); ++i) {
        if (state[i] != 1)
            continue;
        const int x = static_cast<int>(i % input.width);
        const int y = static_cast<int>(i / input.width);
        box = Box{std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x), std::max(box.top, y)};
        ++found.invertedPixels;
    }
    for (std::size_t i = 0; i < state.size(); ++i) {
        const bool inside = box.Holds(static_cast<int>(i % input.width), static_cast<int>(i / input.width));
        if (inside && (state[i] == 0 || state[i] == 2))
            ++found.notInvertedInside;
        if (!inside && (state[i] == 1 || state[i] == 2))
            ++found.changedOutside;
    }
    return found;
}

// The inverted rectangle lies within tolerance output pixels of the pinned
// face on every side, is inverted whole, and nothing around it changed.
inline void ExpectThePinnedFace(const Inversion& inversion, int tolerance)
{
    const Box& box = inversion.box;
    const Box& want = kLinuxFaceBox;
    ASSERT_FALSE(box.Empty()) << "no face was inverted";
    EXPECT_LE(std::abs(box.left - want.left), tolerance) << box.left;
    EXPECT_LE(std::abs(box.bottom - want.bottom), tolerance) << box.bottom;
    EXPECT_LE(std::abs(box.right - want.right), tolerance) << box.right;
    EXPECT_LE(std::abs(box.top - want.top), tolerance) << box.top;
    EXPECT_EQ(inversion.notInvertedInside, 0u) << "one face inverts one whole rectangle";
    EXPECT_EQ(inversion.changedOutside, 0u);
}

}  // namespace astronaut
