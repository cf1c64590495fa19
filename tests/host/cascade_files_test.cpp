// Cascade files through plugMain, as a host meets them: a stock cascade with
// one number changed to crash the detector, a cascade file swapped for a
// named pipe and back while the folder is set, and a huge XML file under
// the cascade's name. Each set answers at once with the usual lines, and the
// frames after it run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/ParameterNumbers.h"
#include "tests/common/PipeWatchdog.h"
#include "tests/common/TestPictures.h"
#include "tests/host/overlay_frames_fixture.h"

namespace {

namespace fs = std::filesystem;
using parameter_numbers::kCascadeFolder;

constexpr char kStockCascade[] = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
constexpr char kCascadeName[] = "haarcascade_frontalface_default.xml";
const std::string kTrying = "ZevFaceTracker: trying cascade dir: ";
const std::string kFound = "ZevFaceTracker: found cascades in: ";
const std::string kLoaded = "ZevFaceTracker: face cascade loaded -- detection active";
const std::string kFailed = "ZevFaceTracker: FAILED to load haarcascade_frontalface_default.xml";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// text with the feature index of the first tree's first node replaced.
std::string WithFirstFeatureIndex(const std::string& text, const std::string& index)
{
    // "<internalNodes>" left right feature threshold
    std::size_t at = text.find("<internalNodes>") + std::string("<internalNodes>").size();
    for (int value = 0; value < 2; ++value) {
        at = text.find_first_not_of(" \n\r\t", at);
        at = text.find_first_of(" \n\r\t", at);
    }
    at = text.find_first_not_of(" \n\r\t", at);
    const std::size_t end = text.find_first_of(" \n\r\t", at);
    return text.substr(0, at) + index + text.substr(end);
}

// Bytes this process has read through read() and its kind so far.
std::int64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = -1;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// The overlay tests' instance, log and scratch folder, with the astronaut
// photograph as its input (the detector must find texture to evaluate its
// features on), and a cascade folder.
class CascadeFiles : public overlay_frames::OverlayFrames {
protected:
    void SetUp() override
    {
        OverlayFrames::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(fs::create_directory(folder / "cascades"));
        const test_pictures::Picture photo =
            test_pictures::LoadBottomRowFirst(std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png");
        ASSERT_FALSE(photo.pixels.empty()) << "astronaut.png missing from " ZEV_TEST_DATA_DIR;
        instance.reset();
        input = std::make_unique<host::Texture>(photo.width, photo.height, photo.pixels.data());
        target = std::make_unique<host::Framebuffer>(photo.width, photo.height);
        instance = std::make_unique<host::Instance>(plugin, host::FFGLViewportStruct{0, 0, photo.width, photo.height});
        ASSERT_TRUE(instance->Valid());
        host::LogCollector::Clear();
    }

    // Sets "Cascade Folder (any xml)" to a file in the cascade folder and
    // answers the search's lines.
    std::vector<std::string> ChooseCascadeFolder()
    {
        host::LogCollector::Clear();
        EXPECT_EQ(instance->SetText(kCascadeFolder, (cascades + "any.xml").c_str()), host::FF_SUCCESS);
        return host::LogCollector::Lines();
    }

    const std::string cascades = Scratch("cascades") + "/";
    const std::string cascadePath = cascades + kCascadeName;
};

TEST_F(CascadeFiles, AFeatureIndexPastTheListIsRefusedAndTheFramesRun)
{
    const std::string stock = ReadText(kStockCascade);
    ASSERT_FALSE(stock.empty()) << "opencv-data provides the stock cascade";
    const struct {
        const char* what;
        std::string text;
        const std::string& outcome;
    } cases[] = {
        {"the stock cascade", stock, kLoaded},
        {"an index just past the list of 2913", WithFirstFeatureIndex(stock, "2913"), kFailed},
        {"an index far past the list", WithFirstFeatureIndex(stock, "100000000"), kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.text.find("<internalNodes>"), std::string::npos);
        std::ofstream(cascadePath, std::ios::binary | std::ios::trunc) << c.text;
        const std::vector<std::string> search = {kTrying + cascades, kFound + cascades, c.outcome};
        EXPECT_EQ(ChooseCascadeFolder(), search);
        OutcomeOfFrames(10);
    }
}

// The file is swapped for a named pipe and back by rename, as fast as a
// thread can, while the folder is set again and again. A pipe that is
// opened waits for a writer; the watchdog ends such a wait through the
// pipe's other name.
TEST_F(CascadeFiles, ACascadeSwappedForANamedPipeNeverHoldsTheSet)
{
    const std::string realFile = cascades + "real.keep";
    const std::string pipe = cascades + "pipe.keep";
    fs::copy_file(kStockCascade, realFile);
    ASSERT_TRUE(pipes::MakePipe(pipe));
    fs::copy_file(realFile, cascadePath);

    std::atomic<bool> swapping{true};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        const std::string staged = cascades + "staged.tmp";
        while (swapping) {
            for (const std::string& source : {pipe, realFile}) {
                if (link(source.c_str(), staged.c_str()) == 0)
                    std::rename(staged.c_str(), cascadePath.c_str());
            }
            ++swaps;
        }
    });

    int loaded = 0, failed = 0;
    {
        const pipes::PipeWatchdog watchdog({pipe});
        for (int set = 0; set < 20; ++set) {
            const std::vector<std::string> lines = ChooseCascadeFolder();
            ASSERT_FALSE(lines.empty());
            loaded += lines.back() == kLoaded;
            failed += lines.back() == kFailed;
        }
        EXPECT_FALSE(watchdog.Fired()) << "a set waited on the pipe";
    }
    swapping = false;
    swapper.join();
    std::printf("20 sets during %d swaps: %d loaded, %d failed\n", swaps.load(), loaded, failed);
    EXPECT_EQ(loaded + failed, 20) << "every set found the file and loaded it or not";
    OutcomeOfFrames(3);
}

// 200 MB of well-formed storage XML: more than any cascade, refused from its
// length alone, before a byte of it is read.
TEST_F(CascadeFiles, AHugeXmlIsRefusedWithoutBeingRead)
{
    {
        std::ofstream file(cascadePath, std::ios::binary);
        file << "<?xml version=\"1.0\"?>\n<opencv_storage>\n<cascade>\n<stages>\n";
        const std::string line = "<_>0 -1 0 -3.1511999666690826e-02 2.0875380039215088e+00</_>\n";
        std::string block;
        while (block.size() < (std::size_t{1} << 20))
            block += line;
        for (int megabyte = 0; megabyte < 200; ++megabyte)
            file << block;
        file << "</stages>\n</cascade>\n</opencv_storage>\n";
        ASSERT_TRUE(file);
    }
    ASSERT_GT(fs::file_size(cascadePath), std::uintmax_t{200} << 20);

    const std::int64_t readBefore = BytesReadSoFar();
    ASSERT_GE(readBefore, 0);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> search = {kTrying + cascades, kFound + cascades, kFailed};
    EXPECT_EQ(ChooseCascadeFolder(), search);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::int64_t read = BytesReadSoFar() - readBefore;
    std::printf("the set took %.1f ms and read %lld bytes\n", seconds * 1000.0, static_cast<long long>(read));
    EXPECT_LT(read, std::int64_t{1} << 20) << "the file itself was read";
    EXPECT_LT(seconds, 5.0) << "a generous bound: reading the file whole took OpenCV 8 to 12 s";
    OutcomeOfFrames(3);
}

}  // namespace
