// Creating the effect's picture textures: 2D, sampled linearly, clamped to
// their edges, one level holding the given pixels.
//
// The pixels are read as tightly packed rows of client memory whatever the
// host's pixel-store state is, and that state is as the host left it once the
// call returns. The new texture is left bound to GL_TEXTURE_2D unless the
// caller asks for it to be unbound; one that uploads several textures in a row
// may leave the final unbind to itself. OpenGL errors are not queried.
#pragma once

#include "gl/GLHeaders.h"

enum class AfterUpload { LeaveBound, Unbind };

struct TexturePixels {
    GLint internalFormat;
    GLsizei width;
    GLsizei height;
    GLenum format;  // of the bytes at data, always GL_UNSIGNED_BYTE
    const void* data;
};

GLuint CreatePictureTexture(const TexturePixels& pixels, AfterUpload after);
