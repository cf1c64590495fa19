/*
 * Uploads six vertices, two triangles over clip space, into one buffer and records their layout in
 * one vertex array: attribute 0 reads x, y, z and attribute 1 reads u, v. Draw returns quietly
 * unless Create succeeded; Release sets both names back to 0.
 */
#include "gl/FFGLFullscreenQuad.h"

#include <cstdint>

#include "gl/FFGLScopedBindings.h"

namespace ffglex {
namespace {

constexpr GLsizei kVertexCount = 6;
constexpr GLsizei kVertexStride = 5 * sizeof(float);  // u, v, x, y, z
constexpr GLsizeiptr kTableBytes = kVertexCount * kVertexStride;

// u, v, x, y, z; v is 1 along the top edge, OpenGL's texture origin.
const float kVertices[kVertexCount * 5] = {
    0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 0.0f,
    0.0f, 0.0f, -1.0f, -1.0f, 0.0f,
    0.0f, 0.0f, -1.0f, -1.0f, 0.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 0.0f,
    1.0f, 0.0f, 1.0f, -1.0f, 0.0f,
};

// The same corners with v upside down: 0 along the top edge.
const float kFlippedVertices[kVertexCount * 5] = {
    0.0f, 0.0f, -1.0f, 1.0f, 0.0f,
    1.0f, 0.0f, 1.0f, 1.0f, 0.0f,
    0.0f, 1.0f, -1.0f, -1.0f, 0.0f,
    0.0f, 1.0f, -1.0f, -1.0f, 0.0f,
    1.0f, 0.0f, 1.0f, 1.0f, 0.0f,
    1.0f, 1.0f, 1.0f, -1.0f, 0.0f,
};

// 6 vertices × 5 floats × 4 bytes = 120, the kTableBytes that glBufferData copies from either
// table.
static_assert(sizeof kVertices == 120 && sizeof kFlippedVertices == 120, "the quad buffer is 120 bytes");

// With an array buffer bound, glVertexAttribPointer reads its last argument as a byte offset into
// that buffer.
const void* ByteOffset(std::uintptr_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

}  // namespace

const float* FullscreenQuadVertices(bool flip)
{
    return flip ? kFlippedVertices : kVertices;
}

bool FullscreenQuad::Create(bool flip)
{
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    // Neither name is kept on failure; OpenGL ignores the deletion of a 0 name.
    if (vao == 0 || vbo == 0) {
        glDeleteBuffers(1, &vbo);
        vbo = 0;
        glDeleteVertexArrays(1, &vao);
        vao = 0;
        return false;
    }

    ScopedVAOBinding vaoBinding(vao);
    ScopedVBOBinding vboBinding(vbo);
    glBufferData(GL_ARRAY_BUFFER, kTableBytes, FullscreenQuadVertices(flip), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Position starts 8 bytes into each 20-byte vertex, after u and v.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, ByteOffset(2 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kVertexStride, ByteOffset(0));
    // The array-buffer binding is not vertex-array state, so unbinding it first leaves the
    // recorded attributes intact.
    vboBinding.EndScope();
    vaoBinding.EndScope();
    return true;
}

void FullscreenQuad::Draw()
{
    if (vao == 0 || vbo == 0)
        return;
    ScopedVAOBinding vaoBinding(vao);
    glDrawArrays(GL_TRIANGLES, 0, kVertexCount);
}

void FullscreenQuad::Release()
{
    glDeleteBuffers(1, &vbo);
    vbo = 0;
    glDeleteVertexArrays(1, &vao);
    vao = 0;
}

}  // namespace ffglex
