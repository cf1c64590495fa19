// The road of one frame: clock, pending overlay load, read-back and scan
// image, detection, the effect pass and the blended layers.
//
// On return after a full frame: the host framebuffer bound, the host's
// viewport, no program, vertex array 0, texture unit 0 active with nothing
// bound to GL_TEXTURE_2D and, when the blended layers ran, blending off with
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) and line width 1. A frame that can't
// be read back restores the host's framebuffer binding and viewport and draws
// nothing. OpenGL errors are not queried.
//
// The read-back buffer is shared by every instance of the process, so
// instances must not process frames on different threads at once.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "effect/BlendFunctions.h"
#include "effect/FrameRoad.h"
#include "effect/Numeric.h"
#include "effect/PixelTransfer.h"
#include "effect/ScanImage.h"
#include "effect/ZevFaceTracker.h"
#include "ffgl/HostLog.h"
#include "gl/FFGLScopedBindings.h"

namespace {

constexpr char kReadbackIncompleteLine[] = "ZevFaceTracker: readback FBO incomplete";
// The incomplete read-back is logged on the first four processed frames only.
constexpr int kLastLoggedReadbackFrame = 4;

const FFGLTextureStruct* FirstInput(const ProcessOpenGLStruct* frame)
{
    if (frame == nullptr || frame->numInputTextures < 1 || frame->inputTextures == nullptr)
        return nullptr;
    return frame->inputTextures[0];
}

// The host's picture size, taken as signed values.
std::int32_t InputWidth(const FFGLTextureStruct& input)
{
    return static_cast<std::int32_t>(input.Width);
}

std::int32_t InputHeight(const FFGLTextureStruct& input)
{
    return static_cast<std::int32_t>(input.Height);
}

std::size_t RgbaBytes(std::int32_t width, std::int32_t height)
{
    return static_cast<std::size_t>(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u);
}

// Every instance reads back into this one buffer; it keeps its storage from
// frame to frame.
std::vector<std::uint8_t>& ReadbackPixels()
{
    static std::vector<std::uint8_t> pixels;
    return pixels;
}

struct HostTarget {
    GLint framebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
};

HostTarget SaveHostTarget()
{
    HostTarget target;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target.framebuffer);
    glGetIntegerv(GL_VIEWPORT, target.viewport);
    return target;
}

void RestoreHostTarget(const HostTarget& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target.framebuffer));
    glViewport(target.viewport[0], target.viewport[1], target.viewport[2], target.viewport[3]);
}

void SetFloatUniform(GLuint program, const char* name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

void SetFaceRectUniforms(GLuint program, const EffectPassUniforms& values)
{
    for (std::int32_t i = 0; i < values.numFaces; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "FaceRects[%d]", i);
        const GLint location = glGetUniformLocation(program, name);
        if (location < 0)
            continue;
        const FaceRectUniform& rect = values.faceRects[static_cast<std::size_t>(i)];
        glUniform4f(location, rect.x, rect.y, rect.width, rect.height);
    }
}

// The program must be in use.
void SetEffectPassUniforms(const ffglex::ShaderProgram& program, const EffectPassUniforms& values)
{
    const GLuint id = program.GetProgramId();
    program.SetUniformInt("InputTexture", values.inputTexture);
    program.SetUniformVec2("MaxUV", values.maxU, values.maxV);
    glUniform1i(glGetUniformLocation(id, "FaceEffect"), values.faceEffect);
    SetFloatUniform(id, "EffectIntensity", values.effectIntensity);
    SetFloatUniform(id, "Time", values.time);
    glUniform2f(glGetUniformLocation(id, "TexelSize"), values.texelWidth, values.texelHeight);
    SetFloatUniform(id, "EdgeDetect", values.edgeDetect);
    SetFloatUniform(id, "ChromaticAb", values.chromaticAb);
    SetFloatUniform(id, "PinkIsolation", values.pinkIsolation);
    SetFloatUniform(id, "Desaturation", values.desaturation);
    SetFloatUniform(id, "ContrastBoost", values.contrastBoost);
    glUniform1i(glGetUniformLocation(id, "NumFaces"), values.numFaces);
    if (values.writeFaceRects)
        SetFaceRectUniforms(id, values);
}

}  // namespace

FFResult ZevFaceTracker::ProcessOpenGL(const ProcessOpenGLStruct* frame)
{
    const FFGLTextureStruct* input = FirstInput(frame);
    if (input == nullptr)
        return FF_FAIL;

    if (framesProcessed < INT32_MAX)  // only the first few frames are told apart
        framesProcessed += 1;
    timeSeconds += kFrameStepSeconds;

    // Files are decoded here because a load needs the GL context.
    if (overlay.needsLoad)
        LoadOverlayImage(overlay.path.c_str());

    const ScanDimensions scan = ScanSize(InputWidth(*input), InputHeight(*input), scanResolution);
    scanWidth = scan.width;
    scanHeight = scan.height;
    scanPixels.resize(RgbaBytes(scanWidth, scanHeight));

    if (!ReadBackInput(*input))
        return FF_SUCCESS;
    DownscaleNearest(ReadbackPixels().data(), InputWidth(*input), InputHeight(*input), scanPixels.data(), scanWidth,
                     scanHeight, scanColumns);

    glBindFramebuffer(GL_FRAMEBUFFER, frame->HostFBO);
    DetectFaces(scanPixels.data(), scanWidth, scanHeight);  // whatever "Frame Hold" says

    if (FrameHoldDrawsPass(frameHoldCounter, frameHold))
        DrawEffectPass(*input);

    if (!faces.empty() || OptionIndex(particleType) > 0)
        DrawBlendedLayers();
    return FF_SUCCESS;
}

// Reads the input into the shared buffer through the read-back framebuffer.
// False, with the host's framebuffer and viewport back in force, when there is
// nothing to read: an incomplete attachment or a picture without pixels.
bool ZevFaceTracker::ReadBackInput(const FFGLTextureStruct& input)
{
    const std::int32_t width = InputWidth(input);
    const std::int32_t height = InputHeight(input);

    const HostTarget host = SaveHostTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, readbackFbo);
    // The texture stays attached after the frame; the next one replaces it.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.Handle, 0);

    const bool readable =
        width >= 1 && height >= 1 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!readable) {
        RestoreHostTarget(host);
        if (framesProcessed <= kLastLoggedReadbackFrame)
            HostLog(kReadbackIncompleteLine);
        return false;
    }

    std::vector<std::uint8_t>& pixels = ReadbackPixels();
    pixels.resize(RgbaBytes(width, height));
    {
        const ScopedTightPixelTransfer tight(ScopedTightPixelTransfer::Direction::Pack);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    RestoreHostTarget(host);
    return true;
}

void ZevFaceTracker::DrawEffectPass(const FFGLTextureStruct& input)
{
    const EffectPassUniforms values = EffectPassUniformsFor(*this, input);
    // Ended in reverse: the texture is unbound on unit 0, unit 0 is made
    // active, then the program is put away.
    const ffglex::ScopedProgramBinding program(effectProgram.GetProgramId());
    const ffglex::ScopedTextureUnitBinding unit(0);
    const ffglex::Scoped2DTextureBinding texture(input.Handle);
    SetEffectPassUniforms(effectProgram, values);
    screenQuad.Draw();
}

void ZevFaceTracker::DrawBlendedLayers()
{
    glEnable(GL_BLEND);
    BlendOver();

    AdvanceGifFrame(overlay);

    // In this order; each step checks its own condition, binds its program
    // and vertex array and leaves both at 0 (BlendedDrawing.cpp).
    DrawLogoNodeStep();
    DrawFaceOverlayStep();
    DrawNetworkStep();
    DrawParticleStep();

    glLineWidth(1.0f);
    LeaveBlendFunctionForHost();
    glDisable(GL_BLEND);
}
