// Two triangles covering clip space, with texture coordinates, for a
// full-screen pass. Release deletes the buffer and then the vertex array.
#pragma once

#include "gl/GLHeaders.h"

namespace ffglex {

class FullscreenQuad {
public:
    FullscreenQuad() = default;
    FullscreenQuad(const FullscreenQuad&) = delete;
    FullscreenQuad& operator=(const FullscreenQuad&) = delete;

    bool Create(bool flip);
    void Draw();
    void Release();

    GLuint GetVao() const { return vao; }
    GLuint GetVbo() const { return vbo; }

private:
    GLuint vao = 0;
    GLuint vbo = 0;
};

// The vertex table (u, v, x, y, z per vertex) that Create uploads.
const float* FullscreenQuadVertices(bool flip);

}  // namespace ffglex
