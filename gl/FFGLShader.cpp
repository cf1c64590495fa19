/*
 * Compiles a vertex shader and, when its source is given, a fragment shader, links them into one
 * program, and on any failure deletes everything made so far through Release. Compile and link
 * logs go to DebugLogConcat. The uniform setters look each location up by name on every call and
 * write to whichever program is current, so the caller binds this one first.
 */
#include "gl/FFGLShader.h"

#include <vector>

#include "gl/DebugLog.h"

namespace ffglex {
namespace {

// Link logs longer than 1023 characters are cut to that length.
constexpr GLsizei kLinkLogSize = 1024;

bool IsEmpty(const char* source)
{
    return source == nullptr || source[0] == '\0';
}

}  // namespace

bool ShaderProgram::Compile(const char* vertexSource, const char* fragmentSource)
{
    if (IsEmpty(vertexSource))
        return false;
    // A missing fragment source is accepted only when transform feedback varyings are listed.
    if (IsEmpty(fragmentSource) && transformFeedbackVaryings.empty())
        return false;

    bool ready = CompileVertexShader(vertexSource);
    if (ready && !IsEmpty(fragmentSource))
        ready = CompileFragmentShader(fragmentSource);
    if (ready)
        ready = Link();
    // Release deletes only nonzero names, so it cleans up after whichever step failed.
    if (!ready)
        Release();
    return ready;
}

bool ShaderProgram::CompileVertexShader(const char* source)
{
    return CompileStage(GL_VERTEX_SHADER, vertexShader, source, "Vertex Shader error: ");
}

bool ShaderProgram::CompileFragmentShader(const char* source)
{
    return CompileStage(GL_FRAGMENT_SHADER, fragmentShader, source, "Fragment Shader error: ");
}

bool ShaderProgram::CompileStage(GLenum type, GLuint& shader, const char* source, const char* errorPrefix)
{
    shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);

    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;

    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // One byte past the limit, so the log always ends in a zero byte; a
    // negative length from a broken driver reads as an empty log.
    const GLsizei limit = length > 0 ? length : 0;
    // For a length of 57 the vector holds 58 zeros, and at most 57 bytes are written into it.
    std::vector<GLchar> log(static_cast<std::size_t>(limit) + 1, '\0');
    glGetShaderInfoLog(shader, limit, nullptr, log.data());
    // The failed shader keeps its name in the member, for Release to delete.
    DebugLogConcat(errorPrefix, log.data());
    return false;
}

bool ShaderProgram::Link()
{
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    if (geometryShader != 0)
        glAttachShader(program, geometryShader);
    if (fragmentShader != 0)
        glAttachShader(program, fragmentShader);

    if (!transformFeedbackVaryings.empty()) {
        std::vector<const GLchar*> names;
        names.reserve(transformFeedbackVaryings.size());
        for (const std::string& name : transformFeedbackVaryings)
            names.push_back(name.c_str());
        // The names point into the member strings, which outlive the call; varyings set here take
        // effect at the glLinkProgram below.
        glTransformFeedbackVaryings(program, static_cast<GLsizei>(names.size()), names.data(),
                                    GL_INTERLEAVED_ATTRIBS);
    }

    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;

    GLchar log[kLinkLogSize];
    GLsizei length = 0;
    glGetProgramInfoLog(program, kLinkLogSize - 1, &length, log);
    // The driver's length is trusted no further than the buffer.
    if (length < 0 || length > kLinkLogSize - 1)
        length = length < 0 ? 0 : kLinkLogSize - 1;
    // A 40-character log gives length 40, and log[40] becomes its terminator.
    log[length] = '\0';
    DebugLogConcat("Fragment Shader error: ", log);
    return false;
}

void ShaderProgram::Release()
{
    if (vertexShader != 0) {
        glDeleteShader(vertexShader);
        vertexShader = 0;
    }
    if (fragmentShader != 0) {
        glDeleteShader(fragmentShader);
        fragmentShader = 0;
    }
    if (geometryShader != 0) {
        glDeleteShader(geometryShader);
        geometryShader = 0;
    }
    if (program != 0) {
        glDeleteProgram(program);
        program = 0;
    }
}

// -1 when the linked program has no active uniform of that name; glUniform calls ignore location
// -1.
GLint ShaderProgram::GetUniformLocation(const char* name) const
{
    return glGetUniformLocation(program, name);
}

void ShaderProgram::SetUniformInt(const char* name, GLint value) const
{
    glUniform1i(GetUniformLocation(name), value);
}

void ShaderProgram::SetUniformVec2(const char* name, float x, float y) const
{
    glUniform2f(GetUniformLocation(name), x, y);
}

}  // namespace ffglex
