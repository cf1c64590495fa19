// The effect's GL side driven directly under a headless context: the objects
// of GL initialisation and their release, the built-in textures, the overlay
// release, and the parts of a frame that only the instance's members show
// (clock, pending load, scan image).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/BuiltinImages.h"
#include "effect/FrameRoad.h"
#include "effect/ScanImage.h"
#include "effect/ZevFaceTracker.h"
#include "platform/Platform.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"

namespace {

constexpr char kLogoLine[] = "ZevFaceTracker: QMN logo texture created (128x128)";
constexpr char kGasMaskLine[] = "ZevFaceTracker: gas mask texture created (128x128 RGBA)";
constexpr char kCascadePath[] = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

// Starts at 0, so a query that sets nothing reads back as 0, which is also the value the binding
// checks expect.
GLint IntegerState(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Fills RGBA pixels with bytes that vary along the row and down the image, so a shifted,
// mis-strided or flipped copy does not match the source. For example, byte 1 is 13, and byte 97 is
// (1261 + 1) mod 256 = 238.
std::vector<std::uint8_t> Pattern(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 13 + i / 97);
    return pixels;
}

// Wraps a host texture in an FFGL texture record. The texture's own size is used both as the used
// size and as the allocated size, and its GL name is the handle.
FFGLTextureStruct RecordOf(const host::Texture& texture)
{
    return FFGLTextureStruct{texture.Width(), texture.Height(), texture.Width(), texture.Height(), texture.Name()};
}

class EffectGLTest : public ::testing::Test {
protected:
    // Every test needs a current context and a loaded GL entry point table. Log output goes to the
    // collector and starts empty, so each test sees only its own lines.
    void SetUp() override
    {
        ASSERT_TRUE(context.Create()) << context.Error();
        ASSERT_TRUE(platform::InitGLLoader());
        SetLogCallback(host::LogCollector::Callback);
        host::LogCollector::Clear();
    }

    // DeInitGL runs before the instance is destroyed, while the context is still current. Clearing
    // the log callback stops later logging from reaching the collector. The message after the
    // check is built only on failure, so front() is never called on an empty list.
    void TearDown() override
    {
        if (effect)
            effect->DeInitGL();
        effect.reset();
        SetLogCallback(nullptr);
        EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front();
    }

    // A new instance after its GL initialisation, with a cascade loaded
    // beforehand, so InitGL doesn't look for one.
    ZevFaceTracker& InitialisedEffect()
    {
        // EXPECT is used rather than ASSERT here because gtest's ASSERT cannot return from a
        // function that returns a reference. The log is cleared after the cascade load, so only
        // InitGL's own lines remain to be checked.
        effect = std::make_unique<ZevFaceTracker>();
        effect->cascadeLoaded = effect->faceCascade.load(kCascadePath);
        EXPECT_TRUE(effect->cascadeLoaded);
        host::LogCollector::Clear();
        EXPECT_EQ(effect->InitGL(&kViewport), FF_SUCCESS);
        return *effect;
    }

    // Builds a one-input frame for the host framebuffer given. The const_cast only satisfies the
    // frame struct's non-const input array.
    FFResult Process(const FFGLTextureStruct* input, std::uint32_t hostFbo)
    {
        FFGLTextureStruct* inputs[1] = {const_cast<FFGLTextureStruct*>(input)};
        ProcessOpenGLStruct frame{1, inputs, hostFbo};
        return effect->ProcessOpenGL(&frame);
    }

public:
    // The viewport is public so the plain line-width test can pass it too. Its nonzero origin (3,
    // 4) lets a copied viewport be told apart from a zeroed one.
    static constexpr FFGLViewportStruct kViewport{3, 4, 320, 240};

protected:
    host::HeadlessGLContext context;
    std::unique_ptr<ZevFaceTracker> effect;
};

TEST_F(EffectGLTest, InitGLMakesEveryObjectAndLeavesNoBindingBehind)
{
    ZevFaceTracker& made = InitialisedEffect();

    EXPECT_NE(made.effectProgram.GetProgramId(), 0u);
    EXPECT_NE(made.lineProgram.GetProgramId(), 0u);
    EXPECT_NE(made.overlayProgram.GetProgramId(), 0u);
    EXPECT_NE(made.screenQuad.GetVao(), 0u);
    EXPECT_NE(made.readbackFbo, 0u);  // a name only: nothing is attached yet
    for (GLuint texture : {made.logoTexture, made.gasMaskTexture})
        EXPECT_TRUE(glIsTexture(texture));
    for (GLuint array : {made.lineVao, made.quadVao})
        EXPECT_TRUE(glIsVertexArray(array));
    for (GLuint buffer : {made.lineVbo, made.quadVbo})
        EXPECT_TRUE(glIsBuffer(buffer));

    // InitGL must hand the host back a context with no vertex array, array buffer or 2D texture
    // left bound.
    EXPECT_EQ(IntegerState(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(IntegerState(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(IntegerState(GL_TEXTURE_BINDING_2D), 0);

    EXPECT_EQ(made.viewport.x, kViewport.x);
    EXPECT_EQ(made.viewport.y, kViewport.y);
    EXPECT_EQ(made.viewport.width, kViewport.width);
    EXPECT_EQ(made.viewport.height, kViewport.height);

    // With a cascade already loaded only the two texture lines are logged.
    EXPECT_EQ(host::LogCollector::Lines(), (std::vector<std::string>{kLogoLine, kGasMaskLine}));
}

// Each store names its vertex array and buffer through member pointers, so one loop checks both.
// The line buffer is 256 vertices × 2 floats × 4 bytes = 2048 bytes. The quad buffer is 6 vertices
// × 4 floats × 4 bytes = 96 bytes. Texture coordinates start 8 bytes into each 16-byte vertex.
TEST_F(EffectGLTest, VertexStoresHaveTheLayoutsTheDrawingStepsFill)
{
    struct Attribute {
        GLuint index;
        GLint stride;
        GLint offset;
    };
    struct Store {
        const char* what;
        GLuint ZevFaceTracker::*array;
        GLuint ZevFaceTracker::*buffer;
        GLint bytes;
        std::vector<Attribute> attributes;
    };
    const Store stores[] = {
        {"lines: 256 vertices of (x, y)", &ZevFaceTracker::lineVao, &ZevFaceTracker::lineVbo, 2048, {{0, 8, 0}}},
        {"one quad of (x, y, u, v)", &ZevFaceTracker::quadVao, &ZevFaceTracker::quadVbo, 96,
         {{0, 16, 0}, {1, 16, 8}}},
    };
    ZevFaceTracker& made = InitialisedEffect();
    for (const Store& store : stores) {
        SCOPED_TRACE(store.what);
        const GLuint array = made.*store.array;
        const GLuint buffer = made.*store.buffer;
        GLint bytes = 0, usage = 0;
        glGetNamedBufferParameteriv(buffer, GL_BUFFER_SIZE, &bytes);
        glGetNamedBufferParameteriv(buffer, GL_BUFFER_USAGE, &usage);
        EXPECT_EQ(bytes, store.bytes);
        EXPECT_EQ(usage, GL_DYNAMIC_DRAW);
        for (const Attribute& attribute : store.attributes) {
            // The normalised flag starts at 1 and the offset at -1, so a query that writes nothing
            // fails the GL_FALSE and offset checks instead of passing them.
            GLint enabled = 0, size = 0, type = 0, normalised = 1, stride = 0, source = 0;
            GLint64 offset = -1;
            glGetVertexArrayIndexediv(array, attribute.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            glGetVertexArrayIndexediv(array, attribute.index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
            glGetVertexArrayIndexediv(array, attribute.index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
            glGetVertexArrayIndexediv(array, attribute.index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalised);
            glGetVertexArrayIndexediv(array, attribute.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            glGetVertexArrayIndexed64iv(array, attribute.index, GL_VERTEX_BINDING_OFFSET, &offset);
            glGetVertexArrayIndexediv(array, attribute.index, GL_VERTEX_ATTRIB_RELATIVE_OFFSET, &source);
            EXPECT_EQ(enabled, GL_TRUE) << attribute.index;
            EXPECT_EQ(size, 2) << attribute.index;
            EXPECT_EQ(type, GL_FLOAT) << attribute.index;
            EXPECT_EQ(normalised, GL_FALSE) << attribute.index;
            EXPECT_EQ(stride, attribute.stride) << attribute.index;
            // glVertexAttribPointer puts its offset into the binding's offset.
            EXPECT_EQ(offset + source, attribute.offset) << attribute.index;
            GLint bound = 0;
            glGetVertexArrayIndexediv(array, attribute.index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
            EXPECT_EQ(static_cast<GLuint>(bound), buffer) << attribute.index;
        }
    }
}

TEST_F(EffectGLTest, DeInitGLFreesEverythingAndMayRunTwice)
{
    ZevFaceTracker& made = InitialisedEffect();
    // The names are saved first because DeInitGL zeroes the members, and the later glIsTexture and
    // glIsProgram checks need the freed names.
    const GLuint textures[] = {made.logoTexture, made.gasMaskTexture};
    const GLuint program = made.effectProgram.GetProgramId();

    // The second DeInitGL runs on already-zeroed members and must still succeed and leave
    // everything at 0.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(made.DeInitGL(), FF_SUCCESS);
        EXPECT_EQ(made.effectProgram.GetProgramId(), 0u);
        EXPECT_EQ(made.lineProgram.GetProgramId(), 0u);
        EXPECT_EQ(made.overlayProgram.GetProgramId(), 0u);
        EXPECT_EQ(made.screenQuad.GetVao(), 0u);
        EXPECT_EQ(made.screenQuad.GetVbo(), 0u);
        for (GLuint name : {made.readbackFbo, made.lineVao, made.lineVbo, made.quadVao, made.quadVbo,
                            made.logoTexture, made.gasMaskTexture})
            EXPECT_EQ(name, 0u);
    }
    for (GLuint texture : textures)
        EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsProgram(program));
}

// The cascade is not marked as loaded, so InitGL must search cascadeFolder itself. The search adds
// lines beyond the two texture lines, which gives more than two lines in all.
TEST_F(EffectGLTest, InitGLSearchesForACascadeOnlyWhenNoneIsLoaded)
{
    effect = std::make_unique<ZevFaceTracker>();
    effect->cascadeFolder = kCascadePath;
    ASSERT_EQ(effect->InitGL(&kViewport), FF_SUCCESS);
    EXPECT_TRUE(effect->cascadeLoaded);
    EXPECT_GT(host::LogCollector::Lines().size(), 2u);  // the search logs as well
}

TEST_F(EffectGLTest, InitGLMakesAChosenOverlayPending)
{
    struct Case {
        const char* what;
        const char* path;
        bool pendingBefore;
        bool pendingAfter;
    };
    // The rule traced here: a non-empty path sets needsLoad, and an empty path leaves needsLoad as
    // it was. The path itself is kept in every case.
    const Case cases[] = {
        {"a chosen file is loaded again", "/pictures/face.png", false, true},
        {"no file leaves a pending load pending", "", true, true},
        {"no file and nothing pending stays so", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        effect = std::make_unique<ZevFaceTracker>();
        effect->cascadeLoaded = true;
        effect->overlay.path = c.path;
        effect->overlay.needsLoad = c.pendingBefore;
        ASSERT_EQ(effect->InitGL(&kViewport), FF_SUCCESS);
        EXPECT_EQ(effect->overlay.needsLoad, c.pendingAfter);
        EXPECT_EQ(effect->overlay.path, c.path);
        effect->DeInitGL();
    }
}

// The texture's rows, bottom (t = 0) first, as stored.
std::vector<std::uint8_t> TextureRows(GLuint texture, GLenum format, std::size_t bytes)
{
    // Pack alignment 1 makes the returned rows tightly packed, matching the table layout.
    // Alignment is set back to the default of 4 afterwards, so later readbacks see the usual
    // state.
    std::vector<std::uint8_t> rows(bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture, 0, format, GL_UNSIGNED_BYTE, static_cast<GLsizei>(bytes), rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rows;
}

// Sets a hostile unpack state that a host may leave behind (or the defaults).
void SetUnpackState(bool hostile, GLuint pixelBuffer)
{
    // With a pixel unpack buffer bound, a texture upload reads its data from that buffer rather
    // than from client memory. Row length and skips shift which source bytes are read, so InitGL
    // has to override all of these to upload the tables correctly.
    glPixelStorei(GL_UNPACK_ALIGNMENT, hostile ? 8 : 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, hostile ? 200 : 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, hostile ? 3 : 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, hostile ? 5 : 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, hostile ? pixelBuffer : 0);
}

TEST_F(EffectGLTest, BuiltinTexturesHoldThePicturesBottomRowFirst)
{
    struct Picture {
        const char* what;
        GLuint ZevFaceTracker::*texture;
        const unsigned char* table;
        std::size_t bytesPerPixel;
        GLint internalFormat;
        GLenum format;
    };
    const Picture pictures[] = {
        {"logo mask", &ZevFaceTracker::logoTexture, kLogoMaskPixels, 1, GL_R8, GL_RED},
        {"gas mask", &ZevFaceTracker::gasMaskTexture, kGasMaskPixels, 4, GL_RGBA8, GL_RGBA},
    };
    GLuint pixelBuffer = 0;
    glCreateBuffers(1, &pixelBuffer);
    // 1 << 20 = 1048576 bytes, with undefined contents. This is far more than a 128×128 RGBA
    // picture's 65536 bytes.
    glNamedBufferData(pixelBuffer, 1 << 20, nullptr, GL_STATIC_DRAW);

    for (bool hostileUnpackState : {false, true}) {
        SCOPED_TRACE(hostileUnpackState ? "host left a hostile unpack state" : "default unpack state");
        SetUnpackState(hostileUnpackState, pixelBuffer);
        ZevFaceTracker& made = InitialisedEffect();
        // InitGL must restore the host's unpack state as it found it, whether that state was
        // hostile or the defaults.
        EXPECT_EQ(IntegerState(GL_UNPACK_ROW_LENGTH), hostileUnpackState ? 200 : 0);
        EXPECT_EQ(IntegerState(GL_UNPACK_ALIGNMENT), hostileUnpackState ? 8 : 4);
        EXPECT_EQ(static_cast<GLuint>(IntegerState(GL_PIXEL_UNPACK_BUFFER_BINDING)),
                  hostileUnpackState ? pixelBuffer : 0u);
        // The defaults are restored before any readback or further GL work in the loop.
        SetUnpackState(false, 0);

        for (const Picture& picture : pictures) {
            SCOPED_TRACE(picture.what);
            const GLuint texture = made.*picture.texture;
            GLint width = 0, height = 0, internalFormat = 0, minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
            glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &width);
            glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &height);
            glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
            glGetTextureParameteriv(texture, GL_TEXTURE_MIN_FILTER, &minFilter);
            glGetTextureParameteriv(texture, GL_TEXTURE_MAG_FILTER, &magFilter);
            glGetTextureParameteriv(texture, GL_TEXTURE_WRAP_S, &wrapS);
            glGetTextureParameteriv(texture, GL_TEXTURE_WRAP_T, &wrapT);
            EXPECT_EQ(width, kBuiltinImageSide);
            EXPECT_EQ(height, kBuiltinImageSide);
            EXPECT_EQ(internalFormat, picture.internalFormat);
            EXPECT_EQ(minFilter, GL_LINEAR);
            EXPECT_EQ(magFilter, GL_LINEAR);
            EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
            EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);

            const std::size_t rowBytes = kBuiltinImageSide * picture.bytesPerPixel;
            const std::vector<std::uint8_t> rows =
                TextureRows(texture, picture.format, rowBytes * kBuiltinImageSide);
            int mismatchedRows = 0;
            for (std::size_t row = 0; row < kBuiltinImageSide; ++row) {
                // The tables are stored top row first, while texture row 0 is the bottom. So
                // texture row r is compared with table row side − 1 − r; row 0 is compared with
                // table row 127.
                const std::size_t tableRow = kBuiltinImageSide - 1 - row;
                if (std::memcmp(&rows[row * rowBytes], picture.table + tableRow * rowBytes, rowBytes) != 0)
                    ++mismatchedRows;
            }
            EXPECT_EQ(mismatchedRows, 0);
        }

        // Only red carries the logo mask: green and blue read 0, alpha 1.
        const std::vector<std::uint8_t> logo =
            TextureRows(made.logoTexture, GL_RGBA, std::size_t{kBuiltinImageSide} * kBuiltinImageSide * 4);
        int otherChannels = 0;
        // Counts every pixel whose green, blue or alpha differs from what GL supplies for a
        // one-channel texture.
        for (std::size_t i = 0; i < logo.size(); i += 4)
            otherChannels += logo[i + 1] != 0 || logo[i + 2] != 0 || logo[i + 3] != 255;
        EXPECT_EQ(otherChannels, 0);

        made.DeInitGL();
    }
    glDeleteBuffers(1, &pixelBuffer);
}

TEST_F(EffectGLTest, AFrameWithoutInputFailsAndLeavesTheClock)
{
    ZevFaceTracker& made = InitialisedEffect();
    host::Texture input(64, 64, Pattern(64, 64).data());
    host::Framebuffer target(64, 64);
    target.Bind();
    FFGLTextureStruct record = RecordOf(input);
    // One array holds a null entry and the other a valid record. This lets the cases separate a
    // zero count, a null first input and a null array.
    FFGLTextureStruct* none[1] = {nullptr};
    FFGLTextureStruct* one[1] = {&record};

    struct Case {
        const char* what;
        ProcessOpenGLStruct frame;
    };
    // The first case has a valid record but counts zero inputs, so ProcessOpenGL must check the
    // count and not just the pointer.
    const Case cases[] = {
        {"no input counted", {0, one, target.Name()}},
        {"a null first input", {1, none, target.Name()}},
        {"a null input array", {1, nullptr, target.Name()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(made.ProcessOpenGL(&c.frame), FF_FAIL);
    }
    EXPECT_EQ(made.ProcessOpenGL(nullptr), FF_FAIL);
    // Failed frames must not advance the clock or the frame counters. The one successful frame
    // after them then moves the clock from 0 by exactly one frame step.
    EXPECT_EQ(made.timeSeconds, 0.0f);
    EXPECT_EQ(made.framesProcessed, 0);
    EXPECT_EQ(made.frameHoldCounter, 0);

    EXPECT_EQ(Process(&record, target.Name()), FF_SUCCESS);
    EXPECT_EQ(made.timeSeconds, kFrameStepSeconds);
    EXPECT_EQ(made.framesProcessed, 1);
}

// Sets the pack state a host may leave behind; a pixel buffer is bound when
// one is given.
void SetPackState(GLint alignment, GLint rowLength, GLint skip, GLuint pixelBuffer)
{
    // The same skip value goes to both rows and pixels, so one number per case sets both.
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, skip);
    glPixelStorei(GL_PACK_SKIP_PIXELS, skip);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffer);
}

TEST_F(EffectGLTest, TheScanImageIsTheNearestCopyOfTheInputWhateverThePackState)
{
    struct Case {
        const char* what;
        GLint alignment;
        GLint rowLength;
        GLint skip;
        bool pixelBuffer;
    };
    const Case cases[] = {
        {"default pack state", 4, 0, 0, false},
        {"alignment 8 on rows of an odd width", 8, 0, 0, false},
        {"a row length and skips", 1, 300, 7, false},
        {"a pixel pack buffer bound", 4, 0, 0, true},
    };
    // 301 x 23: an odd width, and a scan size of 112 x 64 at the default
    // resolution.
    constexpr std::uint32_t kWidth = 301;
    constexpr std::uint32_t kHeight = 23;
    const std::vector<std::uint8_t> pixels = Pattern(kWidth, kHeight);
    // The same pixels feed both the texture and the CPU reference, so the reference is exactly
    // what a correct readback should give.
    host::Texture input(kWidth, kHeight, pixels.data(), false);
    const FFGLTextureStruct record = RecordOf(input);
    host::Framebuffer target(kWidth, kHeight);
    GLuint pixelBuffer = 0;
    glCreateBuffers(1, &pixelBuffer);
    glNamedBufferData(pixelBuffer, 1 << 20, nullptr, GL_STREAM_READ);

    ZevFaceTracker& made = InitialisedEffect();
    // The expected scan is computed on the CPU with the same size function and nearest-neighbour
    // downscale that the effect uses.
    const ScanDimensions scan = ScanSize(kWidth, kHeight, made.scanResolution);
    std::vector<std::uint8_t> expected(std::size_t{4} * scan.width * scan.height);
    ScanColumnTable columns;
    ASSERT_TRUE(
        DownscaleNearest(pixels.data(), kWidth, kHeight, expected.data(), scan.width, scan.height, columns));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target.Bind();
        const GLuint buffer = c.pixelBuffer ? pixelBuffer : 0;
        SetPackState(c.alignment, c.rowLength, c.skip, buffer);
        // The scan buffer is zeroed before each frame, so a correct result left over from an
        // earlier case cannot pass.
        made.scanPixels.assign(made.scanPixels.size(), 0);

        ASSERT_EQ(Process(&record, target.Name()), FF_SUCCESS);
        EXPECT_EQ(made.scanWidth, scan.width);
        EXPECT_EQ(made.scanHeight, scan.height);
        EXPECT_TRUE(made.scanPixels == expected);

        // After the frame, the pack state and pack buffer binding must be exactly what the host
        // set before it.
        EXPECT_EQ(IntegerState(GL_PACK_ALIGNMENT), c.alignment);
        EXPECT_EQ(IntegerState(GL_PACK_ROW_LENGTH), c.rowLength);
        EXPECT_EQ(IntegerState(GL_PACK_SKIP_ROWS), c.skip);
        EXPECT_EQ(IntegerState(GL_PACK_SKIP_PIXELS), c.skip);
        EXPECT_EQ(static_cast<GLuint>(IntegerState(GL_PIXEL_PACK_BUFFER_BINDING)), buffer);
    }
    SetPackState(4, 0, 0, 0);
    glDeleteBuffers(1, &pixelBuffer);
}

TEST_F(EffectGLTest, APendingLoadReleasesThePreviousOverlayFirst)
{
    ZevFaceTracker& made = InitialisedEffect();
    GLuint still = 0;
    // A name from glGenTextures is not a texture until it is first bound. Binding it once makes
    // glIsTexture true, so the later false result proves the overlay was deleted.
    glGenTextures(1, &still);
    glBindTexture(GL_TEXTURE_2D, still);
    glBindTexture(GL_TEXTURE_2D, 0);
    made.overlay.texture = still;
    made.overlay.width = 10;
    made.overlay.height = 20;
    made.overlay.path = "/pictures/next.png";
    made.overlay.needsLoad = true;

    host::Texture input(64, 64, Pattern(64, 64).data());
    const FFGLTextureStruct record = RecordOf(input);
    host::Framebuffer target(64, 64);
    target.Bind();
    EXPECT_EQ(Process(&record, target.Name()), FF_SUCCESS);

    EXPECT_FALSE(glIsTexture(still));
    EXPECT_EQ(made.overlay.texture, 0u);
    // The released overlay's width is reset to 0 along with its texture name.
    EXPECT_EQ(made.overlay.width, 0);
    // The load itself isn't built yet: it stays pending.
    EXPECT_TRUE(made.overlay.needsLoad);
    EXPECT_EQ(made.overlay.path, "/pictures/next.png");
}

// glCreateTextures makes the objects at once, so these names pass glIsTexture without being bound.
std::vector<GLuint> NewTextures(int count)
{
    std::vector<GLuint> names(static_cast<std::size_t>(count));
    glCreateTextures(GL_TEXTURE_2D, count, names.data());
    return names;
}

TEST_F(EffectGLTest, ReleaseOverlayDeletesEachTextureOnceAndKeepsThePath)
{
    ZevFaceTracker& made = InitialisedEffect();
    struct Case {
        const char* what;
        int frames;  // 0: a still picture
    };
    const Case cases[] = {{"a still picture", 0}, {"a GIF showing its second frame", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayState& overlay = made.overlay;
        // A still picture uses one texture. A three-frame GIF uses three, and its current texture
        // is the same name as frameTextures[1], so that name is held twice.
        const std::vector<GLuint> names = NewTextures(c.frames == 0 ? 1 : c.frames);
        if (c.frames == 0) {
            overlay.texture = names[0];
        } else {
            overlay.frameTextures = names;
            overlay.frameDelaysMs.assign(names.size(), 40);
            overlay.frameCount = c.frames;
            overlay.currentFrame = 1;
            overlay.frameElapsedMs = 12.5f;
            overlay.texture = names[1];
        }
        overlay.width = 64;
        overlay.height = 32;
        overlay.path = "/pictures/face.gif";
        overlay.needsLoad = false;

        made.ReleaseOverlay();
        for (GLuint name : names)
            EXPECT_FALSE(glIsTexture(name));
        EXPECT_EQ(overlay.texture, 0u);
        EXPECT_TRUE(overlay.frameTextures.empty());
        EXPECT_TRUE(overlay.frameDelaysMs.empty());
        EXPECT_EQ(overlay.frameCount, 0);
        EXPECT_EQ(overlay.currentFrame, 0);
        EXPECT_EQ(overlay.frameElapsedMs, 0.0f);
        EXPECT_EQ(overlay.width, 0);
        EXPECT_EQ(overlay.height, 0);
        EXPECT_EQ(overlay.path, "/pictures/face.gif");
        EXPECT_FALSE(overlay.needsLoad);

        // A second release with nothing held must succeed, and TearDown's debug-error check covers
        // it.
        made.ReleaseOverlay();  // nothing left to delete
    }
}

// Two faces close enough for network lines and logo-node lines within and
// between them.
std::vector<TrackedFace> TwoFaces()
{
    // Face 0 spans x 0.2 to 0.4 and face 1 spans 0.5 to 0.7, with centres at (0.3, 0.525) and
    // (0.6, 0.525).
    std::vector<TrackedFace> faces(2);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        TrackedFace& face = faces[i];
        face.width = 0.2f;
        face.height = 0.25f;
        face.x = 0.2f + 0.3f * static_cast<float>(i);
        face.y = 0.4f;
        face.centerX = face.x + 0.1f;
        face.centerY = face.y + 0.125f;
    }
    return faces;
}

float LineWidthState()
{
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    return width;
}

TEST(LineWidthGLTest, NoThicknessMakesALineWidthTheContextRefuses)
{
    // In the table, 0.3 maps to 2.5, 0 to 1 and 1 to 6. Negative values and NaN give 1, and huge
    // values give infinity, so for those cases only the context's widest width is compared.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        float thickness;
        float width;  // before the context's own limit
    } cases[] = {
        {"the default", 0.3f, 2.5f},
        {"0", 0.0f, 1.0f},
        {"1", 1.0f, 6.0f},
        {"-0.5", -0.5f, 1.0f},
        {"-1e9", -1.0e9f, 1.0f},
        {"minus infinity", -kInfinity, 1.0f},
        {"NaN", kNaN, 1.0f},
        {"1e9", 1.0e9f, kInfinity},
        {"infinity", kInfinity, kInfinity},
    };
    for (bool forwardCompatible : {false, true}) {
        SCOPED_TRACE(forwardCompatible ? "forward-compatible context" : "core context");
        // This is a plain TEST, so it makes its own contexts, one of each kind, and checks their
        // debug errors itself.
        host::HeadlessGLContext context;
        ASSERT_TRUE(context.Create(4, 5, forwardCompatible)) << context.Error();
        ASSERT_TRUE(platform::InitGLLoader());
        GLfloat range[2] = {0.0f, 0.0f};
        glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
        // A forward-compatible context refuses line widths above 1, so 1 is the widest there. A
        // core context uses the top of its aliased line width range.
        const float widest = forwardCompatible ? 1.0f : range[1];

        ZevFaceTracker effect;
        effect.cascadeLoaded = true;
        ASSERT_EQ(effect.InitGL(&EffectGLTest::kViewport), FF_SUCCESS);
        effect.faces = TwoFaces();
        effect.defaultAsset = 3.0f;  // "Logo Nodes"
        effect.showNetwork = 1.0f;
        host::Framebuffer target(64, 64);
        target.Bind();
        glEnable(GL_BLEND);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            effect.networkThickness = c.thickness;
            // Each draw step starts from width 1, so the width read back is the one that step set,
            // not one carried over.
            glLineWidth(1.0f);
            effect.DrawLogoNodeStep();
            EXPECT_EQ(LineWidthState(), std::min(c.width, widest));
            glLineWidth(1.0f);
            effect.DrawNetworkStep();
            EXPECT_EQ(LineWidthState(), std::min(c.width, widest));
        }
        glDisable(GL_BLEND);
        glLineWidth(1.0f);
        effect.DeInitGL();
        // No fixture TearDown runs for this test, so GL errors are checked here for each context
        // kind.
        EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front();
    }
}

}  // namespace
