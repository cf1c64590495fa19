// The ffglex classes under a real OpenGL context: shader programs and their
// error lines, the scope guards, and the full-screen quad, each checked
// through the GL state it leaves and the pixels it draws.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl/FFGLFullscreenQuad.h"
#include "gl/FFGLScopedBindings.h"
#include "gl/FFGLShader.h"
#include "platform/Platform.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"

namespace {

// Passes position at location 0 and texture coordinate at location 1, the layout the quad tests
// read from the vertex array.
const char* const kVertexSource = R"(#version 410 core
layout(location = 0) in vec4 Position;
layout(location = 1) in vec2 TexCoord;
out vec2 uv;
void main()
{
    gl_Position = Position;
    uv = TexCoord;
}
)";

// Samples the input at uv + Offset, so with a zero offset each texel is copied unchanged. The test
// on Mode keeps that uniform in use, so it stays active and has a location for the setter test.
const char* const kFragmentSource = R"(#version 410 core
uniform sampler2D InputTexture;
uniform vec2 Offset;
uniform int Mode;
in vec2 uv;
out vec4 colour;
void main()
{
    colour = texture(InputTexture, uv + Offset);
    if (Mode == 42)
        colour = vec4(1.0);
}
)";

// Invalid in either stage, so it fails whichever stage compiles it.
const char* const kBrokenSource = "#version 410 core\nvoid main() { this is not glsl }\n";
// Compiles on its own, but a program needs a main in every stage it links.
const char* const kFragmentWithoutMain = "#version 410 core\nout vec4 colour;\nvoid helper() { colour = vec4(1.0); }\n";

class FfglexGL : public ::testing::Test {
protected:
    // Each test gets a 4.1 context with its GL entry points loaded before any GL call.
    void SetUp() override
    {
        ASSERT_TRUE(context.Create(4, 1)) << context.Error();
        ASSERT_TRUE(platform::InitGLLoader());
    }
    void TearDown() override
    {
        // gtest builds the message only when the check fails, so front() is read only from a
        // non-empty list of debug errors.
        EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front();
    }

    // Reads one integer piece of GL state; the 0 start is the answer if the query writes nothing.
    static GLint Integer(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    host::HeadlessGLContext context;
};

// Counts matches that don't overlap, resuming after each one: "aaaa" holds "aa" twice.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A text shorter than the prefix compares unequal and answers false.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// --- shader programs ---------------------------------------------------------

TEST_F(FfglexGL, CompileAndLinkGivesAReadyProgramThatReleaseEmpties)
{
    ffglex::ShaderProgram program;
    // Failures are printed to stdout, so capturing it shows that a successful compile prints
    // nothing.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(program.Compile(kVertexSource, kFragmentSource));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const GLuint vertex = program.GetVertexShaderId();
    const GLuint fragment = program.GetFragmentShaderId();
    const GLuint id = program.GetProgramId();
    ASSERT_NE(vertex, 0u);
    ASSERT_NE(fragment, 0u);
    ASSERT_NE(id, 0u);
    // The shaders stay attached after linking.
    GLint attached = 0;
    // Linking leaves both shaders attached to the program.
    glGetProgramiv(id, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 2);

    // Release zeroes all three ids and deletes the GL objects; a second Release on the empty
    // program raises no GL error, which TearDown's debug check would catch.
    program.Release();
    EXPECT_EQ(program.GetVertexShaderId(), 0u);
    EXPECT_EQ(program.GetFragmentShaderId(), 0u);
    EXPECT_EQ(program.GetProgramId(), 0u);
    EXPECT_FALSE(glIsProgram(id));
    EXPECT_FALSE(glIsShader(vertex));
    EXPECT_FALSE(glIsShader(fragment));
    program.Release();  // empty: nothing to do, no error
}

struct FailedCompileCase {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* prefix;
};

// A fragment stage without main compiles and only the link fails, yet the message still carries
// the fragment prefix.
const FailedCompileCase kFailedCompiles[] = {
    // Only the vertex stage runs when it fails: one line, never a fragment one.
    {"vertex", kBrokenSource, kBrokenSource, "Vertex Shader error: "},
    {"fragment", kVertexSource, kBrokenSource, "Fragment Shader error: "},
    {"link", kVertexSource, kFragmentWithoutMain, "Fragment Shader error: "},
};

// Each failed Compile prints exactly one prefixed message followed by the driver's log and leaves
// all three ids at zero.
TEST_F(FfglexGL, EachFailureGivesOneLineWithItsPrefixAndLeavesTheProgramEmpty)
{
    for (const FailedCompileCase& failure : kFailedCompiles) {
        SCOPED_TRACE(failure.name);
        ffglex::ShaderProgram program;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(program.Compile(failure.vertex, failure.fragment));
        // One message: the prefix once, then the driver's log (which may run
        // over several lines of its own).
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(StartsWith(output, failure.prefix)) << output;
        EXPECT_EQ(Occurrences(output, "Shader error: "), 1u) << output;
        EXPECT_GT(output.size(), std::strlen(failure.prefix) + 1) << "the driver's log follows the prefix";
        EXPECT_EQ(program.GetVertexShaderId(), 0u);
        EXPECT_EQ(program.GetFragmentShaderId(), 0u);
        EXPECT_EQ(program.GetProgramId(), 0u);
    }
}

// CompileFragmentShader, called alone, keeps the name of a shader that failed to compile, unlike
// Compile, so a later Release can still delete it.
TEST_F(FfglexGL, AFailedStageKeepsItsNameForRelease)
{
    ffglex::ShaderProgram program;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program.CompileFragmentShader(kBrokenSource));
    testing::internal::GetCapturedStdout();
    const GLuint shader = program.GetFragmentShaderId();
    ASSERT_NE(shader, 0u);
    EXPECT_TRUE(glIsShader(shader));
    program.Release();
    EXPECT_FALSE(glIsShader(shader));
}

// The next name OpenGL hands out for a shader; names only grow, so an
// unchanged probe means that nothing was created in between.
GLuint NextShaderName()
{
    // Creating and then deleting one shader shows which name the driver gives next.
    const GLuint name = glCreateShader(GL_VERTEX_SHADER);
    glDeleteShader(name);
    return name;
}

// Null and empty sources are refused before any shader is created: no output, and the next shader
// name moves only by the probe's own creation.
TEST_F(FfglexGL, MissingSourcesAnswerFalseWithoutTouchingOpenGL)
{
    const struct {
        const char* name;
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {"null vertex", nullptr, kFragmentSource},
        {"empty vertex", "", kFragmentSource},
        {"null fragment", kVertexSource, nullptr},
        {"empty fragment", kVertexSource, ""},
        {"both null", nullptr, nullptr},
    };
    for (const auto& missing : cases) {
        SCOPED_TRACE(missing.name);
        ffglex::ShaderProgram program;
        const GLuint before = NextShaderName();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(program.Compile(missing.vertex, missing.fragment));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(NextShaderName(), before + 1);
        EXPECT_EQ(program.GetProgramId(), 0u);
    }
}

TEST_F(FfglexGL, UniformSettersReachActiveNamesAndIgnoreOthers)
{
    ffglex::ShaderProgram program;
    ASSERT_TRUE(program.Compile(kVertexSource, kFragmentSource));
    const GLuint id = program.GetProgramId();
    // The program is bound through a guard so the setters act on it.
    ffglex::ScopedProgramBinding binding(id);

    program.SetUniformInt("Mode", 3);
    program.SetUniformVec2("Offset", 0.25f, -1.5f);
    // An unknown name has location -1; setting it changes nothing and raises no GL error, which
    // the fixture's debug check would report.
    EXPECT_EQ(program.GetUniformLocation("NoSuchUniform"), -1);
    program.SetUniformInt("NoSuchUniform", 7);
    program.SetUniformVec2("NoSuchUniform", 9.0f, 9.0f);

    GLint mode = 0;
    glGetUniformiv(id, program.GetUniformLocation("Mode"), &mode);
    GLfloat offset[2] = {};
    glGetUniformfv(id, program.GetUniformLocation("Offset"), offset);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(offset[0], 0.25f);
    EXPECT_EQ(offset[1], -1.5f);

    // The binding ends before Release so the program is no longer current when it is deleted.
    binding.EndScope();
    program.Release();
}

// --- scope guards --------------------------------------------------------------

// A guard of any kind, so that one table can drive them all.
struct AnyGuard {
    // Lets one table hold guards of different types behind a single pointer type.
    virtual ~AnyGuard() = default;
    virtual void End() = 0;
};

template <typename Guard>
struct HeldGuard final : AnyGuard {
    // Arguments are passed by value straight to the guard's constructor; End calls the guard's
    // EndScope, and destroying the holder runs the guard's own destructor.
    template <typename... Args>
    explicit HeldGuard(Args... args) : guard(args...) {}
    void End() override { guard.EndScope(); }
    Guard guard;
};

template <typename Guard, typename... Args>
std::unique_ptr<AnyGuard> Begin(Args... args)
{
    return std::make_unique<HeldGuard<Guard>>(args...);
}

GLuint NewBuffer()
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    return name;
}

GLuint NewTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

GLuint NewVertexArray()
{
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return name;
}

GLuint NewProgram()
{
    // The GL objects go with the test's context; the objects are only kept
    // reachable.
    static std::vector<std::unique_ptr<ffglex::ShaderProgram>> programs;
    programs.push_back(std::make_unique<ffglex::ShaderProgram>());
    // Answers 0 when the shared shaders fail to compile.
    return programs.back()->Compile(kVertexSource, kFragmentSource) ? programs.back()->GetProgramId() : 0;
}

// Units 1 to 7 in turn, so that two calls give two different units.
GLuint NextTextureUnit()
{
    // unit % 7 + 1 cycles 1, 2, ..., 7, 1 and never gives unit 0, so a bound unit always reads
    // differently from the idle GL_TEXTURE0.
    static GLuint unit = 0;
    unit = unit % 7 + 1;
    return unit;
}

// One row per guard type, with everything needed to bind it directly or through the guard and to
// read back what is bound.
struct GuardCase {
    const char* name;
    GLenum query;        // the one piece of state the guard owns
    GLint idle;          // what the query reads when the guard has ended
    std::function<GLuint()> make;                 // an argument for the guard
    std::function<GLint(GLuint)> seen;            // what the query reads for that argument
    std::function<void(GLuint)> bindDirectly;
    std::function<std::unique_ptr<AnyGuard>(GLuint)> begin;
};

// For every kind but the texture unit, the query reads back the bound name itself.
GLint SameName(GLuint name)
{
    return static_cast<GLint>(name);
}

std::vector<GuardCase> GuardCases()
{
    // Each call builds fresh rows; the uniform buffer and the 3D texture exercise the guards that
    // take a target.
    return {
        {"buffer", GL_UNIFORM_BUFFER_BINDING, 0, NewBuffer, SameName,
         [](GLuint n) { glBindBuffer(GL_UNIFORM_BUFFER, n); },
         [](GLuint n) { return Begin<ffglex::ScopedBufferBinding>(GLenum{GL_UNIFORM_BUFFER}, n); }},
        {"vbo", GL_ARRAY_BUFFER_BINDING, 0, NewBuffer, SameName,
         [](GLuint n) { glBindBuffer(GL_ARRAY_BUFFER, n); },
         [](GLuint n) { return Begin<ffglex::ScopedVBOBinding>(n); }},
        {"texture", GL_TEXTURE_BINDING_3D, 0, NewTexture, SameName,
         [](GLuint n) { glBindTexture(GL_TEXTURE_3D, n); },
         [](GLuint n) { return Begin<ffglex::ScopedTextureBinding>(GLenum{GL_TEXTURE_3D}, n); }},
        {"2D texture", GL_TEXTURE_BINDING_2D, 0, NewTexture, SameName,
         [](GLuint n) { glBindTexture(GL_TEXTURE_2D, n); },
         [](GLuint n) { return Begin<ffglex::Scoped2DTextureBinding>(n); }},
        {"texture unit", GL_ACTIVE_TEXTURE, GL_TEXTURE0, NextTextureUnit,
         [](GLuint unit) { return static_cast<GLint>(GL_TEXTURE0 + unit); },
         [](GLuint unit) { glActiveTexture(GL_TEXTURE0 + unit); },
         [](GLuint unit) { return Begin<ffglex::ScopedTextureUnitBinding>(std::uint32_t{unit}); }},
        {"program", GL_CURRENT_PROGRAM, 0, NewProgram, SameName, [](GLuint n) { glUseProgram(n); },
         [](GLuint n) { return Begin<ffglex::ScopedProgramBinding>(n); }},
        {"vertex array", GL_VERTEX_ARRAY_BINDING, 0, NewVertexArray, SameName,
         [](GLuint n) { glBindVertexArray(n); },
         [](GLuint n) { return Begin<ffglex::ScopedVAOBinding>(n); }},
    };
}

// A guard binds its name, and at its end sets the idle value, 0 or GL_TEXTURE0, rather than what
// was bound before it began.
TEST_F(FfglexGL, GuardBindsThenLeavesIdleNotWhatWasThereBefore)
{
    for (const GuardCase& kind : GuardCases()) {
        SCOPED_TRACE(kind.name);
        const GLuint before = kind.make();
        const GLuint held = kind.make();
        // The two names must read differently, or the checks below couldn't tell them apart.
        ASSERT_NE(kind.seen(before), kind.seen(held));
        kind.bindDirectly(before);
        {
            auto guard = kind.begin(held);
            EXPECT_EQ(Integer(kind.query), kind.seen(held));
        }
        EXPECT_EQ(Integer(kind.query), kind.idle);
    }
}

// After an explicit end, the guard's destructor must not reset the binding a second time.
TEST_F(FfglexGL, GuardEndsAtMostOnce)
{
    for (const GuardCase& kind : GuardCases()) {
        SCOPED_TRACE(kind.name);
        const GLuint held = kind.make();
        const GLuint later = kind.make();
        auto guard = kind.begin(held);
        guard->End();
        EXPECT_EQ(Integer(kind.query), kind.idle);
        // Whatever is bound after the end survives the guard's destruction.
        kind.bindDirectly(later);
        guard.reset();
        EXPECT_EQ(Integer(kind.query), kind.seen(later));
        // Rebinding 0 (unit 0 for textures) leaves the state idle for the next row.
        kind.bindDirectly(0);
    }
}

// An inner guard of the same kind sets the idle value when it ends, and the outer guard's end
// leaves it idle too.
TEST_F(FfglexGL, NestedGuardOfTheSameKindLeavesIdleForTheRestOfTheOuter)
{
    for (const GuardCase& kind : GuardCases()) {
        SCOPED_TRACE(kind.name);
        const GLuint outerName = kind.make();
        const GLuint innerName = kind.make();
        auto outer = kind.begin(outerName);
        {
            auto inner = kind.begin(innerName);
            EXPECT_EQ(Integer(kind.query), kind.seen(innerName));
        }
        EXPECT_EQ(Integer(kind.query), kind.idle);
        outer.reset();
        EXPECT_EQ(Integer(kind.query), kind.idle);
    }
}

// The guards end in reverse order: the texture guard while unit 2 is still active, then the unit
// guard, then the program guard.
TEST_F(FfglexGL, TextureGuardActsOnTheUnitActiveAtEachEnd)
{
    const GLuint onUnitZero = NewTexture();
    const GLuint onUnitTwo = NewTexture();
    glBindTexture(GL_TEXTURE_2D, onUnitZero);
    {
        const GLuint program = NewProgram();
        ffglex::ScopedProgramBinding programBinding(program);
        ffglex::ScopedTextureUnitBinding unitBinding(2);
        ffglex::Scoped2DTextureBinding textureBinding(onUnitTwo);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(onUnitTwo));
    }
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
    // Unit 0 kept its texture: each guard touched only its own piece of state.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(onUnitZero));
    // Unit 2 was unbound by the texture guard's end.
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
}

// --- full-screen quad ------------------------------------------------------------

// u, v (not flipped), v (flipped), x, y per vertex, as the quad must hold them.
const float kQuadTable[6][5] = {
    {0, 1, 0, -1, 1},
    {1, 1, 0, 1, 1},
    {0, 0, 1, -1, -1},
    {0, 0, 1, -1, -1},
    {1, 1, 0, 1, 1},
    {1, 0, 1, 1, -1},
};

TEST_F(FfglexGL, QuadBufferHoldsTheVertexTable)
{
    // The buffer must hold 6 vertices of 5 floats each, 120 bytes, stored as u, v, x, y and a zero
    // z; the flip only swaps which v column is used.
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "not flipped");
        ffglex::FullscreenQuad quad;
        ASSERT_TRUE(quad.Create(flip));
        ASSERT_NE(quad.GetVao(), 0u);
        ASSERT_NE(quad.GetVbo(), 0u);

        float stored[30] = {};
        glBindBuffer(GL_ARRAY_BUFFER, quad.GetVbo());
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, 120);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof stored, stored);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        for (int vertex = 0; vertex < 6; ++vertex) {
            const float* row = kQuadTable[vertex];
            const float expected[5] = {row[0], flip ? row[2] : row[1], row[3], row[4], 0.0f};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(stored[vertex * 5 + i], expected[i]) << "vertex " << vertex << " float " << i;
        }
        // The data exposed by FullscreenQuadVertices must match what was uploaded, byte for byte.
        EXPECT_EQ(std::memcmp(stored, ffglex::FullscreenQuadVertices(flip), sizeof stored), 0);
        quad.Release();
    }
}

// Create leaves neither the vertex array nor the array buffer bound; with a 20-byte stride of 5
// floats, position reads 3 floats at offset 8 and the texture coordinate 2 floats at offset 0.
TEST_F(FfglexGL, QuadAttributesReadPositionAndTexCoordAndCreateLeavesNothingBound)
{
    ffglex::FullscreenQuad quad;
    ASSERT_TRUE(quad.Create(false));
    EXPECT_EQ(Integer(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), 0);

    glBindVertexArray(quad.GetVao());
    const struct {
        GLuint index;
        GLint components;
        std::uintptr_t offset;
    } attributes[] = {{0, 3, 8}, {1, 2, 0}};
    for (const auto& attribute : attributes) {
        SCOPED_TRACE(attribute.index);
        GLint value = 0;
        glGetVertexAttribiv(attribute.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(attribute.index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, attribute.components);
        glGetVertexAttribiv(attribute.index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, GL_FLOAT);
        glGetVertexAttribiv(attribute.index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        EXPECT_EQ(value, GL_FALSE);
        glGetVertexAttribiv(attribute.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 20);
        glGetVertexAttribiv(attribute.index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(value, static_cast<GLint>(quad.GetVbo()));
        void* pointer = nullptr;
        glGetVertexAttribPointerv(attribute.index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), attribute.offset);
    }
    glBindVertexArray(0);
    quad.Release();
}

// Draws the input through the quad into a framebuffer of the same size.
std::vector<std::uint8_t> DrawThroughQuad(bool flip, const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                                          std::uint32_t height)
{
    host::Texture input(width, height, pixels.data(), false);
    host::Framebuffer output(width, height);
    // Cleared to zero so any pixel the quad misses shows as zeros.
    output.Clear(0, 0, 0, 0);
    output.Bind();
    ffglex::ShaderProgram program;
    ffglex::FullscreenQuad quad;
    EXPECT_TRUE(program.Compile(kVertexSource, kFragmentSource));
    EXPECT_TRUE(quad.Create(flip));
    {
        ffglex::ScopedProgramBinding programBinding(program.GetProgramId());
        // The sampler reads unit 0, the unit the guard below makes active.
        program.SetUniformInt("InputTexture", 0);
        program.SetUniformVec2("Offset", 0.0f, 0.0f);
        ffglex::ScopedTextureUnitBinding unitBinding(0);
        ffglex::Scoped2DTextureBinding textureBinding(input.Name());
        quad.Draw();
    }
    // The framebuffer is unbound before the GL objects are released; the pixels are read back from
    // output afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    quad.Release();
    program.Release();
    return output.ReadPixels();
}

// 17 × i + 1 gives each of the 60 bytes a different value (17 and 256 share no factor), so a texel
// landing in the wrong place, or any blend between texels, shows as a mismatch.
TEST_F(FfglexGL, QuadDrawCoversTheFramebufferTexelForPixel)
{
    const std::uint32_t width = 5;
    const std::uint32_t height = 3;
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(17 * i + 1);

    EXPECT_EQ(DrawThroughQuad(false, pixels, width, height), pixels);

    // Flipped, the picture arrives upside down: rows in reverse order.
    std::vector<std::uint8_t> reversed;
    const std::size_t rowBytes = width * 4;
    // row-- > 0 counts an unsigned row down from height - 1 to 0 without wrapping.
    for (std::uint32_t row = height; row-- > 0;)
        reversed.insert(reversed.end(), pixels.begin() + row * rowBytes, pixels.begin() + (row + 1) * rowBytes);
    EXPECT_EQ(DrawThroughQuad(true, pixels, width, height), reversed);
}

TEST_F(FfglexGL, QuadDrawWithoutObjectsDoesNothingAndReleaseIsRepeatable)
{
    const GLuint elsewhere = NewVertexArray();
    glBindVertexArray(elsewhere);

    ffglex::FullscreenQuad quad;
    // Before Create, Draw leaves the vertex array bound elsewhere untouched.
    quad.Draw();  // before Create: a draw would have rebound, then unbound
    EXPECT_EQ(Integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(elsewhere));

    ASSERT_TRUE(quad.Create(false));
    const GLuint vao = quad.GetVao();
    const GLuint vbo = quad.GetVbo();
    glBindVertexArray(elsewhere);
    // Release deletes both objects, a second Release is harmless, and Draw after Release again
    // leaves the outside binding as it was.
    quad.Release();
    EXPECT_EQ(quad.GetVao(), 0u);
    EXPECT_EQ(quad.GetVbo(), 0u);
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_FALSE(glIsBuffer(vbo));
    quad.Release();
    quad.Draw();  // after Release
    EXPECT_EQ(Integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(elsewhere));
    glBindVertexArray(0);
}

}  // namespace
