// One effect object under a real headless GL context, with its log collected
// and a scratch folder for the overlay files a test writes.
//
// Every test fails on a GL error that the debug context reports. The
// overlay's textures are released before the context goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/ZevFaceTracker.h"
#include "gl/GLHeaders.h"
#include "platform/Platform.h"
#include "tests/unit/overlay_test_files.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"

namespace testfiles {

// The loader's failure lines.
constexpr char kStillFailed[] = "ZevFaceTracker: failed to load overlay image";
constexpr char kGifOpenFailed[] = "ZevFaceTracker: failed to open GIF file";
constexpr char kGifDecodeFailed[] = "ZevFaceTracker: failed to decode GIF";

// The RGBA texels of a 2D texture, row 0 first (row 0 is sampled at t = 0).
inline std::vector<Rgba> Texels(GLuint texture)
{
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<Rgba> texels(static_cast<std::size_t>(width * height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

class OverlayEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.Create()) << context.Error();
        ASSERT_TRUE(platform::InitGLLoader());
        SetLogCallback(host::LogCollector::Callback);
        effect = std::make_unique<ZevFaceTracker>();
        host::LogCollector::Clear();
        context.ClearDebugErrors();
    }

    void TearDown() override
    {
        if (effect)
            effect->DeInitGL();
        effect.reset();
        SetLogCallback(nullptr);
        if (!context.IsCreated())
            return;
        for (const std::string& error : context.DebugErrors())
            ADD_FAILURE() << "GL error: " << error;
    }

    // As a host sets "Overlay Image" and the next frame runs the pending load.
    void ChooseAndLoad(const std::string& path)
    {
        ASSERT_EQ(effect->SetTextParameter(0, path.c_str()), FF_SUCCESS);
        effect->LoadOverlayImage(effect->overlay.path.c_str());
    }

    static std::vector<std::string> Log() { return host::LogCollector::Lines(); }

    // Makes GL objects as a host's instantiation does; the log is cleared.
    void InitGL()
    {
        const FFGLViewportStruct viewport = {0, 0, kFrameSide, kFrameSide};
        ASSERT_EQ(effect->InitGL(&viewport), FF_SUCCESS);
        host::LogCollector::Clear();
    }

    // One processed frame on a small grey input.
    FFResult ProcessFrame()
    {
        if (!input) {
            const std::vector<std::uint8_t> grey(kFrameSide * kFrameSide * 4, 128);
            input = std::make_unique<host::Texture>(kFrameSide, kFrameSide, grey.data());
            target = std::make_unique<host::Framebuffer>(kFrameSide, kFrameSide);
        }
        target->Bind();
        FFGLTextureStruct record = {kFrameSide, kFrameSide, kFrameSide, kFrameSide, input->Name()};
        FFGLTextureStruct* inputs[1] = {&record};
        const ProcessOpenGLStruct frame = {1, inputs, target->Name()};
        return effect->ProcessOpenGL(&frame);
    }

    static constexpr std::uint32_t kFrameSide = 64;

public:
    // For helpers outside the test body.
    const ScratchFolder& Folder() const { return folder; }
    ZevFaceTracker& Effect() { return *effect; }
    FFResult Frame() { return ProcessFrame(); }

protected:

    ScratchFolder folder;
    host::HeadlessGLContext context;
    std::unique_ptr<ZevFaceTracker> effect;
    std::unique_ptr<host::Texture> input;
    std::unique_ptr<host::Framebuffer> target;
};

}  // namespace testfiles
