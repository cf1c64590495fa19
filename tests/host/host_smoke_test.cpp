// The test host itself: its GL context, its texture chores, and its calls into
// a plug-in whose answers are known (the stub), then the real plug-in's two
// exports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Defining this before glcorearb.h makes the header declare the GL functions as prototypes, so
// calls such as glGetTextureParameteriv below link directly.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"

namespace {

using namespace host;

// Fills width*height RGBA pixels with byte i set to i*7+3, truncated to 8 bits (byte 36 is 255,
// byte 37 wraps to 6), so neighbouring bytes differ and a shifted row or swapped channel changes
// the comparison.
std::vector<std::uint8_t> Gradient(std::uint32_t width, std::uint32_t height)
{
    // Widening width to size_t first makes the whole product size_t, so it is not computed in 32
    // bits.
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return pixels;
}

// Each test gets its own 4.1 context, and teardown fails the test if the debug output collected
// any error that the test did not clear; the streamed message, and so front(), is only evaluated
// when the list is not empty.
class HostGL : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(context.Create(4, 1)) << context.Error(); }
    void TearDown() override { EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front(); }

    HeadlessGLContext context;
};

TEST_F(HostGL, ContextIsCoreDebugAtLeast41)
{
    GLint major = 0, minor = 0, flags = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 41) << context.Version();
    EXPECT_NE(flags & GL_CONTEXT_FLAG_DEBUG_BIT, 0);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_FALSE(context.Renderer().empty());
}

TEST_F(HostGL, DebugOutputCollectsErrorsUntilCleared)
{
    glBindTexture(GL_TEXTURE_2D, 0xBAD);  // never generated: an error in core profile
    // Exactly one error is expected, which shows that each debug message is recorded once.
    EXPECT_EQ(context.DebugErrors().size(), 1u);
    // Clearing here is what lets the fixture's teardown check pass.
    context.ClearDebugErrors();
    EXPECT_TRUE(context.DebugErrors().empty());
}

TEST_F(HostGL, TextureRoundTripKeepsOddWidthRowsAndBindings)
{
    // 3 pixels a row with the unpack alignment at 8: the helper must not pad.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    // 3 RGBA pixels are 12 bytes a row; with alignment 8, GL would expect rows padded to 16 bytes,
    // so the round trip only matches if the helper uploads and reads tightly packed rows and then
    // restores the caller's alignment.
    const auto pixels = Gradient(3, 2);
    Texture texture(3, 2, pixels.data(), false);
    EXPECT_EQ(texture.ReadPixels(), pixels);
    // The helper must leave the 2D texture binding as it found it.
    EXPECT_EQ(BoundTexture2D(), 0u);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);

    const FFGLTextureStruct record = texture.Record();
    EXPECT_EQ(record.Width, 3u);
    EXPECT_EQ(record.Height, 2u);
    // Hardware size equals the requested size, so no rounding up of odd sizes is expected.
    EXPECT_EQ(record.HardwareWidth, 3u);
    EXPECT_EQ(record.HardwareHeight, 2u);
    EXPECT_EQ(record.Handle, texture.Name());
}

// The GL default minifying filter uses mipmaps, which a single-level texture lacks, so the helper
// must set nearest or linear filtering for the texture to be sampled at all.
TEST_F(HostGL, TextureIsCompleteForSampling)
{
    const auto pixels = Gradient(4, 4);
    for (bool linear : {false, true}) {
        Texture texture(4, 4, pixels.data(), linear);
        GLint minFilter = 0;
        glGetTextureParameteriv(texture.Name(), GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(minFilter, linear ? GL_LINEAR : GL_NEAREST);
    }
}

TEST_F(HostGL, FramebufferClearsAndReadsBackWithoutMovingTheBinding)
{
    Framebuffer target(5, 3);
    ASSERT_TRUE(target.IsComplete());
    // Channels of 1.0 read back as 255; alpha 0 checks that alpha is kept rather than forced
    // opaque.
    target.Clear(1.0f, 0.0f, 1.0f, 0.0f);
    const auto pixels = target.ReadPixels();
    // 5*3 pixels at 4 bytes each is 60 bytes, with no row padding.
    ASSERT_EQ(pixels.size(), 5u * 3u * 4u);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        EXPECT_EQ(pixels[i + 0], 255);
        EXPECT_EQ(pixels[i + 1], 0);
        EXPECT_EQ(pixels[i + 2], 255);
        EXPECT_EQ(pixels[i + 3], 0);
    }
    // Clear and ReadPixels must leave the default framebuffer bound.
    EXPECT_EQ(BoundFramebuffer(), 0u);
    // Binding also sets the viewport to the target's 5x3 size.
    target.Bind();
    EXPECT_EQ(BoundFramebuffer(), target.Name());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 5);
    EXPECT_EQ(viewport[3], 3);
    // Restores the default framebuffer for the rest of the context's use.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Not a fixture: destroying one context and then making the other current must leave the survivor
// usable and free of debug errors.
TEST(HostGLContext, TwoContextsCanLiveTogether)
{
    HeadlessGLContext first;
    HeadlessGLContext second;
    ASSERT_TRUE(first.Create()) << first.Error();
    ASSERT_TRUE(second.Create()) << second.Error();
    second.Destroy();
    ASSERT_TRUE(first.MakeCurrent()) << first.Error();
    Texture texture(1, 1, nullptr);
    EXPECT_NE(texture.Name(), 0u);
    EXPECT_TRUE(first.DebugErrors().empty());
}

// --- loading and calling a plug-in -----------------------------------------------

TEST(HostLoading, FailuresGiveAReason)
{
    PluginLibrary plugin;
    // A missing file must fail with a non-empty reason and leave nothing loaded.
    EXPECT_FALSE(plugin.Load(std::string(ZEV_SOURCE_DIR) + "/no-such-plugin.so"));
    EXPECT_FALSE(plugin.Error().empty());
    EXPECT_FALSE(plugin.IsLoaded());
    // A library without plugMain is not a plug-in.
    EXPECT_FALSE(plugin.Load("libm.so.6"));
    EXPECT_NE(plugin.Error().find("plugMain"), std::string::npos) << plugin.Error();
    EXPECT_FALSE(plugin.IsLoaded());
    // Calls on an unloaded library fail instead of jumping to null.
    EXPECT_EQ(plugin.Call(FF_GET_NUM_PARAMETERS, MixedFromUInt(0)).Bits, FF_FAIL);
}

// The collector is cleared before it is installed and again after each test, so each test sees
// only the log lines its own calls produce.
class StubPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin.Load(ZEV_HOST_STUB_PLUGIN_PATH)) << plugin.Error();
        LogCollector::Clear();
        plugin.InstallLogCollector();
    }
    void TearDown() override { LogCollector::Clear(); }

    PluginLibrary plugin;
};

TEST_F(StubPlugin, InformationRecordsAsTheHostReadsThem)
{
    // The stub exports the log-callback entry point.
    ASSERT_TRUE(plugin.HasSetLogCallback());
    const PluginInfoStruct* info = plugin.GetInfo();
    ASSERT_NE(info, nullptr);
    // The ID is read with an explicit length of 4, so no terminator is relied on.
    EXPECT_EQ(std::string(info->PluginUniqueID, 4), "STUB");
    EXPECT_STREQ(info->PluginName, "Stub Plug-in");
    EXPECT_EQ(info->APIMajorVersion, 2u);
    EXPECT_EQ(info->APIMinorVersion, 1u);
    const PluginExtendedInfoStruct* extended = plugin.GetExtendedInfo();
    ASSERT_NE(extended, nullptr);
    EXPECT_STREQ(extended->Description, "Checks the host");
    EXPECT_EQ(extended->PluginMinorVersion, 2u);
}

TEST_F(StubPlugin, ParameterTableWrappers)
{
    EXPECT_EQ(plugin.NumParameters(), 3u);
    EXPECT_STREQ(plugin.ParameterName(1), "Mode");
    // The stub has parameters 0 to 2, so index 3 is out of range and gives null.
    EXPECT_EQ(plugin.ParameterName(3), nullptr);
    EXPECT_EQ(plugin.ParameterType(2), FF_TYPE_FILE);
    EXPECT_EQ(AnswerAsFloat(plugin.ParameterDefault(0)), 0.5f);
    EXPECT_TRUE(Is32BitAnswer(plugin.ParameterDefault(0)));
    EXPECT_EQ(plugin.NumParameterElements(1), 2u);
    EXPECT_STREQ(plugin.ParameterElementName(1, 1), "Two");
    EXPECT_EQ(plugin.FileExtensions(2), (std::vector<std::string>{"png", "gif"}));
    // Parameter 0 is not a file parameter, so it has no extensions.
    EXPECT_TRUE(plugin.FileExtensions(0).empty());
    EXPECT_EQ(plugin.PluginCaps(FF_CAP_MINIMUM_INPUT_FRAMES), 1u);
}

TEST_F(StubPlugin, ThumbnailArrivesAsTheWordsLieInMemory)
{
    const Thumbnail thumbnail = plugin.GetThumbnail();
    // The thumbnail is fetched in two calls, one for the size and one for the copy, and both must
    // succeed.
    EXPECT_EQ(thumbnail.sizeResult, FF_SUCCESS);
    EXPECT_EQ(thumbnail.copyResult, FF_SUCCESS);
    EXPECT_EQ(thumbnail.width, 2u);
    EXPECT_EQ(thumbnail.height, 1u);
    // 2x1 pixels at 4 bytes each, compared in memory order with no reordering by the host.
    const std::vector<std::uint8_t> expected = {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
    EXPECT_EQ(thumbnail.bytes, expected);
}

TEST_F(StubPlugin, RefusedInstantiationGivesNoInstance)
{
    // The stub refuses a zero-sized viewport.
    Instance refused(plugin, FFGLViewportStruct{0, 0, 0, 0});
    EXPECT_FALSE(refused.Valid());
    // Releasing an instance that never existed returns FF_FAIL.
    EXPECT_EQ(refused.Release(), FF_FAIL);
}

TEST_F(StubPlugin, InstanceKeepsValuesAndLogsThroughTheCollector)
{
    // A current context is created before instantiation.
    HeadlessGLContext context;
    ASSERT_TRUE(context.Create()) << context.Error();
    Instance instance(plugin, FFGLViewportStruct{0, 0, 64, 32});
    ASSERT_TRUE(instance.Valid());
    // The stub's log line must arrive through the collector installed in SetUp.
    EXPECT_EQ(LogCollector::Lines(), std::vector<std::string>{"Stub: instantiated 64x32"});

    EXPECT_EQ(instance.SetFloat(0, 0.25f), FF_SUCCESS);
    EXPECT_EQ(instance.GetFloat(0), 0.25f);
    EXPECT_EQ(instance.SetText(2, "/tmp/picture.png"), FF_SUCCESS);
    EXPECT_STREQ(instance.GetText(2), "/tmp/picture.png");
    EXPECT_EQ(instance.Release(), FF_SUCCESS);
    // After release the instance is no longer valid.
    EXPECT_FALSE(instance.Valid());
}

TEST_F(StubPlugin, FrameGoesFromInputTextureToHostFramebuffer)
{
    HeadlessGLContext context;
    ASSERT_TRUE(context.Create()) << context.Error();
    const auto pixels = Gradient(7, 5);
    // An odd 7x5 size checks that rows are copied without padding.
    Texture input(7, 5, pixels.data(), false);
    Framebuffer output(7, 5);
    output.Clear(0, 0, 0, 0);
    Instance instance(plugin, FFGLViewportStruct{0, 0, 7, 5});
    ASSERT_TRUE(instance.Valid());

    const FFGLTextureStruct record = input.Record();
    EXPECT_EQ(instance.ProcessFrame(&record, output.Name()), FF_SUCCESS);
    // The stub copies its input into the host framebuffer, so the readback must equal the uploaded
    // pixels exactly.
    EXPECT_EQ(output.ReadPixels(), pixels);
    // A frame with no input record must fail.
    EXPECT_EQ(instance.ProcessFrame(nullptr, output.Name()), FF_FAIL);
    // This fixture's teardown does not check debug output, so it is checked here.
    EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front();
}

// --- the real plug-in ----------------------------------------------------------------

TEST(RealPlugin, LoadsWithBothExportsAndInformation)
{
    PluginLibrary plugin;
    // Unlike the stub tests, this uses no GL context and no log collector, only the library's two
    // exports and its information record.
    ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
    EXPECT_TRUE(plugin.HasSetLogCallback());
    EXPECT_NE(plugin.GetInfo(), nullptr);
}

}  // namespace
