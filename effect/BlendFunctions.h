// The blend functions of what is drawn on top of the effect pass.
//
// Colour keeps the factors the layers have always been drawn with. Alpha
// always composes by the "over" rule, a_src + a_dst x (1 - a_src): blended by
// the colour factors it would come out as a_src^2 + a_dst x (1 - a_src), so
// an opaque input would turn see-through under every half-transparent pixel
// drawn, and a host that stacks its layers by alpha would show the layer
// below through masks, lines and particles. With "over", an opaque input
// stays opaque and what is drawn over a transparent one shows with its own
// alpha.
//
// Each sets the blend function only (not GL_BLEND), with the host's context
// current.
#pragma once

#include "gl/GLHeaders.h"

// Layers laid over the picture by their alpha: overlays, logo-node lines and
// sprites, network lines, smoke.
inline void BlendOver()
{
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Glowing particles add their light to the colour; their alpha covers as any
// layer's does, so they never lower it and show over a transparent input.
inline void BlendAddedLight()
{
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// What a host finds after a frame that drew on top: the one function
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) for colour and alpha alike.
inline void LeaveBlendFunctionForHost()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
