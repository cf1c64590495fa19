// The arithmetic of the frame road, kept apart from its OpenGL calls: the
// fixed clock step, the "Frame Hold" gate, the values of the effect pass's
// uniforms, the width of the lines and the advance of an animated GIF.
//
// Guarantees: pure functions of their arguments (the gate and the GIF advance
// change only the counter or record they are given), single precision as the
// frame uses it, every float-to-integer conversion through TruncToInt. No
// value of a parameter, NaN and infinities included, makes them misbehave.
// Left to the caller: issuing the GL calls with these values.
#pragma once

#include <array>
#include <cstdint>

#include "effect/OverlayState.h"
#include "effect/TrackedFace.h"
#include "ffgl/FFGL.h"

class ZevFaceTracker;

// The effect clock's step: 1/60 second, whatever the host's time says.
constexpr float kFrameStepSeconds = 0.016666668f;
// The same step in milliseconds, as the GIF clock counts it (1/60 x 1000 in
// single precision, not 16.666666).
constexpr float kFrameStepMs = 16.666668f;
// A GIF frame whose delay is 0 or negative shows this long.
constexpr std::int32_t kDefaultGifDelayMs = 100;

// The effect pass is drawn on every n-th frame: n = 1 + trunc(14 x
// frameHold), at least 1.
std::int32_t FrameHoldInterval(float frameHold);

// Counts this frame; true when the effect pass is drawn in it, which also
// starts the count again.
bool FrameHoldDrawsPass(std::int32_t& counter, float frameHold);

// The width of the network and logo-node lines: "Network Thickness" x 5 + 1,
// raised to 1 (NaN gives 1) and capped at widestLine, the widest line the
// context draws (at least 1), so that no value makes glLineWidth fail.
float NetworkLineWidth(float networkThickness, float widestLine);

struct FaceRectUniform {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Every uniform value of one effect pass.
struct EffectPassUniforms {
    std::int32_t inputTexture = 0;  // texture unit
    float maxU = 0.0f;
    float maxV = 0.0f;
    std::int32_t faceEffect = 0;
    float effectIntensity = 0.0f;
    float time = 0.0f;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    float edgeDetect = 0.0f;
    float chromaticAb = 0.0f;
    float pinkIsolation = 0.0f;
    float desaturation = 0.0f;
    float contrastBoost = 0.0f;
    std::int32_t numFaces = 0;
    // With no face effect the rectangles are left as the last pass set them.
    bool writeFaceRects = false;
    std::array<FaceRectUniform, kMaxFaces> faceRects{};  // the first numFaces count
};

// The uniforms for drawing input with the effect's parameters, clock and
// faces. Face rectangles are scaled into the part of the texture that holds
// the picture.
EffectPassUniforms EffectPassUniformsFor(const ZevFaceTracker& effect, const FFGLTextureStruct& input);

// One frame's worth of GIF time: true when the GIF stepped to its next frame
// (at most one step a frame; the rest of the elapsed time carries over).
// Still pictures and one-frame GIFs never move.
bool AdvanceGifFrame(OverlayState& overlay);
