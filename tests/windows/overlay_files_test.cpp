// Hostile overlay files through the DLL, where the decoder runs on msvcrt's
// allocator: every file of the collected crashers and a few made here is
// chosen as "Overlay Image" on an instance tracking the astronaut's face, and
// every frame must succeed with the load's outcome in the log, the process
// alive. Also a missing file: it fails on every frame, and the frame after
// it appears loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tests/common/AnimatedGifMaker.h"
#include "tests/common/AstronautFace.h"
#include "tests/windows/WindowsFolders.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kOverlayImage = 0;
constexpr int kFramesPerFile = 3;
constexpr char kStillFailed[] = "ZevFaceTracker: failed to load overlay image";
constexpr char kGifDecodeFailed[] = "ZevFaceTracker: failed to decode GIF";
constexpr char kGifOpenFailed[] = "ZevFaceTracker: failed to open GIF file";
constexpr char kLoadedPrefix[] = "ZevFaceTracker: loaded";

bool IsFailureLine(const std::string& line)
{
    return line == kStillFailed || line == kGifDecodeFailed || line == kGifOpenFailed;
}

bool IsLoadedLine(const std::string& line)
{
    return line.rfind(kLoadedPrefix, 0) == 0;
}

// The collected lines that tell how a load went.
std::vector<std::string> OutcomeLines()
{
    std::vector<std::string> outcome;
    for (const std::string& line : host::LogCollector::Lines())
        if (IsFailureLine(line) || IsLoadedLine(line))
            outcome.push_back(line);
    return outcome;
}

// A load either succeeds once, on the first frame, or stays pending and
// fails again, with the same line, on every frame.
testing::AssertionResult LoadedOnceOrFailedEveryFrame(const std::vector<std::string>& outcome)
{
    if (outcome.size() == 1 && IsLoadedLine(outcome.front()))
        return testing::AssertionSuccess();
    const bool failedEveryFrame = outcome.size() == static_cast<std::size_t>(kFramesPerFile) &&
                                  IsFailureLine(outcome.front()) &&
                                  std::count(outcome.begin(), outcome.end(), outcome.front()) == kFramesPerFile;
    if (failedEveryFrame)
        return testing::AssertionSuccess();
    testing::AssertionResult result = testing::AssertionFailure();
    result << "load outcome lines over " << kFramesPerFile << " frames:";
    for (const std::string& line : outcome)
        result << "\n  " << line;
    return result;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A valid 16 x 8 RGBA PNG.
Bytes SmallPng()
{
    const Bytes pixels(16 * 8 * 4, 200);
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), 16 * 4, 16, 8, 4, &length);
    Bytes bytes(png, png + length);
    STBIW_FREE(png);
    return bytes;
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// SmallPng's header changed to claim 16384 x 16384: its data holds 16 x 8.
Bytes PngClaimingHugeSides()
{
    Bytes png = SmallPng();
    PutBigEndian(png, 16, 16384);
    PutBigEndian(png, 20, 16384);
    return png;
}

// A logical screen of 16384 x 16384 without a colour table, then the trailer.
Bytes HugeScreenWithoutFrames()
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    gif_maker::AppendWord(gif, 16384);
    gif_maker::AppendWord(gif, 16384);
    gif.insert(gif.end(), {0, 0, 0, 0x3B});
    return gif;
}

// The regular files of folder, by name; empty when it is missing.
std::vector<fs::path> FilesIn(const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

class OverlayFiles : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.Path().empty());
        photo = astronaut::LoadPhoto(std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png");
        ASSERT_EQ(photo.width, static_cast<std::uint32_t>(astronaut::kPhotoSize))
            << "astronaut.png missing from " ZEV_TEST_DATA_DIR;
        ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
        plugin.InstallLogCollector();
        ASSERT_TRUE(context.Create(4, 1)) << context.Error();
        input = std::make_unique<host::Texture>(photo.width, photo.height, photo.pixels.data());
        target = std::make_unique<host::Framebuffer>(photo.width, photo.height);
        instance = std::make_unique<host::Instance>(plugin,
                                                    host::FFGLViewportStruct{0, 0, photo.width, photo.height});
        ASSERT_TRUE(instance->Valid());
        const std::string cascade = std::string(ZEV_TEST_DATA_DIR) + "/haarcascade_frontalface_default.xml";
        ASSERT_EQ(instance->SetText(astronaut::ParameterNumber("Cascade Folder (any xml)"), cascade.c_str()),
                  host::FF_SUCCESS);
        // Her face, with the user's picture alone drawn over it.
        ASSERT_EQ(instance->SetFloat(astronaut::ParameterNumber("Sensitivity"), astronaut::kOneFaceSensitivity),
                  host::FF_SUCCESS);
        ASSERT_EQ(instance->SetFloat(astronaut::ParameterNumber("Default Asset"), 2.0f), host::FF_SUCCESS);
    }

    void TearDown() override
    {
        instance.reset();
        target.reset();
        input.reset();
        for (const std::string& error : context.DebugErrors())
            ADD_FAILURE() << "GL error: " << error;
    }

    // Chooses path and runs the frames; the outcome lines they logged.
    std::vector<std::string> ChooseAndRun(const std::string& path)
    {
        // A crash takes the process, and gtest's report with it: this line
        // names the file that did it.
        std::printf("overlay file: %s\n", path.c_str());
        std::fflush(stdout);
        EXPECT_EQ(instance->SetText(kOverlayImage, path.c_str()), host::FF_SUCCESS);
        host::LogCollector::Clear();
        RunFrames();
        return OutcomeLines();
    }

    void RunFrames()
    {
        const host::FFGLTextureStruct record = input->Record();
        for (int frame = 0; frame < kFramesPerFile; ++frame) {
            target->Bind();
            EXPECT_EQ(instance->ProcessFrame(&record, target->Name()), host::FF_SUCCESS) << "frame " << frame;
        }
    }

    std::string Scratch(const char* name) const { return scratch.Path() + name; }

    windows_suite::ScratchFolder scratch{"zev-overlay-files"};
    astronaut::Photo photo;
    host::PluginLibrary plugin;
    host::HeadlessGLContext context;
    std::unique_ptr<host::Texture> input;
    std::unique_ptr<host::Framebuffer> target;
    std::unique_ptr<host::Instance> instance;
};

TEST_F(OverlayFiles, EveryCollectedCrasherFailsOrLoadsWithEveryFrameSucceeding)
{
    const std::vector<fs::path> files = FilesIn(ZEV_OVERLAY_CRASHERS_DIR);
    ASSERT_FALSE(files.empty()) << "no files in " ZEV_OVERLAY_CRASHERS_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_TRUE(LoadedOnceOrFailedEveryFrame(ChooseAndRun(file.string())));
    }
}

TEST_F(OverlayFiles, CraftedFilesFailWithTheirLineOnEveryFrame)
{
    const struct {
        const char* what;
        const char* name;
        Bytes bytes;
        const char* line;
    } cases[] = {
        {"PNG header claiming 16384 x 16384, 16 x 8 pixels of data", "claims.png", PngClaimingHugeSides(),
         kStillFailed},
        {"GIF screen of 16384 x 16384 without frames", "screen.gif", HugeScreenWithoutFrames(), kGifDecodeFailed},
        {"text under .gif", "notes.gif", {'n', 'o', 't', ' ', 'a', ' ', 'G', 'I', 'F', '\n'}, kGifDecodeFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Scratch(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        EXPECT_EQ(ChooseAndRun(path), std::vector<std::string>(kFramesPerFile, c.line));
    }
}

// A missing file is no failure of the file's own: it is tried on every
// frame, so the frame after it is written loads it.
TEST_F(OverlayFiles, AMissingFileFailsOnEveryFrameUntilItAppears)
{
    const std::string still = Scratch("appears.png");
    const std::string gif = Scratch("appears.gif");
    const struct {
        const std::string& path;
        Bytes bytes;
        const char* failure;
        std::string loaded;
    } cases[] = {
        {still, SmallPng(), kStillFailed, "ZevFaceTracker: loaded overlay 16x8 from " + still},
        {gif, gif_maker::MovingCheckerboardGif(16, 16, 2), kGifOpenFailed,
         "ZevFaceTracker: loaded GIF 16x16, 2 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ChooseAndRun(c.path), std::vector<std::string>(kFramesPerFile, c.failure));

        ASSERT_TRUE(WriteFile(c.path, c.bytes));
        host::LogCollector::Clear();
        RunFrames();
        EXPECT_EQ(OutcomeLines(), std::vector<std::string>{c.loaded});
    }
}

}  // namespace
