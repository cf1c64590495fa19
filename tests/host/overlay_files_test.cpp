// The user's overlay picture on a real face, through the plug-in as a host
// drives it: it covers the face whatever "Default Asset" says, in its own
// colours, and a file that fails to load gives the built-in overlay back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/PluginLibrary.h"

namespace {

using host::FF_SUCCESS;
using host::FFGLTextureStruct;
using host::FFGLViewportStruct;

constexpr std::uint32_t kOverlayImage = 0;
constexpr std::uint32_t kDefaultAsset = 1;
constexpr std::uint32_t kCascadeFolder = 7;
constexpr std::uint32_t kSensitivity = 8;
// At this "Sensitivity" the cascade finds her face and nothing else.
constexpr float kOneFaceSensitivity = 0.5f;
constexpr char kCascade[] = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

struct Rgb {
    std::uint8_t r, g, b;
};
// A colour the photograph doesn't hold, and that a tint (which keeps only the
// red channel) or a hue turn would change.
constexpr Rgb kUserColour = {0, 0, 255};

class UserOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.Create()) << context.Error();
        ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();

        int channels = 0;
        stbi_uc* pixels = stbi_load(ZEV_TEST_DATA_DIR "/astronaut.png", &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << "run scripts/setup.sh to fetch the test pictures";
        // Bottom row first, as OpenGL stores it.
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(width * height * 4));
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        for (int row = 0; row < height; ++row)
            std::copy_n(pixels + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes,
                        rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * rowBytes));
        stbi_image_free(pixels);
        photograph = std::make_unique<host::Texture>(width, height, rows.data());
        target = std::make_unique<host::Framebuffer>(width, height);

        // ctest runs the cases of this file side by side: each needs a folder of its own.
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "zev-user-overlay-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        userPicture = (folder / "user.png").string();
        const std::vector<std::uint8_t> solid(8 * 8 * 4, 255);
        std::vector<std::uint8_t> coloured = solid;
        for (std::size_t i = 0; i < coloured.size(); i += 4) {
            coloured[i] = kUserColour.r;
            coloured[i + 1] = kUserColour.g;
            coloured[i + 2] = kUserColour.b;
        }
        ASSERT_NE(stbi_write_png(userPicture.c_str(), 8, 8, 4, coloured.data(), 8 * 4), 0);
    }

    void TearDown() override
    {
        if (plugin.IsLoaded())
            plugin.Deinitialise();  // as a host does before unloading: frees the prototype
        target.reset();
        photograph.reset();
        std::filesystem::remove_all(folder);
        if (!context.IsCreated())
            return;
        for (const std::string& error : context.DebugErrors())
            ADD_FAILURE() << "GL error: " << error;
    }

    // The output of an instance's first frame with these settings.
    std::vector<std::uint8_t> OutputOfOneFrame(const std::string& overlayPath, float defaultAsset)
    {
        const FFGLViewportStruct viewport = {0, 0, static_cast<std::uint32_t>(width),
                                             static_cast<std::uint32_t>(height)};
        host::Instance instance(plugin, viewport);
        EXPECT_TRUE(instance.Valid());
        EXPECT_EQ(instance.SetText(kCascadeFolder, kCascade), FF_SUCCESS);
        EXPECT_EQ(instance.SetFloat(kSensitivity, kOneFaceSensitivity), FF_SUCCESS);
        EXPECT_EQ(instance.SetFloat(kDefaultAsset, defaultAsset), FF_SUCCESS);
        EXPECT_EQ(instance.SetText(kOverlayImage, overlayPath.c_str()), FF_SUCCESS);

        target->Bind();
        target->Clear(0, 0, 0, 0);
        const FFGLTextureStruct input = photograph->Record();
        EXPECT_EQ(instance.ProcessFrame(&input, target->Name()), FF_SUCCESS);
        return target->ReadPixels();
    }

    static int CountUserColour(const std::vector<std::uint8_t>& output)
    {
        int count = 0;
        for (std::size_t i = 0; i < output.size(); i += 4)
            if (output[i] == kUserColour.r && output[i + 1] == kUserColour.g && output[i + 2] == kUserColour.b)
                ++count;
        return count;
    }

    static int CountDifferentPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        int count = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            if (!std::equal(a.begin() + static_cast<std::ptrdiff_t>(i), a.begin() + static_cast<std::ptrdiff_t>(i + 4),
                            b.begin() + static_cast<std::ptrdiff_t>(i)))
                ++count;
        return count;
    }

    host::HeadlessGLContext context;
    host::PluginLibrary plugin;
    int width = 0;
    int height = 0;
    std::unique_ptr<host::Texture> photograph;
    std::unique_ptr<host::Framebuffer> target;
    std::filesystem::path folder;
    std::string userPicture;
};

// Drawn on its own ("None"), the picture covers the overlay quad over the
// face; every other choice draws exactly the same, untinted, area.
TEST_F(UserOverlay, WinsOverEveryDefaultAssetAndIsNeverTinted)
{
    const int alone = CountUserColour(OutputOfOneFrame(userPicture, 2.0f));
    ASSERT_GT(alone, 1000) << "the user's picture should cover the face";

    const struct {
        const char* name;
        float value;
    } assets[] = {{"QMN Logo", 0.0f}, {"Gas Mask", 1.0f}, {"Logo Nodes", 3.0f}};
    for (const auto& asset : assets) {
        SCOPED_TRACE(asset.name);
        EXPECT_EQ(CountUserColour(OutputOfOneFrame(userPicture, asset.value)), alone);
    }
}

TEST_F(UserOverlay, AFileThatFailsGivesTheDefaultAssetBack)
{
    const std::string missing = (folder / "missing.png").string();
    const std::vector<std::uint8_t> bare = OutputOfOneFrame(missing, 2.0f);
    const std::vector<std::uint8_t> gasMask = OutputOfOneFrame(missing, 1.0f);
    EXPECT_EQ(CountUserColour(gasMask), 0);
    EXPECT_GT(CountDifferentPixels(bare, gasMask), 1000) << "the gas mask should cover the face";
    EXPECT_EQ(gasMask, OutputOfOneFrame("", 1.0f));
}

}  // namespace
