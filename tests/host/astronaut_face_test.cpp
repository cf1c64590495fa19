// The face that the Linux library finds in the astronaut photograph, pinned
// as the rectangle that every other build of the plug-in (the Windows DLL
// under Wine) must find too.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/AstronautFace.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/PluginLibrary.h"

namespace {

TEST(AstronautFace, LinuxLibraryInvertsExactlyThePinnedRectangle)
{
    const astronaut::Photo photo = astronaut::LoadPhoto(std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png");
    ASSERT_EQ(photo.width, static_cast<std::uint32_t>(astronaut::kPhotoSize))
        << "astronaut.png missing from " ZEV_TEST_DATA_DIR;
    host::PluginLibrary plugin;
    ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
    host::HeadlessGLContext context;
    ASSERT_TRUE(context.Create()) << context.Error();

    const astronaut::FrameRun run = astronaut::RunNegativeFrames(
        plugin, photo, std::string(ZEV_TEST_DATA_DIR) + "/haarcascade_frontalface_default.xml", 3);
    ASSERT_EQ(run.error, "");
    const astronaut::Inversion inversion = astronaut::FindInversion(photo, run.output);
    astronaut::ExpectThePinnedFace(inversion, 0);  // exactly: this is the build it was measured on
    EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front();
}

}  // namespace
