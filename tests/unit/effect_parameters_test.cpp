// The effect's declared parameter table, its float and text accessors, the
// shared text buffers, the factory and the creation log line.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "effect/ZevFaceTracker.h"
#include "tests/common/ExpectedPlugin.h"
#include "tools/host/LogCollector.h"

namespace {

// Copies the float's bytes into an integer so comparisons are bit for bit: -0.0f and 0.0f differ,
// and two NaNs with the same bits compare equal, unlike float ==.
std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every test starts with an empty log that collects the effect's lines.
class EffectTest : public ::testing::Test {
protected:
    // The collector is installed before it is cleared, so every line the effect logs during the
    // test lands in an empty list; TearDown removes the callback again.
    void SetUp() override
    {
        SetLogCallback(host::LogCollector::Callback);
        host::LogCollector::Clear();
    }
    void TearDown() override { SetLogCallback(nullptr); }
};

using EffectParameterTable = EffectTest;

// Walks the expected table index by index and checks each declared property of the parameter
// against it; the final check shows that index 24, one past the table, has no name.
TEST_F(EffectParameterTable, DeclaresTheTwentyFourParametersInOrder)
{
    ZevFaceTracker effect;
    // An ASSERT here stops the loop before it could index past either table when the counts
    // differ.
    ASSERT_EQ(effect.GetNumParameters(), expected::kParameters.size());

    for (std::uint32_t i = 0; i < expected::kParameters.size(); ++i) {
        const expected::Parameter& want = expected::kParameters[i];
        // Labels every failure inside the loop with the parameter's name, since the index alone is
        // hard to read back.
        SCOPED_TRACE(want.name);
        ASSERT_NE(effect.GetParameterName(i), nullptr);
        EXPECT_STREQ(effect.GetParameterName(i), want.name);
        EXPECT_EQ(effect.GetParameterType(i), want.type);

        const FFMixed defaultValue = effect.GetParameterDefault(i);
        // File parameters answer a non-null pointer to an empty string as default and declare no
        // elements; every other type is compared as the raw 32-bit pattern of its default.
        if (want.type == expected::kTypeFile) {
            ASSERT_NE(defaultValue.PointerValue, nullptr);
            EXPECT_STREQ(static_cast<const char*>(defaultValue.PointerValue), "");
            EXPECT_EQ(effect.GetNumParameterElements(i), 0u);
        } else {
            EXPECT_EQ(defaultValue.UIntValue, want.defaultBits);
        }

        // Each option element's default is its own index as a float, e.g. element 2 must answer
        // Bits(2.0f).
        if (want.type == expected::kTypeOption) {
            ASSERT_EQ(effect.GetNumParameterElements(i), want.elements.size());
            for (std::uint32_t e = 0; e < want.elements.size(); ++e) {
                EXPECT_STREQ(effect.GetParameterElementName(i, e), want.elements[e].c_str());
                EXPECT_EQ(effect.GetParameterElementDefault(i, e), Bits(static_cast<float>(e)));
            }
        }
        if (want.type == expected::kTypeStandard || want.type == expected::kTypeBoolean) {
            EXPECT_EQ(effect.GetNumParameterElements(i), 1u);
        }

        // The extension count is checked for every type, not only files, so each parameter must
        // report exactly as many extensions as its table row lists.
        ASSERT_EQ(effect.GetNumFileParameterExtensions(i), want.extensions.size());
        for (std::uint32_t e = 0; e < want.extensions.size(); ++e)
            EXPECT_STREQ(effect.GetFileParameterExtension(i, e), want.extensions[e].c_str());

        // The effect sets no range, display name or group of its own.
        float min = -1.0f, max = -1.0f;
        // Both outputs start at -1 so the test can see that the call writes min and max, giving
        // the 0 to 1 range.
        effect.GetParameterRange(i, min, max);
        EXPECT_EQ(min, 0.0f);
        EXPECT_EQ(max, 1.0f);
        EXPECT_EQ(effect.GetParameterDisplayName(i), "");
        EXPECT_EQ(effect.GetParameterGroup(i), "");
    }
    EXPECT_EQ(effect.GetParameterName(24), nullptr);
}

TEST_F(EffectParameterTable, TakesExactlyOneInputWithoutTopLeftOrientation)
{
    ZevFaceTracker effect;
    // The getters return signed counts, hence the casts of the table's constants.
    EXPECT_EQ(effect.GetMinInputs(), static_cast<std::int32_t>(expected::kMinInputs));
    EXPECT_EQ(effect.GetMaxInputs(), static_cast<std::int32_t>(expected::kMaxInputs));
    EXPECT_FALSE(effect.IsTopLeftTextureOrientationSupported());
}

// A new instance must answer each float parameter's declared default, bit for bit.
TEST_F(EffectParameterTable, FreshValuesAreTheDeclaredDefaults)
{
    ZevFaceTracker effect;
    for (std::uint32_t i = 0; i < expected::kParameters.size(); ++i) {
        // File parameters have no float value to compare, so they are skipped.
        if (expected::kParameters[i].type == expected::kTypeFile)
            continue;
        SCOPED_TRACE(expected::kParameters[i].name);
        EXPECT_EQ(Bits(effect.GetFloatParameter(i)), expected::kParameters[i].defaultBits);
    }
    // Parameter 8 (sensitivity in the member table below) is checked again by its named constant.
    EXPECT_EQ(Bits(effect.GetFloatParameter(8)), expected::kBits07);
    // maxFaces has no parameter number in the member table below; a fresh instance starts it at 8.
    EXPECT_EQ(effect.maxFaces, 8.0f);
}

using EffectFloatParameters = EffectTest;

// Parameter number to member: a swapped pair here would silently drive the
// wrong part of the effect.
TEST_F(EffectFloatParameters, EachNumberReachesItsOwnMember)
{
    using Z = ZevFaceTracker;
    // Pairs each float parameter number with a pointer to the member it must write; numbers 0 and
    // 7 are absent because they are text parameters.
    const struct {
        std::uint32_t index;
        float Z::*member;
    } cases[] = {
        {1, &Z::defaultAsset},     {2, &Z::overlayScale},      {3, &Z::faceEffect},
        {4, &Z::effectIntensity},  {5, &Z::showNetwork},       {6, &Z::smooth},
        {8, &Z::sensitivity},      {9, &Z::hueShift},          {10, &Z::networkThickness},
        {11, &Z::particleType},    {12, &Z::particleRate},     {13, &Z::particleSize},
        {14, &Z::particleLife},    {15, &Z::particleGravity},  {16, &Z::minFaceSize},
        {17, &Z::scanResolution},  {18, &Z::edgeDetect},       {19, &Z::frameHold},
        {20, &Z::desaturation},    {21, &Z::contrast},         {22, &Z::pinkIsolation},
        {23, &Z::chromaticAberration},
    };
    ZevFaceTracker effect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // 100 plus the index gives every parameter a different value, e.g. number 11 writes 111,
        // so a swapped mapping shows up as the wrong value in the member.
        const float value = 100.0f + static_cast<float>(c.index);
        ASSERT_EQ(effect.SetFloatParameter(c.index, value), FF_SUCCESS);
        // Reads the member directly as well as through the getter, so setter and getter are each
        // checked against storage.
        EXPECT_EQ(effect.*c.member, value);
        EXPECT_EQ(effect.GetFloatParameter(c.index), value);
    }
}

// Values outside any plausible range (9.7, -2.4, 1e30) must come back unchanged, and -0.0 must
// keep its sign, which only the bit comparison shows.
TEST_F(EffectFloatParameters, ValuesAreStoredWithoutClampingOrRounding)
{
    const struct {
        std::uint32_t index;
        float value;
    } cases[] = {
        {3, 9.7f}, {11, -2.4f}, {2, 1.0e30f}, {5, 0.5f}, {23, -0.0f},
    };
    ZevFaceTracker effect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(effect.SetFloatParameter(c.index, c.value), FF_SUCCESS);
        EXPECT_EQ(Bits(effect.GetFloatParameter(c.index)), Bits(c.value));
    }
    // NaN is also stored; isnan checks it because NaN never equals itself.
    EXPECT_EQ(effect.SetFloatParameter(9, std::numeric_limits<float>::quiet_NaN()), FF_SUCCESS);
    EXPECT_TRUE(std::isnan(effect.GetFloatParameter(9)));
}

TEST_F(EffectFloatParameters, TextAndUndeclaredNumbersHaveNoFloat)
{
    ZevFaceTracker effect;
    // 0 and 7 are the text parameters; the rest are past the table, up to the largest unsigned
    // values.
    for (std::uint32_t index : {0u, 7u, 24u, 25u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        // Snapshots all 24 values before each refused set, so a write that landed in some other
        // member would show as a change.
        std::uint32_t before[24];
        for (std::uint32_t i = 0; i < 24; ++i)
            before[i] = Bits(effect.GetFloatParameter(i));

        EXPECT_EQ(effect.SetFloatParameter(index, 0.25f), FF_FAIL);
        // A number without a float reads back as 0.0.
        EXPECT_EQ(Bits(effect.GetFloatParameter(index)), Bits(0.0f));
        for (std::uint32_t i = 0; i < 24; ++i)
            EXPECT_EQ(Bits(effect.GetFloatParameter(i)), before[i]) << "parameter " << i;
    }
    // A refused float set must not touch either text member.
    EXPECT_TRUE(effect.overlay.path.empty());
    EXPECT_TRUE(effect.cascadeFolder.empty());
}

using EffectTextParameters = EffectTest;

TEST_F(EffectTextParameters, NullTextAndNonTextNumbersAreRefused)
{
    ZevFaceTracker effect;
    // Cleared again after construction, so the empty-log check below concerns only the refused
    // calls.
    host::LogCollector::Clear();
    EXPECT_EQ(effect.SetTextParameter(0, nullptr), FF_FAIL);
    EXPECT_EQ(effect.SetTextParameter(7, nullptr), FF_FAIL);
    EXPECT_FALSE(effect.overlay.needsLoad);
    EXPECT_TRUE(host::LogCollector::Lines().empty()) << "a refused text must not start a search";

    // Float and undeclared numbers refuse text, even a valid-looking file name.
    for (std::uint32_t index : {1u, 5u, 8u, 24u, 0xFFFFFFFFu})
        EXPECT_EQ(effect.SetTextParameter(index, "x.png"), FF_FAIL) << index;
    EXPECT_TRUE(effect.overlay.path.empty());
    EXPECT_TRUE(effect.cascadeFolder.empty());
}

// Setting the overlay text only records the path and raises needsLoad; no texture is made at this
// point.
TEST_F(EffectTextParameters, OverlayImageOnlyMakesALoadPending)
{
    ZevFaceTracker effect;
    // An empty path is accepted and still marks a load as pending.
    EXPECT_EQ(effect.SetTextParameter(0, ""), FF_SUCCESS);
    EXPECT_TRUE(effect.overlay.needsLoad);
    EXPECT_TRUE(effect.overlay.path.empty());

    EXPECT_EQ(effect.SetTextParameter(0, "/pictures/mask.png"), FF_SUCCESS);
    EXPECT_EQ(effect.overlay.path, "/pictures/mask.png");
    EXPECT_EQ(effect.overlay.texture, 0u) << "decoding needs a GL context; it waits for a frame";

    // Setting the same path again asks for a new load.
    effect.overlay.needsLoad = false;
    EXPECT_EQ(effect.SetTextParameter(0, "/pictures/mask.png"), FF_SUCCESS);
    EXPECT_TRUE(effect.overlay.needsLoad);
}

// A 2000-character path is kept whole in the member, while the getter answers a pointer to the
// shared static buffer holding its first 1023 characters with a terminator at index 1023.
TEST_F(EffectTextParameters, GetTextAnswersACutTerminatedCopy)
{
    ZevFaceTracker effect;
    const std::string longPath(2000, 'p');
    ASSERT_EQ(effect.SetTextParameter(0, longPath.c_str()), FF_SUCCESS);
    EXPECT_EQ(effect.overlay.path, longPath) << "the member keeps the whole text";

    const FFMixed answer = effect.GetTextParameter(0);
    ASSERT_EQ(answer.PointerValue, static_cast<void*>(ZevFaceTracker::overlayPathBuffer));
    EXPECT_EQ(std::string(ZevFaceTracker::overlayPathBuffer), longPath.substr(0, 1023));
    EXPECT_EQ(ZevFaceTracker::overlayPathBuffer[1023], '\0');

    // A shorter text afterwards leaves no tail of the longer one.
    ASSERT_EQ(effect.SetTextParameter(0, "a.gif"), FF_SUCCESS);
    effect.GetTextParameter(0);
    EXPECT_STREQ(ZevFaceTracker::overlayPathBuffer, "a.gif");
    for (std::size_t i = 5; i < ZevFaceTracker::kTextBufferSize; ++i)
        ASSERT_EQ(ZevFaceTracker::overlayPathBuffer[i], '\0') << "byte " << i;
}

// Before any set, both text numbers answer a non-null empty string.
TEST_F(EffectTextParameters, FreshInstanceAnswersEmptyTexts)
{
    ZevFaceTracker effect;
    for (std::uint32_t index : {0u, 7u}) {
        const FFMixed answer = effect.GetTextParameter(index);
        ASSERT_NE(answer.PointerValue, nullptr);
        EXPECT_STREQ(static_cast<const char*>(answer.PointerValue), "");
    }
}

TEST_F(EffectTextParameters, OtherNumbersAnswerNull)
{
    ZevFaceTracker effect;
    // A zero Bits field means a null pointer answer for every number that is not a text parameter.
    for (std::uint32_t index : {1u, 2u, 6u, 8u, 23u, 24u, 0xFFFFFFFFu})
        EXPECT_EQ(effect.GetTextParameter(index).Bits, 0u) << index;
}

// The buffers are static members: a later get from another instance overwrites the memory an
// earlier answer points to, so a pointer returned by one instance can change under another.
TEST_F(EffectTextParameters, BuffersAreSharedByAllInstances)
{
    ZevFaceTracker first;
    ZevFaceTracker second;
    ASSERT_EQ(first.SetTextParameter(7, "first/any.xml"), FF_SUCCESS);
    ASSERT_EQ(second.SetTextParameter(7, "second/any.xml"), FF_SUCCESS);

    const FFMixed fromFirst = first.GetTextParameter(7);
    EXPECT_STREQ(static_cast<const char*>(fromFirst.PointerValue), "first/any.xml");
    const FFMixed fromSecond = second.GetTextParameter(7);
    // Both instances answer the same address, and the first answer now reads the second instance's
    // text.
    EXPECT_EQ(fromSecond.PointerValue, fromFirst.PointerValue);
    EXPECT_STREQ(static_cast<const char*>(fromFirst.PointerValue), "second/any.xml");

    // The two parameters have separate buffers.
    ASSERT_EQ(first.SetTextParameter(0, "face.png"), FF_SUCCESS);
    // Numbers 0 and 7 use separate buffers, and filling 0 leaves 7's copy intact.
    EXPECT_NE(first.GetTextParameter(0).PointerValue, first.GetTextParameter(7).PointerValue);
    EXPECT_STREQ(static_cast<const char*>(second.GetTextParameter(7).PointerValue), "second/any.xml");
}

using EffectFactory = EffectTest;

// Two objects from the factory each log the creation line once, and both are distinct objects.
TEST_F(EffectFactory, EveryObjectLogsTheCreationLineOnce)
{
    CFFGLPlugin* prototype = nullptr;
    CFFGLPlugin* instance = nullptr;
    ASSERT_EQ(CreateEffectInstance(&prototype), FF_SUCCESS);
    ASSERT_EQ(CreateEffectInstance(&instance), FF_SUCCESS);
    // Ownership is taken before the ASSERTs below, so both objects are deleted even when a check
    // stops the test early.
    std::unique_ptr<CFFGLPlugin> ownPrototype(prototype);
    std::unique_ptr<CFFGLPlugin> ownInstance(instance);

    ASSERT_NE(prototype, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(prototype, instance);
    // The factory's object must have ZevFaceTracker as its dynamic type.
    EXPECT_NE(dynamic_cast<ZevFaceTracker*>(instance), nullptr);
    const std::vector<std::string> lines = {expected::kCreatedLine, expected::kCreatedLine};
    EXPECT_EQ(host::LogCollector::Lines(), lines) << "construction searches no cascade and logs one line";
}

TEST_F(EffectFactory, RefusesANullDestination)
{
    // A null destination is refused before anything is created or logged.
    EXPECT_EQ(CreateEffectInstance(nullptr), FF_FAIL);
    EXPECT_TRUE(host::LogCollector::Lines().empty());
}

}  // namespace
