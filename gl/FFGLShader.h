// A vertex + fragment shader program with uniform setters by name.
//
// The object owns its shaders and program from a successful Compile until
// Release; its destructor deletes no GL object, so the owner calls Release
// while the context is still current. Compile and link errors go to the debug
// output only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gl/GLHeaders.h"

namespace ffglex {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool Compile(const char* vertexSource, const char* fragmentSource);
    bool CompileVertexShader(const char* source);
    bool CompileFragmentShader(const char* source);
    bool Link();
    void Release();

    GLint GetUniformLocation(const char* name) const;
    GLuint GetProgramId() const { return program; }
    void SetUniformInt(const char* name, GLint value) const;
    void SetUniformVec2(const char* name, float x, float y) const;

    GLuint GetVertexShaderId() const { return vertexShader; }
    GLuint GetFragmentShaderId() const { return fragmentShader; }

private:
    bool CompileStage(GLenum type, GLuint& shader, const char* source, const char* errorPrefix);

    GLuint vertexShader = 0;
    GLuint geometryShader = 0;
    GLuint fragmentShader = 0;
    GLuint program = 0;
    std::vector<std::string> transformFeedbackVaryings;
};

}  // namespace ffglex
