// One instance of the plug-in, driven through plugMain on a small grey input
// as a host drives it, with its log collected and a scratch folder of its own
// for the files a test chooses as "Overlay Image". Fails on any GL error the
// debug context reports. Serves the Linux host tests and the Windows suite
// alike (ZEV_PLUGIN_PATH must be defined).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "tests/common/AnimatedGifMaker.h"
#include "tests/common/GifEncoding.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"

namespace overlay_frames {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kOverlayImage = 0;
constexpr std::uint32_t kCascadeFolder = 7;
constexpr char kStillFailed[] = "ZevFaceTracker: failed to load overlay image";
constexpr char kGifOpenFailed[] = "ZevFaceTracker: failed to open GIF file";
constexpr char kGifDecodeFailed[] = "ZevFaceTracker: failed to decode GIF";

inline bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Output pixels (RGBA) of exactly the colour, whatever their alpha.
inline int PixelsOfColour(const std::vector<std::uint8_t>& output, testfiles::GifColour colour)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < output.size(); i += 4)
        if (output[i] == colour.r && output[i + 1] == colour.g && output[i + 2] == colour.b)
            ++count;
    return count;
}

// A 16 x 8 BMP of 24-bit pixels, all one grey.
inline Bytes SmallBmp()
{
    constexpr std::uint32_t kWidth = 16;
    constexpr std::uint32_t kHeight = 8;
    constexpr std::uint32_t kPixelBytes = kWidth * kHeight * 3;  // rows of 48 bytes: no padding
    Bytes bmp = {'B', 'M'};
    const auto put = [&bmp](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bmp.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(54 + kPixelBytes, 4), put(0, 4), put(54, 4);  // file length, reserved, where the pixels start
    put(40, 4), put(kWidth, 4), put(kHeight, 4), put(1, 2), put(24, 2);
    put(0, 4), put(kPixelBytes, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    bmp.insert(bmp.end(), kPixelBytes, 200);
    return bmp;
}

// A valid overlay file of each kind, with the lines its load logs.
struct OverlayCase {
    const char* name;
    Bytes bytes;
    const char* openFailed;    // when it can't be read
    const char* decodeFailed;  // when what it holds is no picture
    const char* loadedLead;    // start of the line of its successful load
};

inline std::vector<OverlayCase> OneFileOfEachKind()
{
    return {
        {"picture.bmp", SmallBmp(), kStillFailed, kStillFailed, "ZevFaceTracker: loaded overlay 16x8 from "},
        {"animation.gif", gif_maker::MovingCheckerboardGif(16, 16, 2), kGifOpenFailed, kGifDecodeFailed,
         "ZevFaceTracker: loaded GIF 16x16, 2 frames"},
    };
}

// A new, empty folder under the system's temporary folder (ctest runs cases
// side by side: each needs its own); empty when none could be made.
inline std::filesystem::path NewScratchFolder()
{
    std::random_device random;
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && !error; ++attempt) {
        const std::filesystem::path folder = temporary / ("zev-overlay-frames-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder, error))
            return folder;
    }
    return {};
}

class OverlayFrames : public ::testing::Test {
protected:
    static constexpr std::uint32_t kFrameSide = 64;

    void SetUp() override
    {
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(context.Create()) << context.Error();
        ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
        plugin.InstallLogCollector();
        const Bytes grey(kFrameSide * kFrameSide * 4, 128);
        input = std::make_unique<host::Texture>(kFrameSide, kFrameSide, grey.data());
        target = std::make_unique<host::Framebuffer>(kFrameSide, kFrameSide);
        instance = std::make_unique<host::Instance>(plugin, host::FFGLViewportStruct{0, 0, kFrameSide, kFrameSide});
        ASSERT_TRUE(instance->Valid());
        host::LogCollector::Clear();
    }

    void TearDown() override
    {
        instance.reset();
        target.reset();
        input.reset();
        if (plugin.IsLoaded())
            plugin.Deinitialise();
        host::LogCollector::Clear();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
        if (!context.IsCreated())
            return;
        for (const std::string& error : context.DebugErrors())
            ADD_FAILURE() << "GL error: " << error;
    }

    std::string Scratch(const std::string& name) const { return (folder / name).string(); }

    void Choose(const std::string& path)
    {
        // A hang or a crash takes gtest's report with it: this line names
        // the path that did it.
        std::printf("overlay path: %s\n", path.c_str());
        std::fflush(stdout);
        ASSERT_EQ(instance->SetText(kOverlayImage, path.c_str()), host::FF_SUCCESS);
    }

    // Runs frames and answers the lines they logged on how the overlay load
    // went, in order.
    std::vector<std::string> OutcomeOfFrames(int frames)
    {
        host::LogCollector::Clear();
        const host::FFGLTextureStruct record = input->Record();
        for (int frame = 0; frame < frames; ++frame) {
            target->Bind();
            EXPECT_EQ(instance->ProcessFrame(&record, target->Name()), host::FF_SUCCESS) << "frame " << frame;
        }
        std::vector<std::string> outcome;
        for (const std::string& line : host::LogCollector::Lines())
            if (line.rfind("ZevFaceTracker: failed to", 0) == 0 || line.rfind("ZevFaceTracker: loaded", 0) == 0)
                outcome.push_back(line);
        return outcome;
    }

    // True when outcome is exactly one line that starts with lead.
    static testing::AssertionResult IsOneLineStartingWith(const std::vector<std::string>& outcome,
                                                          const std::string& lead)
    {
        if (outcome.size() == 1 && outcome.front().rfind(lead, 0) == 0)
            return testing::AssertionSuccess();
        testing::AssertionResult result = testing::AssertionFailure() << "not one line starting with \"" << lead
                                                                      << "\"; the outcome lines:";
        for (const std::string& line : outcome)
            result << "\n  " << line;
        return result;
    }

    std::filesystem::path folder = NewScratchFolder();
    host::HeadlessGLContext context;
    host::PluginLibrary plugin;
    std::unique_ptr<host::Texture> input;
    std::unique_ptr<host::Framebuffer> target;
    std::unique_ptr<host::Instance> instance;
};

}  // namespace overlay_frames
