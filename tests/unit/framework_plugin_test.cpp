// The plug-in base class: its base answers, the display text of a parameter
// value, and the host state its operations store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "ffgl/FFGLMixed.h"
#include "ffgl/FFGLPlugin.h"

namespace {

// A plug-in with a small table and values the test sets directly.
class DisplayProbe : public CFFGLPlugin {
public:
    // Declares numbers 0 to 3 and leaves 4 undeclared, so tests can ask about a number with no
    // declaration.
    explicit DisplayProbe(std::int32_t maxInputCount = 1) : CFFGLPlugin(false)
    {
        SetMaxInputs(maxInputCount);
        DeclareParameter(0, "Amount", FF_TYPE_STANDARD, 0.0f);
        DeclareOptionParameter(1, "Mode", 4, 0.0f);
        DeclareParameter(2, "Enabled", FF_TYPE_BOOLEAN, 0.0f);
        std::vector<std::string> extensions{"png"};
        DeclareFileParameter(3, "Image", extensions, "");
    }
    // Only numbers 0 to 2 have a slot in values; the tests pass only those.
    float GetFloatParameter(std::uint32_t index) override { return values[index]; }
    // Ignores the number and always hands out path's own storage, which lives as long as the
    // object. This lets tests compare pointers.
    FFMixed GetTextParameter(std::uint32_t) override { return MixedFromPointer(path.c_str()); }

    float values[3] = {0.0f, 0.0f, 0.0f};
    std::string path = "/pictures/mask.png";
};

// The 16 bytes of the display buffer as text, checking that the last stays zero.
std::string DisplayBufferText()
{
    // A zero at byte 15 guarantees the std::string built next stops inside the 16-byte buffer.
    EXPECT_EQ(g_ParameterDisplayBuffer[15], '\0');
    return std::string(g_ParameterDisplayBuffer);
}

TEST(PluginBase, FreshObjectHoldsTheConstructionValues)
{
    CFFGLPlugin plugin(true);
    EXPECT_FALSE(plugin.connected);
    // By default the object reads displayed values from itself.
    EXPECT_EQ(plugin.valueSource, &plugin);
    EXPECT_EQ(plugin.viewport.x, 0u);
    EXPECT_EQ(plugin.viewport.y, 0u);
    EXPECT_EQ(plugin.viewport.width, 0u);
    EXPECT_EQ(plugin.viewport.height, 0u);
    EXPECT_EQ(plugin.bpm, 120.0f);
    EXPECT_EQ(plugin.barPhase, 0.0f);
    EXPECT_EQ(plugin.hostInfo.name, "");
    EXPECT_EQ(plugin.hostTime, 0.0);
    EXPECT_EQ(plugin.sampleRate, 0u);
    EXPECT_TRUE(plugin.IsTopLeftTextureOrientationSupported());
}

TEST(PluginBase, UnimplementedFeaturesAnswerAsAbsent)
{
    CFFGLPlugin plugin(false);
    EXPECT_EQ(plugin.SetFloatParameter(0, 1.0f), FF_FAIL);
    EXPECT_EQ(plugin.SetTextParameter(0, "x"), FF_FAIL);
    EXPECT_EQ(plugin.GetFloatParameter(0), 0.0f);
    // Compares all 64 bits, so the high half must be zero, not only the low FF_FAIL.
    EXPECT_EQ(plugin.GetTextParameter(0).Bits, std::uint64_t{FF_FAIL}) << "FF_FAIL with a zero high half";
    ProcessOpenGLStruct frame{};
    EXPECT_EQ(plugin.ProcessOpenGL(&frame), FF_FAIL);
    EXPECT_EQ(plugin.GetShortName(), nullptr);
    EXPECT_EQ(plugin.DeInitGL(), FF_SUCCESS);
    EXPECT_EQ(plugin.Connect(), FF_SUCCESS);
    EXPECT_EQ(plugin.Disconnect(), FF_SUCCESS);
    EXPECT_EQ(plugin.GetParameterDisplay(0), nullptr) << "no parameters declared";
}

TEST(PluginBase, ParameterDisplayFormatsFloatsAndCutsThemTo15Characters)
{
    struct Case {
        std::uint32_t index;
        float value;
        const char* shown;
    };
    // A value is cut to its first 15 characters. For example, -12345678.0f prints as
    // "-12345678.000000", which is 16 characters, and is cut to "-12345678.00000". Option and
    // boolean numbers show as plain numbers.
    const Case cases[] = {
        {0, 0.5f, "0.500000"},
        {0, -1.0f, "-1.000000"},
        {0, 120.0f, "120.000000"},
        {0, -12345678.0f, "-12345678.00000"},
        {0, 3.0e38f, "300000000549775"},
        {0, std::numeric_limits<float>::infinity(), "inf"},
        {0, -std::numeric_limits<float>::infinity(), "-inf"},
        {0, std::numeric_limits<float>::quiet_NaN(), "nan"},
        {1, 3.0f, "3.000000"},  // options show the number, not the element name
        {2, 1.0f, "1.000000"},
        {2, 0.0f, "0.000000"},
    };
    DisplayProbe plugin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Filling with 'x' first means any byte left unwritten fails the zero-fill check, rather
        // than passing on zeros left by an earlier case.
        std::memset(g_ParameterDisplayBuffer, 'x', sizeof g_ParameterDisplayBuffer);
        plugin.values[c.index] = c.value;
        // The answer is the global buffer itself, not a copy.
        EXPECT_EQ(plugin.GetParameterDisplay(c.index), g_ParameterDisplayBuffer);
        EXPECT_EQ(DisplayBufferText(), c.shown);
        // Zero-filled behind the text, not just terminated.
        for (std::size_t i = std::strlen(c.shown); i < sizeof g_ParameterDisplayBuffer; ++i)
            EXPECT_EQ(g_ParameterDisplayBuffer[i], '\0') << "byte " << i;
    }
}

TEST(PluginBase, ParameterDisplayOfTextsAndUndeclaredNumbers)
{
    DisplayProbe plugin;
    // Pointer equality shows that a file parameter's text is handed out directly, not copied into
    // the buffer.
    EXPECT_EQ(plugin.GetParameterDisplay(3), plugin.path.c_str()) << "a file parameter shows the effect's own text";
    EXPECT_EQ(plugin.GetParameterDisplay(4), nullptr);
}

TEST(PluginBase, ParameterDisplayReadsTheValueSourceAndSharesOneBuffer)
{
    DisplayProbe shown;
    DisplayProbe source;
    shown.values[0] = 0.25f;
    source.values[0] = 0.75f;
    // shown now reads its numbers from source, so 0.75 appears rather than shown's own 0.25.
    shown.valueSource = &source;

    const char* first = shown.GetParameterDisplay(0);
    EXPECT_STREQ(first, "0.750000");
    source.valueSource = &source;
    const char* second = source.GetParameterDisplay(0);
    EXPECT_EQ(first, second) << "one process-wide buffer";
    source.values[0] = 2.0f;
    source.GetParameterDisplay(0);
    // The first answer is overwritten by the later call, so callers must copy the text before
    // asking again.
    EXPECT_STREQ(first, "2.000000") << "the earlier answer now holds the later text";
}

TEST(PluginBase, InputStatusComparesWithTheMaximumInputCount)
{
    struct Case {
        std::int32_t maxInputs;
        std::uint32_t index;
        std::uint32_t status;
    };
    const Case cases[] = {
        {1, 0, 1}, {1, 1, FF_FAIL}, {1, 0xFFFFFFFFu, FF_FAIL}, {0, 0, FF_FAIL}, {3, 2, 1}, {3, 3, FF_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.maxInputs << ", index " << c.index);
        DisplayProbe plugin(c.maxInputs);
        EXPECT_EQ(plugin.GetInputStatus(c.index), c.status);
    }
}

TEST(PluginBase, ViewportIsCopiedByInitGLAndResizeButNotFromNull)
{
    CFFGLPlugin plugin(false);
    const FFGLViewportStruct first{1, 2, 3, 4};
    const FFGLViewportStruct second{0, 0, 1920, 1080};

    // A null viewport fails and leaves the stored one unchanged, so the width is still 0.
    EXPECT_EQ(plugin.InitGL(nullptr), FF_FAIL);
    EXPECT_EQ(plugin.viewport.width, 0u);
    EXPECT_EQ(plugin.InitGL(&first), FF_SUCCESS);
    EXPECT_EQ(plugin.viewport.x, 1u);
    EXPECT_EQ(plugin.viewport.height, 4u);
    // A failed Resize keeps the values InitGL copied, so the width stays 3.
    EXPECT_EQ(plugin.Resize(nullptr), FF_FAIL);
    EXPECT_EQ(plugin.viewport.width, 3u);
    EXPECT_EQ(plugin.Resize(&second), FF_SUCCESS);
    EXPECT_EQ(plugin.viewport.x, 0u);
    EXPECT_EQ(plugin.viewport.width, 1920u);
    EXPECT_EQ(plugin.viewport.height, 1080u);
}

TEST(PluginBase, HostStateIsStored)
{
    CFFGLPlugin plugin(false);
    EXPECT_EQ(plugin.SetTime(12.5), FF_SUCCESS);
    plugin.SetBeatInfo(128.0f, 0.25f);
    plugin.SetSampleRate(48000);
    plugin.SetHostInfo("Arena", "7.1");
    EXPECT_EQ(plugin.hostTime, 12.5);
    EXPECT_EQ(plugin.bpm, 128.0f);
    EXPECT_EQ(plugin.barPhase, 0.25f);
    EXPECT_EQ(plugin.sampleRate, 48000u);
    EXPECT_EQ(plugin.hostInfo.name, "Arena");
    EXPECT_EQ(plugin.hostInfo.version, "7.1");

    // Null texts replace the earlier ones with empty strings rather than keeping "Arena" and
    // "7.1".
    plugin.SetHostInfo(nullptr, nullptr);
    EXPECT_EQ(plugin.hostInfo.name, "");
    EXPECT_EQ(plugin.hostInfo.version, "");
}

}  // namespace
