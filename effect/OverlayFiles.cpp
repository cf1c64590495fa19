// The release of the user's overlay textures (their load is in
// OverlayLoading.cpp).
//
// It needs the GL context that made the textures, deletes each texture
// exactly once and keeps the path and the pending flag, so a chosen file is
// loaded again when a GL context returns.
#include <algorithm>

#include "effect/ZevFaceTracker.h"

void ZevFaceTracker::ReleaseOverlay()
{
    for (GLuint name : overlay.frameTextures)
        if (name != 0)
            glDeleteTextures(1, &name);

    const bool textureIsAFrame = std::find(overlay.frameTextures.begin(), overlay.frameTextures.end(),
                                           overlay.texture) != overlay.frameTextures.end();
    if (overlay.texture != 0 && !textureIsAFrame) {
        GLuint name = overlay.texture;
        glDeleteTextures(1, &name);
    }

    overlay.texture = 0;
    overlay.frameTextures.clear();
    overlay.frameDelaysMs.clear();
    overlay.frameCount = 0;
    overlay.currentFrame = 0;
    overlay.frameElapsedMs = 0.0f;
    overlay.width = 0;
    overlay.height = 0;
}
