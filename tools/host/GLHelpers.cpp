// Direct state access keeps the host's chores from disturbing the bindings a
// plug-in sets or leaves; only the pixel-transfer state is touched, and that is
// put back.
#include "tools/host/GLHelpers.h"

// Makes glcorearb.h declare the GL functions as prototypes, so this file calls them directly
// instead of through pointer typedefs.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace host {
namespace {

// If the query fails (for example on an unknown enum), value is left untouched and 0 comes back.
GLint IntegerState(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Tightly packed rows from or to client memory for the life of a block.
class ClientPixelTransfer {
public:
    // Saves the alignments and the pixel buffer bindings first, then sets alignment 1 and unbinds
    // both pixel buffers. With a pixel buffer bound, a client pointer would be taken as an offset
    // into that buffer.
    ClientPixelTransfer()
        : unpackAlignment(IntegerState(GL_UNPACK_ALIGNMENT)),
          packAlignment(IntegerState(GL_PACK_ALIGNMENT)),
          unpackBuffer(IntegerState(GL_PIXEL_UNPACK_BUFFER_BINDING)),
          packBuffer(IntegerState(GL_PIXEL_PACK_BUFFER_BINDING))
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    // Puts back exactly what the constructor saved, so a plug-in finds its own pixel-store state
    // unchanged.
    ~ClientPixelTransfer()
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    }
    ClientPixelTransfer(const ClientPixelTransfer&) = delete;
    ClientPixelTransfer& operator=(const ClientPixelTransfer&) = delete;

private:
    GLint unpackAlignment;
    GLint packAlignment;
    GLint unpackBuffer;
    GLint packBuffer;
};

// Widens before multiplying: 70000 x 70000 x 4 is about 19.6e9, which would wrap in 32-bit
// arithmetic but fits a 64-bit size_t.
std::size_t ByteCount(std::uint32_t width, std::uint32_t height)
{
    return std::size_t{width} * height * 4;
}

}  // namespace

Texture::Texture(std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels, bool linear)
    : width(width), height(height)
{
    // glCreateTextures fixes the target without binding it, so GL_TEXTURE_BINDING_2D stays
    // whatever the plug-in left.
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, filter);
    glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, filter);
    glTextureParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Zero-sized storage is a GL error, so such a texture stays incomplete, and ReadPixels returns
    // an empty vector for it.
    if (width == 0 || height == 0)
        return;  // an empty picture has no storage
    // A single immutable level makes the texture complete under GL_LINEAR or GL_NEAREST
    // minification, which use no mipmaps.
    glTextureStorage2D(name, 1, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    if (pixels != nullptr) {
        // Scoped to the upload alone; the destructor restores the state before the constructor
        // returns.
        ClientPixelTransfer transfer;
        glTextureSubImage2D(name, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels);
    }
}

Texture::~Texture()
{
    glDeleteTextures(1, &name);
}

FFGLTextureStruct Texture::Record() const
{
    // The texture's own size fills both size pairs of the record, since the storage is exactly
    // width x height texels.
    return FFGLTextureStruct{width, height, width, height, name};
}

std::vector<std::uint8_t> Texture::ReadPixels() const
{
    std::vector<std::uint8_t> pixels(ByteCount(width, height));
    if (pixels.empty())
        return pixels;
    ClientPixelTransfer transfer;
    // The buffer size passed equals width * height * 4, so the driver writes no further than the
    // vector.
    glGetTextureImage(name, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()), pixels.data());
    return pixels;
}

// colour is declared before name, so it is built first and colour.Name() is valid in the body. Its
// contents are undefined until a clear or a draw.
Framebuffer::Framebuffer(std::uint32_t width, std::uint32_t height) : colour(width, height, nullptr, false)
{
    glCreateFramebuffers(1, &name);
    glNamedFramebufferTexture(name, GL_COLOR_ATTACHMENT0, colour.Name(), 0);
}

Framebuffer::~Framebuffer()
{
    glDeleteFramebuffers(1, &name);
}

bool Framebuffer::IsComplete() const
{
    return glCheckNamedFramebufferStatus(name, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void Framebuffer::Bind() const
{
    // GL_FRAMEBUFFER binds both the draw and the read targets; this is the one helper meant to
    // change bindings.
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glViewport(0, 0, static_cast<GLsizei>(colour.Width()), static_cast<GLsizei>(colour.Height()));
}

void Framebuffer::Clear(float r, float g, float b, float a) const
{
    const GLfloat value[4] = {r, g, b, a};
    // The named clear needs no binding, but it still obeys the current scissor test and colour
    // write mask.
    glClearNamedFramebufferfv(name, GL_COLOR, 0, value);
}

std::vector<std::uint8_t> Framebuffer::ReadPixels() const
{
    return ReadFramebufferPixels(name, colour.Width(), colour.Height());
}

std::vector<std::uint8_t> ReadFramebufferPixels(std::uint32_t framebuffer, std::uint32_t width,
                                                std::uint32_t height)
{
    std::vector<std::uint8_t> pixels(ByteCount(width, height));
    if (pixels.empty())
        return pixels;
    // glReadnPixels reads from the bound read framebuffer, which has no direct-access form, so the
    // previous read binding is saved here and restored below.
    const GLint previous = IntegerState(GL_READ_FRAMEBUFFER_BINDING);
    ClientPixelTransfer transfer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Reads from the origin upward, so row 0 of the result is the bottom row.
    glReadnPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                  static_cast<GLsizei>(pixels.size()), pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixels;
}

std::uint32_t BoundFramebuffer()
{
    // GL_FRAMEBUFFER_BINDING reports the draw framebuffer binding.
    return static_cast<std::uint32_t>(IntegerState(GL_FRAMEBUFFER_BINDING));
}

std::uint32_t BoundTexture2D()
{
    return static_cast<std::uint32_t>(IntegerState(GL_TEXTURE_BINDING_2D));
}

}  // namespace host
