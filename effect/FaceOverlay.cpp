/*
 * Works out what a frame draws over each tracked face: the quad's corners, a brief jump of that
 * quad, the texture to use and the logo's colour. OverlayQuad centres the quad on the smoothed
 * rectangle and moves it by OverlayJitterAt's offset. ChooseOverlay prefers a loaded picture or
 * GIF frame over the built-in assets, and OverlayTint colours only the logo.
 */
#include "effect/FaceOverlay.h"

#include <cmath>
#include <cstddef>

#include "effect/Numeric.h"

QuadVertices QuadFromEdges(float left, float right, float bottom, float top)
{
    // Both triangles start at the bottom-left corner, and u, v follow x, y, so the texture stands
    // upright.
    return {
        left,  bottom, 0.0f, 0.0f,
        right, bottom, 1.0f, 0.0f,
        right, top,    1.0f, 1.0f,
        left,  bottom, 0.0f, 0.0f,
        right, top,    1.0f, 1.0f,
        left,  top,    0.0f, 1.0f,
    };
}

OverlayJitter OverlayJitterAt(const TrackedFace& face, float timeSeconds)
{
    const float g = face.centerY * 137.0f + face.centerX * 73.0f;
    const float a = g * 127.1f;
    // SineHash lies in [0, 1), so the period falls in [0.7, 2.0) seconds; slot changes once per
    // period, e.g. period 1.0 at t = 2.5 gives slot 623.4.
    const float period = SineHash(a) * 1.3f + 0.7f;
    const float slot = std::floor(timeSeconds / period) * 311.7f;

    OverlayJitter jitter;
    jitter.on = SineHash(slot + a) > 0.6f && std::fmod(timeSeconds, period) / period < 0.08f;
    if (jitter.on) {
        // (hash - 0.5) x 0.03 keeps each offset in [-0.015, 0.015).
        jitter.dx = (SineHash((g + 10.0f) * 127.1f + slot) - 0.5f) * 0.03f;
        jitter.dy = (SineHash((g + 20.0f) * 127.1f + slot) - 0.5f) * 0.03f;
    }
    return jitter;
}

QuadVertices OverlayQuad(const TrackedFace& face, float overlayScale, float showNetwork, float timeSeconds)
{
    float cx = face.width * 0.5f + face.x;
    float cy = face.height * 0.5f + face.y;
    if (showNetwork >= 0.5f) {
        const OverlayJitter jitter = OverlayJitterAt(face, timeSeconds);
        cx += jitter.dx;
        cy += jitter.dy;
    }
    // An overlayScale of 0.5 gives k = 1.6, so a face 0.2 wide gets a quad 0.32 wide.
    const float k = overlayScale * 2.8f + 0.2f;
    const float hw = face.width * k * 0.5f;
    const float hh = face.height * k * 0.5f;
    return QuadFromEdges(cx - hw, hw + cx, cy - hh, hh + cy);
}

namespace {

// The GIF frame on show; a record whose lists fall short of its frame count
// shows its texture field instead of reading past them.
std::uint32_t LoadedOverlayTexture(const OverlayState& overlay)
{
    if (overlay.frameCount > 1 && overlay.currentFrame >= 0 &&
        static_cast<std::size_t>(overlay.currentFrame) < overlay.frameTextures.size())
        return overlay.frameTextures[static_cast<std::size_t>(overlay.currentFrame)];
    return overlay.texture;
}

}  // namespace

OverlayChoice ChooseOverlay(const OverlayState& overlay, float defaultAsset, std::uint32_t logoTexture,
                            std::uint32_t gasMaskTexture)
{
    OverlayChoice choice;
    choice.texture = LoadedOverlayTexture(overlay);
    if (choice.texture != 0)
        return choice;
    // This runs only when no loaded picture or frame gives a texture; any other index leaves the
    // texture at 0, which means nothing is drawn.
    switch (OptionIndex(defaultAsset)) {
    case 0:
        choice.texture = logoTexture;
        choice.tinted = true;
        break;
    case 1:
        choice.texture = gasMaskTexture;
        break;
    default:
        break;
    }
    return choice;
}

TintColor OverlayTint(bool tinted, float hueShift)
{
    if (!tinted)
        return TintColor{};
    const RgbColor pink = HueShifted(kLogoPink, hueShift);
    return TintColor{pink.r, pink.g, pink.b, 1.0f};
}
