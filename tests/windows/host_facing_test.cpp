// What a host reads from the DLL before and around instances: the parameter
// table and capabilities (the same check as the Linux library's), and the
// Windows test host's own context, which the frame tests rely on.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/common/ParameterTableChecks.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/HostGL.h"
#include "tools/host/PluginLibrary.h"

namespace {

TEST(HostFacing, ParameterTableAndCapabilitiesAreTheLinuxLibrarys)
{
    host::PluginLibrary plugin;
    ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
    checks::ExpectParameterTable(plugin);
    checks::ExpectOneInputEffectCapabilities(plugin);
}

TEST(HostFacing, WglContextIsCoreDebugAtLeast41)
{
    host::HeadlessGLContext context;
    ASSERT_TRUE(context.Create(4, 1)) << context.Error();
    GLint major = 0, minor = 0, flags = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 41) << context.Version();
    EXPECT_NE(flags & GL_CONTEXT_FLAG_DEBUG_BIT, 0);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    std::printf("OpenGL %s on %s\n", context.Version().c_str(), context.Renderer().c_str());

    // The debug output reaches the host: a texture name never generated is
    // an error in a core profile.
    glBindTexture(GL_TEXTURE_2D, 0xBAD);
    EXPECT_EQ(context.DebugErrors().size(), 1u);
}

}  // namespace
