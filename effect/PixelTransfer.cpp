/*
 * Reads the host's pixel-store values and buffer binding for one direction when constructed,
 * forces tight client-memory transfers, and writes the saved values back in the destructor. The
 * two directions differ only in the six enum names that NamesFor picks.
 */
#include "effect/PixelTransfer.h"

namespace {

GLint IntegerState(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace

const ScopedTightPixelTransfer::Names& ScopedTightPixelTransfer::NamesFor(Direction direction)
{
    static const Names pack = {GL_PACK_ALIGNMENT,   GL_PACK_ROW_LENGTH,    GL_PACK_SKIP_PIXELS,
                               GL_PACK_SKIP_ROWS,   GL_PIXEL_PACK_BUFFER,  GL_PIXEL_PACK_BUFFER_BINDING};
    static const Names unpack = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH,   GL_UNPACK_SKIP_PIXELS,
                                 GL_UNPACK_SKIP_ROWS, GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_UNPACK_BUFFER_BINDING};
    return direction == Direction::Pack ? pack : unpack;
}

// The members are initialised in declaration order, and names is declared first, so every
// IntegerState call below reads an enum name that is already set.
ScopedTightPixelTransfer::ScopedTightPixelTransfer(Direction direction)
    : names(NamesFor(direction)),
      alignment(IntegerState(names.alignment)),
      rowLength(IntegerState(names.rowLength)),
      skipPixels(IntegerState(names.skipPixels)),
      skipRows(IntegerState(names.skipRows)),
      buffer(IntegerState(names.bufferBinding))
{
    glPixelStorei(names.alignment, 4);
    glPixelStorei(names.rowLength, 0);
    glPixelStorei(names.skipPixels, 0);
    glPixelStorei(names.skipRows, 0);
    glBindBuffer(names.bufferTarget, 0);
}

ScopedTightPixelTransfer::~ScopedTightPixelTransfer()
{
    glPixelStorei(names.alignment, alignment);
    glPixelStorei(names.rowLength, rowLength);
    glPixelStorei(names.skipPixels, skipPixels);
    glPixelStorei(names.skipRows, skipRows);
    // The binding was saved as a GLint; the cast turns it back into the buffer name the host had
    // bound.
    glBindBuffer(names.bufferTarget, static_cast<GLuint>(buffer));
}
