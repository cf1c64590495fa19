// The effect's GL objects: all made in InitGL, all freed in DeInitGL.
//
// InitGL leaves the vertex array, GL_ARRAY_BUFFER and 2D texture bindings at
// 0 and restores nothing the host had bound. DeInitGL tolerates names that are
// already 0, so it runs harmlessly on a half-made instance and twice in a row.
#include <cmath>
#include <cstddef>

#include "effect/Shaders.h"
#include "effect/ZevFaceTracker.h"

namespace {

// The line buffer holds 256 vertices of (x, y); draws replace its start.
constexpr GLsizeiptr kLineBufferBytes = 2048;
constexpr GLsizei kLineVertexStride = 2 * sizeof(float);
// The quad buffer holds exactly one quad: 6 vertices of (x, y, u, v).
constexpr GLsizeiptr kQuadBufferBytes = 96;
constexpr GLsizei kQuadVertexStride = 4 * sizeof(float);
constexpr std::size_t kQuadTexCoordOffset = 2 * sizeof(float);

const void* ByteOffset(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

// A vertex array over a new dynamic buffer of `bytes`, without data. The
// attribute layout is set by `layout` while both are bound; both bindings are
// 0 afterwards.
template <typename Layout>
void CreateVertexStore(GLuint& array, GLuint& buffer, GLsizeiptr bytes, Layout layout)
{
    glGenVertexArrays(1, &array);
    glGenBuffers(1, &buffer);
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    layout();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DeleteFramebuffer(GLuint& name)
{
    if (name != 0)
        glDeleteFramebuffers(1, &name);
    name = 0;
}

void DeleteBuffer(GLuint& name)
{
    if (name != 0)
        glDeleteBuffers(1, &name);
    name = 0;
}

void DeleteVertexArray(GLuint& name)
{
    if (name != 0)
        glDeleteVertexArrays(1, &name);
    name = 0;
}

void DeleteTexture(GLuint& name)
{
    if (name != 0)
        glDeleteTextures(1, &name);
    name = 0;
}

// A forward-compatible core context refuses any line wider than 1; the
// others take any width and draw at most the top of the aliased range.
float WidestLineWidth()
{
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if ((flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0)
        return 1.0f;
    GLfloat range[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    return range[1] > 1.0f && std::isfinite(range[1]) ? range[1] : 1.0f;
}

}  // namespace

FFResult ZevFaceTracker::InitGL(const FFGLViewportStruct* hostViewport)
{
    const bool madeProgramsAndQuad =
        effectProgram.Compile(shaders::effect_vert_glsl, shaders::effect_frag_glsl) &&
        lineProgram.Compile(shaders::line_vert_glsl, shaders::line_frag_glsl) &&
        overlayProgram.Compile(shaders::overlay_vert_glsl, shaders::overlay_frag_glsl) &&
        screenQuad.Create(false);
    if (!madeProgramsAndQuad) {
        DeInitGL();  // through the virtual slot, as the framework calls it
        return FF_FAIL;
    }

    widestLineWidth = WidestLineWidth();
    glGenFramebuffers(1, &readbackFbo);
    CreateVertexStore(lineVao, lineVbo, kLineBufferBytes, [] {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kLineVertexStride, ByteOffset(0));
    });
    CreateVertexStore(quadVao, quadVbo, kQuadBufferBytes, [] {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kQuadVertexStride, ByteOffset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kQuadVertexStride, ByteOffset(kQuadTexCoordOffset));
    });

    // The textures of a chosen overlay went with the last GL context: the
    // next frame loads the file again. A failure is forgotten too, since the
    // new context may take larger textures.
    if (!overlay.path.empty())
        overlay.needsLoad = true;
    failedOverlayLoad.Forget();

    CreateLogoTexture();
    CreateGasMaskTexture();

    if (!cascadeLoaded)
        LoadCascade();  // it logs its own outcome; the answer stays a success

    if (hostViewport != nullptr)
        viewport = *hostViewport;
    return FF_SUCCESS;
}

FFResult ZevFaceTracker::DeInitGL()
{
    effectProgram.Release();
    lineProgram.Release();
    overlayProgram.Release();
    screenQuad.Release();

    DeleteFramebuffer(readbackFbo);
    DeleteBuffer(lineVbo);
    DeleteVertexArray(lineVao);
    DeleteBuffer(quadVbo);
    DeleteVertexArray(quadVao);
    DeleteTexture(logoTexture);
    DeleteTexture(gasMaskTexture);

    ReleaseOverlay();
    return FF_SUCCESS;
}
