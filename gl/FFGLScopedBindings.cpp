/*
 * Each guard binds in its constructor and, in EndScope, binds 0 once, checked by its flag; the
 * destructor calls EndScope, so ending early leaves the destructor nothing to do.
 */
#include "gl/FFGLScopedBindings.h"

namespace ffglex {

ScopedBufferBinding::ScopedBufferBinding(GLenum target, GLuint buffer) : target(target), bound(true)
{
    glBindBuffer(target, buffer);
}

ScopedBufferBinding::~ScopedBufferBinding()
{
    EndScope();
}

void ScopedBufferBinding::EndScope()
{
    if (!bound)
        return;
    // The target saved at construction, so the unbind hits the same binding point.
    glBindBuffer(target, 0);
    bound = false;
}

ScopedVBOBinding::ScopedVBOBinding(GLuint buffer) : ScopedBufferBinding(GL_ARRAY_BUFFER, buffer) {}

ScopedTextureBinding::ScopedTextureBinding(GLenum target, GLuint texture) : target(target), bound(true)
{
    glBindTexture(target, texture);
}

ScopedTextureBinding::~ScopedTextureBinding()
{
    EndScope();
}

void ScopedTextureBinding::EndScope()
{
    if (!bound)
        return;
    glBindTexture(target, 0);
    bound = false;
}

Scoped2DTextureBinding::Scoped2DTextureBinding(GLuint texture) : ScopedTextureBinding(GL_TEXTURE_2D, texture) {}

ScopedTextureUnitBinding::ScopedTextureUnitBinding(std::uint32_t unit) : active(true)
{
    // The unit enums are consecutive: unit 2 selects GL_TEXTURE2.
    glActiveTexture(GL_TEXTURE0 + unit);
}

ScopedTextureUnitBinding::~ScopedTextureUnitBinding()
{
    EndScope();
}

void ScopedTextureUnitBinding::EndScope()
{
    if (!active)
        return;
    // Ends on unit 0, not on the unit active before, so an inner texture guard must end first,
    // while its unit is still active.
    glActiveTexture(GL_TEXTURE0);
    active = false;
}

ScopedProgramBinding::ScopedProgramBinding(GLuint program) : active(true)
{
    glUseProgram(program);
}

ScopedProgramBinding::~ScopedProgramBinding()
{
    EndScope();
}

void ScopedProgramBinding::EndScope()
{
    if (!active)
        return;
    // Leaves no program current, whatever was current before.
    glUseProgram(0);
    active = false;
}

ScopedVAOBinding::ScopedVAOBinding(GLuint array) : active(true)
{
    glBindVertexArray(array);
}

ScopedVAOBinding::~ScopedVAOBinding()
{
    EndScope();
}

void ScopedVAOBinding::EndScope()
{
    if (!active)
        return;
    glBindVertexArray(0);
    active = false;
}

}  // namespace ffglex
