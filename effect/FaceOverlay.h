// The numbers behind a face overlay: the textured quad over a face's
// smoothed rectangle with its brief jitter, which texture a frame draws on
// the faces, and the tint of the logo mask.
//
// Guarantees: pure single-precision functions of their arguments; the
// jitter depends only on the face's centre and the effect clock, so the same
// faces and clock always give the same quad. The quad's picture stands
// upright: (u, v) = (0, 0) is its bottom-left corner.
// Left to the caller: uploading the quad and binding the texture (the GL
// side is ZevFaceTracker::DrawFaceOverlay).
#pragma once

#include <array>
#include <cstdint>

#include "effect/ColorHelpers.h"
#include "effect/OverlayState.h"
#include "effect/TrackedFace.h"

// Six vertices of (x, y, u, v): two counter-clockwise triangles, 96 bytes.
using QuadVertices = std::array<float, 24>;

// The quad with left/right x and bottom/top y edges, texture upright.
QuadVertices QuadFromEdges(float left, float right, float bottom, float top);

// The jitter of an overlay at one moment: while `on`, the quad's centre moves
// by (dx, dy), each in [-0.015, 0.015).
struct OverlayJitter {
    bool on = false;
    float dx = 0.0f;
    float dy = 0.0f;
};

// Now and then, for the first 8 % of a slot of 0.7 to 2 seconds of effect
// time, the overlay jumps; when and how far follows from the face's centre.
OverlayJitter OverlayJitterAt(const TrackedFace& face, float timeSeconds);

// The quad over the face's rectangle scaled about its centre by
// overlayScale x 2.8 + 0.2; it jitters only while showNetwork >= 0.5.
QuadVertices OverlayQuad(const TrackedFace& face, float overlayScale, float showNetwork, float timeSeconds);

// What the faces are covered with in a frame.
struct OverlayChoice {
    std::uint32_t texture = 0;  // 0: no overlay this frame
    bool tinted = false;        // the logo mask, coloured by the tint
};

// A loaded picture or GIF frame wins over the built-in choice of
// "Default Asset" (0 the tinted logo, 1 the gas mask, anything else none).
OverlayChoice ChooseOverlay(const OverlayState& overlay, float defaultAsset, std::uint32_t logoTexture,
                            std::uint32_t gasMaskTexture);

struct TintColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;  // 0: the overlay keeps its own colours
};

// The pink turned by hueShift, opaque, when tinted; all zero otherwise.
TintColor OverlayTint(bool tinted, float hueShift);
