#include "effect/FrameRoad.h"

#include <algorithm>
#include <cstddef>

#include "effect/Numeric.h"
#include "effect/ZevFaceTracker.h"

std::int32_t FrameHoldInterval(float frameHold)
{
    // TruncToInt answers INT32_MIN for NaN and huge values, so the sum never
    // overflows and such values draw on every frame.
    const std::int32_t interval = 1 + TruncToInt(14.0f * frameHold);
    return interval < 1 ? 1 : interval;
}

bool FrameHoldDrawsPass(std::int32_t& counter, float frameHold)
{
    // The counter is reset on reaching the interval, so it never passes it.
    counter += 1;
    if (counter < FrameHoldInterval(frameHold))
        return false;
    counter = 0;
    return true;
}

float NetworkLineWidth(float networkThickness, float widestLine)
{
    const float width = networkThickness * 5.0f + 1.0f;
    // "Unless at least 1", so that NaN lands on 1 as well: GL refuses widths
    // of 0 and below, and a NaN width is undefined.
    if (!(width >= 1.0f))
        return 1.0f;
    return std::min(width, widestLine);
}

EffectPassUniforms EffectPassUniformsFor(const ZevFaceTracker& effect, const FFGLTextureStruct& input)
{
    // The picture's size as signed values for the texel size, as unsigned
    // ones for its share of the texture.
    const auto width = static_cast<std::int32_t>(input.Width);
    const auto height = static_cast<std::int32_t>(input.Height);

    EffectPassUniforms values;
    values.inputTexture = 0;
    values.maxU = static_cast<float>(input.Width) / static_cast<float>(input.HardwareWidth);
    values.maxV = static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight);
    values.faceEffect = OptionIndex(effect.faceEffect);
    values.effectIntensity = effect.effectIntensity;
    values.time = effect.timeSeconds;
    values.texelWidth = 1.0f / static_cast<float>(width);
    values.texelHeight = 1.0f / static_cast<float>(height);
    values.edgeDetect = effect.edgeDetect;
    values.chromaticAb = effect.chromaticAberration;
    values.pinkIsolation = effect.pinkIsolation;
    values.desaturation = effect.desaturation;
    values.contrastBoost = effect.contrast;
    values.numFaces = static_cast<std::int32_t>(std::min<std::size_t>(effect.faces.size(), kMaxFaces));
    values.writeFaceRects = values.numFaces > 0 && values.faceEffect > 0;
    if (values.writeFaceRects) {
        for (std::int32_t i = 0; i < values.numFaces; ++i) {
            const TrackedFace& face = effect.faces[static_cast<std::size_t>(i)];
            FaceRectUniform& rect = values.faceRects[static_cast<std::size_t>(i)];
            rect.x = face.x * values.maxU;
            rect.y = face.y * values.maxV;
            rect.width = face.width * values.maxU;
            rect.height = face.height * values.maxV;
        }
    }
    return values;
}

bool AdvanceGifFrame(OverlayState& overlay)
{
    if (overlay.frameCount <= 1)
        return false;
    const auto current = static_cast<std::size_t>(overlay.currentFrame);
    // A record whose lists fall short of its frame count stays where it is
    // rather than reading past them.
    if (overlay.currentFrame < 0 || current >= overlay.frameDelaysMs.size())
        return false;

    overlay.frameElapsedMs += kFrameStepMs;
    std::int32_t delay = overlay.frameDelaysMs[current];
    if (delay <= 0)
        delay = kDefaultGifDelayMs;
    if (overlay.frameElapsedMs < static_cast<float>(delay))
        return false;

    overlay.frameElapsedMs -= static_cast<float>(delay);
    overlay.currentFrame = (overlay.currentFrame + 1) % overlay.frameCount;
    const auto next = static_cast<std::size_t>(overlay.currentFrame);
    if (next < overlay.frameTextures.size())
        overlay.texture = overlay.frameTextures[next];
    return true;
}
