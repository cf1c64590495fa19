// Client-memory pixel transfers that the host's pixel-store state can't bend.
//
// A host may leave a row length, skips, an alignment of 8 or a pixel buffer
// bound; any of them would make a read-back write past the effect's buffer, or
// an upload read past its table. For the life of a guard the transfers of its
// direction are tightly packed rows of client memory (alignment 4, no row
// length, no skips, no pixel buffer); when it ends, the host's values are put
// back exactly, so the host sees its pixel-store state untouched.
#pragma once

#include "gl/GLHeaders.h"

class ScopedTightPixelTransfer {
public:
    enum class Direction { Pack, Unpack };

    explicit ScopedTightPixelTransfer(Direction direction);
    ~ScopedTightPixelTransfer();
    ScopedTightPixelTransfer(const ScopedTightPixelTransfer&) = delete;
    ScopedTightPixelTransfer& operator=(const ScopedTightPixelTransfer&) = delete;

private:
    struct Names {
        GLenum alignment;
        GLenum rowLength;
        GLenum skipPixels;
        GLenum skipRows;
        GLenum bufferTarget;
        GLenum bufferBinding;
    };
    static const Names& NamesFor(Direction direction);

    const Names& names;
    GLint alignment = 4;
    GLint rowLength = 0;
    GLint skipPixels = 0;
    GLint skipRows = 0;
    GLint buffer = 0;
};
