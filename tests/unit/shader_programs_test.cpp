// The effect's shader programs, compiled from the embedded texts and run on
// the real driver: small pictures in, read-back pixels out.
#include "effect/Shaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gl/GLHeaders.h"
#include "platform/Platform.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"

namespace {

using Pixel = std::vector<int>;  // r, g, b, a as bytes
using Pixels = std::vector<Pixel>;

// Groups every 4 bytes into one RGBA pixel; trailing bytes short of a whole pixel are dropped.
Pixels ToPixels(const std::vector<std::uint8_t>& bytes)
{
    Pixels pixels;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return pixels;
}

// Values outside 0..255 wrap when narrowed to a byte; the pixels in these tests stay within that
// range.
std::vector<std::uint8_t> ToBytes(const Pixels& pixels)
{
    std::vector<std::uint8_t> bytes;
    for (const Pixel& pixel : pixels)
        for (int channel : pixel)
            bytes.push_back(static_cast<std::uint8_t>(channel));
    return bytes;
}

// 8-bit output of float arithmetic: one step either way is rounding.
void ExpectPixelsNear(const Pixels& actual, const Pixels& expected, int tolerance = 1)
{
    // An ASSERT inside a helper returns only from the helper, so on a size mismatch the calling
    // test carries on after recording the failure.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_LE(std::abs(actual[i][c] - expected[i][c]), tolerance)
                << "pixel " << i << " channel " << c << ": got " << actual[i][c] << ", want " << expected[i][c];
}

// A failed compile is recorded as a test failure with up to 2047 characters of the driver's log,
// but the shader is still returned, so the caller goes on to link and reports that too.
GLuint CompileStage(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << "compile error: " << log;
    }
    return shader;
}

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The stages can be deleted right after linking: GL keeps a shader that is attached to a
    // program alive until the program itself is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        ADD_FAILURE() << "link error: " << log;
    }
    return program;
}

// Vertex data drawn as two triangles from a vertex array of its own.
class Mesh {
public:
    // components: floats per attribute, attribute i at location i.
    Mesh(const std::vector<float>& vertices, const std::vector<GLint>& components)
    {
        // The stride is the sum of all components, e.g. {4, 2} gives 6 floats per vertex, and
        // attribute i starts after the components of the attributes before it.
        GLint stride = 0;
        for (GLint count : components)
            stride += count;
        // Rectangle's 24 floats with components {2, 2} give 6 vertices; the effect pass's 36
        // floats with {4, 2} also give 6.
        vertexCount = static_cast<GLsizei>(vertices.size()) / stride;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        // The buffer must be bound while glVertexAttribPointer runs, since each attribute records
        // the array buffer bound at that call.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        std::size_t offset = 0;
        for (GLuint i = 0; i < components.size(); ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, components[i], GL_FLOAT, GL_FALSE, stride * static_cast<GLint>(sizeof(float)),
                                  reinterpret_cast<const void*>(offset * sizeof(float)));
            offset += static_cast<std::size_t>(components[i]);
        }
        // Unbinding the vertex array first keeps later binds elsewhere in the test out of this
        // mesh's recorded state.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Needs the test's GL context still current; each Mesh here is a local of a test body or of
    // Run, so it is destroyed before the fixture's context.
    ~Mesh()
    {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void Draw() const
    {
        glBindVertexArray(vao);
        // The six vertices of a Rectangle make the two triangles that cover it.
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        glBindVertexArray(0);
    }

private:
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei vertexCount = 0;
};

// Two triangles over [x0, x1] x [y0, y1], each vertex (x, y, u, v) with the
// texture coordinates running 0..1 over the rectangle.
std::vector<float> Rectangle(float x0, float y0, float x1, float y1)
{
    // The triangles are (x0, y0), (x1, y0), (x1, y1) and (x0, y0), (x1, y1), (x0, y1), both
    // counter-clockwise, with u following x and v following y.
    return {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y0, 0, 0, x1, y1, 1, 1, x0, y1, 0, 1};
}

class ShaderProgramsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loader is initialised only once the context exists, and debug errors raised during
        // set-up are cleared so TearDown reports only those the test itself caused.
        ASSERT_TRUE(context.Create()) << context.Error();
        ASSERT_TRUE(platform::InitGLLoader());
        context.ClearDebugErrors();
    }

    void TearDown() override
    {
        // If SetUp failed before the context was made, there is nothing to query.
        if (!context.IsCreated())
            return;
        // Each error the GL debug output gathered during the test becomes a separate failure.
        for (const std::string& error : context.DebugErrors())
            ADD_FAILURE() << "GL error: " << error;
    }

    host::HeadlessGLContext context;
};

// The effect pass's uniforms; everything off by default.
struct EffectSettings {
    // 0 selects no face effect; the cases use 1 for pixelate and 5 for the negative, and expect 7
    // to leave the picture unchanged.
    int faceEffect = 0;
    float effectIntensity = 0.0f;
    float time = 1.0f;
    // Each face is four floats sent in order as one FaceRects[i] vec4; the cases read them as x,
    // y, width and height in texture units, e.g. {0, 0, 0.5, 1} covers the left half.
    std::vector<std::vector<float>> faceRects;
    float edgeDetect = 0.0f;
    float chromaticAb = 0.0f;
    float pinkIsolation = 0.0f;
    float desaturation = 0.0f;
    float contrastBoost = 0.0f;
};

class EffectPassTest : public ShaderProgramsTest {
protected:
    // Runs the pass over a width x height input (rows bottom first) into a
    // target of the same size, as the frame does, and reads the result back.
    Pixels Run(const Pixels& input, int width, int height, const EffectSettings& settings)
    {
        // The program is built and deleted on every call, so each run starts from fresh uniform
        // values.
        const GLuint program = BuildProgram(shaders::effect_vert_glsl, shaders::effect_frag_glsl);
        const std::vector<std::uint8_t> bytes = ToBytes(input);
        host::Texture texture(width, height, bytes.data(), false);
        host::Framebuffer target(width, height);
        target.Bind();
        // Cleared to transparent black, so any pixel the quad misses reads back as 0, 0, 0, 0.
        target.Clear(0, 0, 0, 0);

        // Clip-space corners (x, y, z, w) with the 0..1 texture coordinates.
        const std::vector<float> corners = Rectangle(-1, -1, 1, 1);
        std::vector<float> vertices;
        for (std::size_t i = 0; i < corners.size(); i += 4)
            vertices.insert(vertices.end(), {corners[i], corners[i + 1], 0, 1, corners[i + 2], corners[i + 3]});
        Mesh quad(vertices, {4, 2});

        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
        glUniform1i(at("InputTexture"), 0);
        // MaxUV of 1, 1 uses the whole texture; TexelSize is one texel in texture coordinates,
        // e.g. 0.25 by 1 for a 4 × 1 picture.
        glUniform2f(at("MaxUV"), 1.0f, 1.0f);
        glUniform2f(at("TexelSize"), 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
        glUniform1i(at("FaceEffect"), settings.faceEffect);
        glUniform1f(at("EffectIntensity"), settings.effectIntensity);
        glUniform1f(at("Time"), settings.time);
        // NumFaces follows the size of faceRects, so an empty list turns every face effect off, as
        // the no-face case expects.
        glUniform1i(at("NumFaces"), static_cast<GLint>(settings.faceRects.size()));
        for (std::size_t i = 0; i < settings.faceRects.size(); ++i) {
            // Array elements are looked up one by one by their full name, FaceRects[0],
            // FaceRects[1] and so on.
            const std::string name = "FaceRects[" + std::to_string(i) + "]";
            const std::vector<float>& r = settings.faceRects[i];
            // Each entry must hold at least four floats.
            glUniform4f(at(name.c_str()), r[0], r[1], r[2], r[3]);
        }
        glUniform1f(at("EdgeDetect"), settings.edgeDetect);
        glUniform1f(at("ChromaticAb"), settings.chromaticAb);
        glUniform1f(at("PinkIsolation"), settings.pinkIsolation);
        glUniform1f(at("Desaturation"), settings.desaturation);
        glUniform1f(at("ContrastBoost"), settings.contrastBoost);
        quad.Draw();

        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        glDeleteProgram(program);
        // Reads back after the program is gone; the drawn pixels live in the target, not in the
        // program.
        return ToPixels(target.ReadPixels());
    }
};

TEST_F(EffectPassTest, AllOffReproducesThePremultipliedInput)
{
    // Input and output are premultiplied: {100, 50, 25, 128} is half-transparent with a straight
    // colour near {199, 100, 50}, and it must come back unchanged.
    const Pixels input = {{200, 100, 50, 255}, {100, 50, 25, 128}, {0, 0, 0, 0}, {255, 200, 10, 100}};
    // The last pixel claims more colour than its alpha allows; the final
    // premultiply clamps each channel to alpha.
    const Pixels expected = {{200, 100, 50, 255}, {100, 50, 25, 128}, {0, 0, 0, 0}, {100, 100, 10, 100}};
    ExpectPixelsNear(Run(input, 4, 1, {}), expected);
}

struct AdjustmentCase {
    const char* what;
    EffectSettings settings;
    Pixel input;
    Pixel expected;
};

// Sets one float field through a pointer to member and leaves the rest at their defaults, e.g.
// With(&EffectSettings::desaturation, 0.5f).
EffectSettings With(float EffectSettings::*member, float value)
{
    EffectSettings settings;
    settings.*member = value;
    return settings;
}

TEST_F(EffectPassTest, WholeFrameAdjustmentsWorkOnStraightColour)
{
    // Worked examples: 153 / 255 = 0.6 lies 0.1 above 0.5, and four times that gives 0.9, or 230,
    // while 230 / 255 lands above 1 and clamps to 255. The half-transparent 77 at alpha 128 is
    // straight 0.6, adjusted to 0.9 and premultiplied back to about 116. Desaturation's grey of 76
    // is 0.299 × 255, half way from red gives 166 and 38, and pink isolation at 0.5 takes green
    // half way to its grey of 150, giving 75 and 202.
    const AdjustmentCase cases[] = {
        {"contrast 1 quadruples the distance from 0.5 and clamps", With(&EffectSettings::contrastBoost, 1.0f),
         {153, 102, 230, 255}, {230, 25, 255, 255}},
        {"contrast on a half-transparent pixel", With(&EffectSettings::contrastBoost, 1.0f),
         {77, 51, 0, 128}, {116, 12, 0, 128}},
        {"desaturation 1 gives the luma", With(&EffectSettings::desaturation, 1.0f),
         {255, 0, 0, 255}, {76, 76, 76, 255}},
        {"desaturation 0.5 goes half way", With(&EffectSettings::desaturation, 0.5f),
         {255, 0, 0, 255}, {166, 38, 38, 255}},
        {"pink isolation keeps saturated hue 0.9", With(&EffectSettings::pinkIsolation, 1.0f),
         {255, 0, 153, 255}, {255, 0, 153, 255}},
        {"pink isolation turns green to its grey", With(&EffectSettings::pinkIsolation, 1.0f),
         {0, 255, 0, 255}, {150, 150, 150, 255}},
        {"pink isolation 0.5 on green", With(&EffectSettings::pinkIsolation, 0.5f),
         {0, 255, 0, 255}, {75, 202, 75, 255}},
        {"pink isolation keeps hue 0.9 from saturation 0.25 on", With(&EffectSettings::pinkIsolation, 1.0f),
         {255, 189, 229, 255}, {255, 189, 229, 255}},
        {"pink isolation greys hue 0.9 below saturation 0.1", With(&EffectSettings::pinkIsolation, 1.0f),
         {255, 230, 245, 255}, {239, 239, 239, 255}},
    };
    for (const AdjustmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectPixelsNear(Run({c.input}, 1, 1, c.settings), {c.expected});
    }
}

TEST_F(EffectPassTest, EdgeOverlayAddsTwiceTheSobelMagnitude)
{
    // A black-to-white step: the Sobel x gradient beside it is 4.
    const Pixels input = {{0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    // The added value is 2 × 4 × strength, clamped: strength 1 adds 8 and saturates, while 0.1
    // adds 0.8, so the black pixel beside the step shows 0.8 × 255 = 204 and the far black pixel,
    // with no gradient, stays 0.
    const struct {
        float strength;
        Pixels expected;
    } cases[] = {
        {1.0f, {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}},
        {0.1f, {{0, 0, 0, 255}, {204, 204, 204, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "edge " << c.strength);
        ExpectPixelsNear(Run(input, 4, 1, With(&EffectSettings::edgeDetect, c.strength)), c.expected);
    }
}

TEST_F(EffectPassTest, NegativeAppliesInsideTheFaceOnly)
{
    // Face over the left half; the transparent pixel inside stays transparent.
    const Pixels input = {{255, 0, 0, 255}, {0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    EffectSettings settings;
    // Effect 5 inverts the colour inside the face: the red first pixel becomes cyan, and the two
    // pixels right of u 0.5 stay as they were.
    settings.faceEffect = 5;
    settings.effectIntensity = 1.0f;
    settings.faceRects = {{0.0f, 0.0f, 0.5f, 1.0f}};
    const Pixels expected = {{0, 255, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    ExpectPixelsNear(Run(input, 4, 1, settings), expected);

    settings.effectIntensity = 0.5f;
    // At intensity 0.5 the inverted red is mixed half way back: 255 and 0 meet at 127.5, which
    // reads back as 128.
    const Pixels halfWay = {{128, 128, 128, 255}, {0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    ExpectPixelsNear(Run(input, 4, 1, settings), halfWay);
}

TEST_F(EffectPassTest, FaceRectanglesIncludeAllFourEdges)
{
    // Pixel centres of a 4 x 1 picture lie at u 0.125, 0.375, 0.625, 0.875
    // and v 0.5; each rectangle below has an edge exactly on some of them.
    const Pixel red = {255, 0, 0, 255};
    const Pixel cyan = {0, 255, 255, 255};
    const Pixels input(4, red);
    // The first rectangle ends exactly on the second pixel centre (0 + 0.375) and starts on v 0.5;
    // the second starts on u 0.625 and ends on v 0.5; the third stops at v 0.49, just short of
    // every centre.
    const struct {
        const char* what;
        std::vector<float> rect;
        Pixels expected;
    } cases[] = {
        {"right and bottom edges", {0.0f, 0.5f, 0.375f, 0.5f}, {cyan, cyan, red, red}},
        {"left and top edges", {0.625f, 0.0f, 0.5f, 0.5f}, {red, red, cyan, cyan}},
        {"a rectangle below the pixel centres", {0.0f, 0.0f, 1.0f, 0.49f}, {red, red, red, red}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EffectSettings settings;
        settings.faceEffect = 5;
        settings.effectIntensity = 1.0f;
        settings.faceRects = {c.rect};
        ExpectPixelsNear(Run(input, 4, 1, settings), c.expected);
    }
}

TEST_F(EffectPassTest, FaceEffectNeedsAnEffectAFaceAndIntensity)
{
    // The half-transparent second pixel checks that the unchanged path also keeps premultiplied
    // colour as it is.
    const Pixels input = {{255, 0, 0, 255}, {10, 20, 30, 128}};
    const struct {
        const char* what;
        int effect;
        float intensity;
        std::size_t faces;
    } cases[] = {
        {"no effect", 0, 1.0f, 1},
        {"no face", 5, 1.0f, 0},
        {"intensity 0", 5, 0.0f, 1},
        {"unknown effect 7", 7, 1.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EffectSettings settings;
        settings.faceEffect = c.effect;
        settings.effectIntensity = c.intensity;
        // Every face spans the whole picture, so only the effect, the face count or the intensity
        // can switch the effect off.
        settings.faceRects.assign(c.faces, {0.0f, 0.0f, 1.0f, 1.0f});
        ExpectPixelsNear(Run(input, 2, 1, settings), input);
    }
}

TEST_F(EffectPassTest, PixelateAtFullIntensityMakes44CellsAcrossTheFace)
{
    // A face 11 units wide over a 12-pixel picture: cells of 0.25, three
    // pixels each, every cell showing its middle pixel. The transparent first
    // pixel takes the larger alpha of its cell's sample.
    Pixels input;
    for (int i = 0; i < 12; ++i)
        input.push_back({i * 20, 0, 0, 255});
    input[0] = {0, 0, 0, 0};
    EffectSettings settings;
    settings.faceEffect = 1;
    settings.effectIntensity = 1.0f;
    settings.faceRects = {{0.0f, 0.0f, 11.0f, 1.0f}};
    Pixels expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back({(i / 3 * 3 + 1) * 20, 0, 0, 255});
    ExpectPixelsNear(Run(input, 12, 1, settings), expected);

    // Where faces overlap the earlier entry decides: a face 33 wide has
    // cells of nine pixels (showing pixel 4, then the clamped edge pixel 11).
    settings.faceRects.push_back({0.0f, 0.0f, 33.0f, 1.0f});
    ExpectPixelsNear(Run(input, 12, 1, settings), expected);
    std::swap(settings.faceRects[0], settings.faceRects[1]);
    Pixels wideCells;
    for (int i = 0; i < 12; ++i)
        wideCells.push_back({(i < 9 ? 4 : 11) * 20, 0, 0, 255});
    ExpectPixelsNear(Run(input, 12, 1, settings), wideCells);
}

TEST_F(EffectPassTest, SampledFaceEffectsUnpremultiplyTheirSample)
{
    // On a uniform half-transparent picture every sample equals the pixel, so
    // only a premultiplication fault could change it; the edge effect at full
    // strength replaces the colour with the (zero) edge.
    const Pixels input(16, Pixel{100, 50, 25, 128});
    const struct {
        int effect;
        Pixel expected;
    } cases[] = {
        {1, {100, 50, 25, 128}}, {2, {100, 50, 25, 128}}, {3, {100, 50, 25, 128}},
        {4, {100, 50, 25, 128}}, {6, {0, 0, 0, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "effect " << c.effect);
        EffectSettings settings;
        settings.faceEffect = c.effect;
        settings.effectIntensity = 1.0f;
        settings.faceRects = {{0.0f, 0.0f, 1.0f, 1.0f}};
        // A tolerance of 2 allows for unpremultiplying and premultiplying again at 8 bits.
        ExpectPixelsNear(Run(input, 4, 4, settings), Pixels(16, c.expected), 2);
    }
}

class OverlayProgramTest : public ShaderProgramsTest {
protected:
    // Draws a 1 x 1 overlay texture over the whole of a 1 x 1 target.
    Pixel Run(const Pixel& texel, const std::vector<float>& tint, float hueShift)
    {
        const GLuint program = BuildProgram(shaders::overlay_vert_glsl, shaders::overlay_frag_glsl);
        const std::vector<std::uint8_t> bytes = ToBytes({texel});
        host::Texture texture(1, 1, bytes.data(), false);
        host::Framebuffer target(1, 1);
        target.Bind();
        target.Clear(0, 0, 0, 0);
        Mesh quad(Rectangle(0, 0, 1, 1), {2, 2});

        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        glUniform1i(glGetUniformLocation(program, "OverlayTexture"), 0);
        glUniform4f(glGetUniformLocation(program, "TintColor"), tint[0], tint[1], tint[2], tint[3]);
        glUniform1f(glGetUniformLocation(program, "HueShift"), hueShift);
        quad.Draw();

        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        glDeleteProgram(program);
        // Only the first read-back pixel is returned; the target holds just one.
        return ToPixels(target.ReadPixels()).front();
    }
};

TEST_F(OverlayProgramTest, TintHueAndAlpha)
{
    // With a mask of 0.5 (128 in red), the tint is scaled by 128 / 255: 0.078 × 128 ≈ 10 and 0.576
    // × 128 ≈ 74, and alpha becomes 128 as well. A tint of all zeros leaves the texel's colour as
    // it is, so the hue cases show only the shift: a half turn takes red to cyan, and a quarter
    // turn takes it to 128, 255, 0.
    const std::vector<float> pink = {1.0f, 0.078f, 0.576f, 1.0f};
    const std::vector<float> none = {0, 0, 0, 0};
    const struct {
        const char* what;
        Pixel texel;
        std::vector<float> tint;
        float hueShift;
        Pixel expected;
    } cases[] = {
        {"mask 0.5 tinted pink: red becomes brightness and alpha", {128, 0, 0, 255}, pink, 0.0f, {128, 10, 74, 128}},
        {"full colour passes through", {200, 100, 50, 255}, none, 0.0f, {200, 100, 50, 255}},
        {"half turn makes red cyan", {255, 0, 0, 255}, none, 0.5f, {0, 255, 255, 255}},
        {"quarter turn makes red yellow-green", {255, 0, 0, 255}, none, 0.25f, {128, 255, 0, 255}},
        {"hue shift of 0.001 is off", {255, 0, 0, 255}, none, 0.001f, {255, 0, 0, 255}},
        {"no hue shift at alpha 0.01 or less", {255, 0, 0, 2}, none, 0.5f, {255, 0, 0, 2}},
        {"alpha 0 comes out black", {255, 255, 255, 0}, none, 0.5f, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectPixelsNear({Run(c.texel, c.tint, c.hueShift)}, {c.expected});
    }
}

TEST_F(OverlayProgramTest, MapsImageUnitsToTheTargetAndPassesTextureCoordinates)
{
    // A red|green picture drawn over the right half of a 4 x 1 target.
    const GLuint program = BuildProgram(shaders::overlay_vert_glsl, shaders::overlay_frag_glsl);
    // Two texels, red then green, go over the right half of a four-pixel target; the centres of
    // pixels 2 and 3 fall on the centres of texels 0 and 1, so the colours come out exact.
    const std::vector<std::uint8_t> bytes = ToBytes({{255, 0, 0, 255}, {0, 255, 0, 255}});
    host::Texture texture(2, 1, bytes.data(), false);
    host::Framebuffer target(4, 1);
    target.Bind();
    target.Clear(0, 0, 0, 0);
    Mesh quad(Rectangle(0.5f, 0, 1, 1), {2, 2});

    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    glUniform1i(glGetUniformLocation(program, "OverlayTexture"), 0);
    glUniform4f(glGetUniformLocation(program, "TintColor"), 0, 0, 0, 0);
    glUniform1f(glGetUniformLocation(program, "HueShift"), 0);
    quad.Draw();
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDeleteProgram(program);

    // Pixels 0 and 1 keep the cleared value, which shows that the rectangle was mapped from image
    // units 0.5..1 rather than drawn across the whole target.
    ExpectPixelsNear(ToPixels(target.ReadPixels()),
                     {{0, 0, 0, 0}, {0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 255}}, 0);
}

TEST_F(ShaderProgramsTest, SolidColourFillsExactlyItsShapeWithColor)
{
    const GLuint program = BuildProgram(shaders::line_vert_glsl, shaders::line_frag_glsl);
    // Four by two, so the left half in image units covers columns 0 and 1 of both rows.
    host::Framebuffer target(4, 2);
    target.Bind();
    target.Clear(0, 0, 0, 0);
    // Positions only: the left half of the picture in image units.
    const std::vector<float> corners = Rectangle(0, 0, 0.5f, 1);
    std::vector<float> positions;
    for (std::size_t i = 0; i < corners.size(); i += 4)
        positions.insert(positions.end(), {corners[i], corners[i + 1]});
    // Positions only, with components {2}: 12 floats make 6 vertices, and no texture is bound for
    // this program.
    Mesh shape(positions, {2});

    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "Color"), 0.2f, 0.4f, 0.6f, 0.8f);
    shape.Draw();
    glUseProgram(0);
    glDeleteProgram(program);

    // 0.2, 0.4, 0.6 and 0.8 × 255 give exactly 51, 102, 153 and 204, so the match is checked with
    // no tolerance.
    const Pixel colour = {51, 102, 153, 204};
    const Pixel empty = {0, 0, 0, 0};
    ExpectPixelsNear(ToPixels(target.ReadPixels()), {colour, colour, empty, empty, colour, colour, empty, empty}, 0);
}

}  // namespace
