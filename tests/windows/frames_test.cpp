// Frames through the DLL: the astronaut photograph with the Negative face
// effect, the face found where the Linux library finds it, and no error from
// the debug context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/common/AstronautFace.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/PluginLibrary.h"

namespace {

// Loads the DLL and a 4.1 debug context, runs the Negative effect over the photograph with the
// cascade through RunNegativeFrames, then finds the inverted box and checks it against the Linux
// library's pinned box.
TEST(Frames, AstronautFaceIsTheLinuxLibrarysWithinTwoScanPixels)
{
    const astronaut::Photo photo = astronaut::LoadPhoto(std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png");
    // A width other than kPhotoSize stops the test before the plug-in is loaded; the message names
    // the data folder.
    ASSERT_EQ(photo.width, static_cast<std::uint32_t>(astronaut::kPhotoSize))
        << "astronaut.png missing from " ZEV_TEST_DATA_DIR;
    host::PluginLibrary plugin;
    ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
    host::HeadlessGLContext context;
    ASSERT_TRUE(context.Create(4, 1)) << context.Error();

    const astronaut::FrameRun run = astronaut::RunNegativeFrames(
        plugin, photo, std::string(ZEV_TEST_DATA_DIR) + "/haarcascade_frontalface_default.xml", 5);
    ASSERT_EQ(run.error, "");
    const astronaut::Inversion inversion = astronaut::FindInversion(photo, run.output);
    const astronaut::Box& box = inversion.box;
    const astronaut::Box& want = astronaut::kLinuxFaceBox;
    // An empty box means no face was inverted, and ASSERT stops the test before the comparison.
    ASSERT_FALSE(box.Empty()) << "no face was inverted";
    std::printf("inverted: x %d..%d, y %d..%d (the Linux library's: x %d..%d, y %d..%d)\n", box.left, box.right,
                box.bottom, box.top, want.left, want.right, want.bottom, want.top);
    astronaut::ExpectThePinnedFace(inversion, astronaut::kToleranceOutputPixels);
    // The streamed front() is evaluated only when the expectation fails, that is, only when the
    // list is not empty.
    EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front();
}

}  // namespace
