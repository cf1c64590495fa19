/*
 * Generates and binds a new texture, sets its filtering and wrapping, then uploads one level while
 * a ScopedTightPixelTransfer guard is alive.
 */
#include "effect/TextureUpload.h"

#include "effect/PixelTransfer.h"

GLuint CreatePictureTexture(const TexturePixels& pixels, AfterUpload after)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The guard is created before glTexImage2D and lasts until the return, after the optional
    // unbind, at which point the host's unpack state is restored.
    const ScopedTightPixelTransfer tight(ScopedTightPixelTransfer::Direction::Unpack);
    glTexImage2D(GL_TEXTURE_2D, 0, pixels.internalFormat, pixels.width, pixels.height, 0, pixels.format,
                 GL_UNSIGNED_BYTE, pixels.data);
    if (after == AfterUpload::Unbind)
        glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}
