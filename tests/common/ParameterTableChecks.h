// The parameter table and capabilities as a host reads them through plugMain,
// checked against tests/common/ExpectedPlugin.h: one check for every suite
// that loads a build of the plug-in (Linux library, Windows DLL).
//
// GoogleTest assertions; call from inside a test with the library loaded.
// Reads only the prototype: no GL context needed.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "tests/common/ExpectedPlugin.h"
#include "tools/host/PluginLibrary.h"

namespace checks {

inline void ExpectParameterTable(const host::PluginLibrary& plugin)
{
    ASSERT_EQ(plugin.NumParameters(), expected::kParameters.size());
    for (std::uint32_t i = 0; i < expected::kParameters.size(); ++i) {
        const expected::Parameter& want = expected::kParameters[i];
        SCOPED_TRACE(want.name);
        ASSERT_NE(plugin.ParameterName(i), nullptr);
        EXPECT_STREQ(plugin.ParameterName(i), want.name);
        EXPECT_EQ(plugin.ParameterType(i), want.type);

        const host::FFMixed defaultValue = plugin.ParameterDefault(i);
        if (want.type == expected::kTypeFile) {
            ASSERT_NE(defaultValue.PointerValue, nullptr);
            EXPECT_STREQ(static_cast<const char*>(defaultValue.PointerValue), "");
        } else {
            EXPECT_TRUE(host::Is32BitAnswer(defaultValue));
            EXPECT_EQ(defaultValue.UIntValue, want.defaultBits);
        }

        if (want.type == expected::kTypeOption) {
            ASSERT_EQ(plugin.NumParameterElements(i), want.elements.size());
            for (std::uint32_t e = 0; e < want.elements.size(); ++e) {
                EXPECT_STREQ(plugin.ParameterElementName(i, e), want.elements[e].c_str());
                EXPECT_EQ(host::AnswerAsFloat(plugin.ParameterElementDefault(i, e)), static_cast<float>(e));
            }
        }
        EXPECT_EQ(plugin.FileExtensions(i), want.extensions);

        float min = -1.0f, max = -1.0f;
        EXPECT_EQ(plugin.ParameterRange(i, min, max), host::FF_SUCCESS);
        EXPECT_EQ(min, 0.0f);
        EXPECT_EQ(max, 1.0f);
        EXPECT_EQ(plugin.ParameterVisibility(i), 1u);
        EXPECT_EQ(plugin.ParameterUsage(i), 0u);
    }
}

inline void ExpectOneInputEffectCapabilities(const host::PluginLibrary& plugin)
{
    EXPECT_EQ(plugin.PluginCaps(host::FF_CAP_MINIMUM_INPUT_FRAMES), expected::kMinInputs);
    EXPECT_EQ(plugin.PluginCaps(host::FF_CAP_MAXIMUM_INPUT_FRAMES), expected::kMaxInputs);
    EXPECT_EQ(plugin.PluginCaps(host::FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION), 0u);
}

}  // namespace checks
