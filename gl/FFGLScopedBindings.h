// Scope guards that hold one OpenGL binding for the life of a block.
//
// At its end a guard binds 0 (the texture-unit guard selects unit 0); it never
// restores what was bound before it began, and it ends at most once. A texture
// guard acts on whatever unit is active when it begins and when it ends, so
// callers nest program, then texture unit, then texture.
#pragma once

#include <cstdint>

#include "gl/GLHeaders.h"

namespace ffglex {

class ScopedBufferBinding {
public:
    ScopedBufferBinding(GLenum target, GLuint buffer);
    virtual ~ScopedBufferBinding();
    void EndScope();

    ScopedBufferBinding(const ScopedBufferBinding&) = delete;
    ScopedBufferBinding& operator=(const ScopedBufferBinding&) = delete;

private:
    GLenum target;
    bool bound;
};

class ScopedVBOBinding : public ScopedBufferBinding {
public:
    explicit ScopedVBOBinding(GLuint buffer);
};

class ScopedTextureBinding {
public:
    ScopedTextureBinding(GLenum target, GLuint texture);
    virtual ~ScopedTextureBinding();
    void EndScope();

    ScopedTextureBinding(const ScopedTextureBinding&) = delete;
    ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
    GLenum target;
    bool bound;
};

class Scoped2DTextureBinding : public ScopedTextureBinding {
public:
    explicit Scoped2DTextureBinding(GLuint texture);
};

class ScopedTextureUnitBinding {
public:
    explicit ScopedTextureUnitBinding(std::uint32_t unit);
    ~ScopedTextureUnitBinding();
    void EndScope();

    ScopedTextureUnitBinding(const ScopedTextureUnitBinding&) = delete;
    ScopedTextureUnitBinding& operator=(const ScopedTextureUnitBinding&) = delete;

private:
    bool active;
};

class ScopedProgramBinding {
public:
    explicit ScopedProgramBinding(GLuint program);
    ~ScopedProgramBinding();
    void EndScope();

    ScopedProgramBinding(const ScopedProgramBinding&) = delete;
    ScopedProgramBinding& operator=(const ScopedProgramBinding&) = delete;

private:
    bool active;
};

class ScopedVAOBinding {
public:
    explicit ScopedVAOBinding(GLuint array);
    ~ScopedVAOBinding();
    void EndScope();

    ScopedVAOBinding(const ScopedVAOBinding&) = delete;
    ScopedVAOBinding& operator=(const ScopedVAOBinding&) = delete;

private:
    bool active;
};

}  // namespace ffglex
