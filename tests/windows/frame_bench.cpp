// windows_frame_bench: the DLL's frame time under the Windows test host, at
// 1920 x 1080 with the astronaut photograph fitted into the frame, as the
// Linux frame_bench measures the Linux library: default parameters with the
// cascade loaded, the GL work alone (no cascade anywhere), and OpenCV's
// detection alone on the plug-in's scan image (bench/DetectionFloor).
//
//   windows_frame_bench [--warmup N] [--frames N]
//
// OpenCV's thread count is this program's, whose OpenCV is the very build
// linked into the DLL; OMP_NUM_THREADS=1 in the environment runs both on one
// thread, for the speed-up that OpenMP gives.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "bench/DetectionFloor.h"
#include "bench/FrameStats.h"
#include "tests/windows/WindowsFolders.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/HostGL.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"
#include "tools/render/Picture.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::uint32_t kCascadeFolder = 7;

using bench::FrameCounts;

bool ParseCounts(int argc, char** argv, FrameCounts& counts)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--warmup" && value >= 0)
            counts.warmup = value;
        else if (option == "--frames" && value > 0)
            counts.timed = value;
        else
            return false;
    }
    return argc % 2 == 1;
}

// Frame times of one instance with the cascade folder parameter set to
// cascadeFile; an empty result when a call failed or the search did not end
// with the expected line.
std::vector<double> TimeFrames(const host::PluginLibrary& plugin, const host::Texture& input,
                               const host::Framebuffer& target, const std::string& cascadeFile,
                               const char* searchOutcome, FrameCounts counts)
{
    host::LogCollector::Clear();
    host::Instance instance(plugin, host::FFGLViewportStruct{0, 0, input.Width(), input.Height()});
    if (!instance.Valid() || instance.SetText(kCascadeFolder, cascadeFile.c_str()) != host::FF_SUCCESS ||
        host::LogCollector::Lines().empty() || host::LogCollector::Lines().back() != searchOutcome)
        return {};
    const host::FFGLTextureStruct record = input.Record();
    std::vector<double> times;
    for (int frame = 0; frame < counts.warmup + counts.timed; ++frame) {
        const bench::Stopwatch stopwatch;
        target.Bind();
        if (instance.ProcessFrame(&record, target.Name()) != host::FF_SUCCESS)
            return {};
        glFinish();
        if (frame >= counts.warmup)
            times.push_back(stopwatch.ElapsedMs());
    }
    return times;
}

void PrintRow(const char* label, const bench::FrameStats& stats)
{
    std::printf("  %-30s %9.2f %10.2f %8.1f\n", label, stats.meanMs, stats.medianMs, stats.FramesPerSecond());
}

}  // namespace

int main(int argc, char** argv)
{
    FrameCounts counts;
    if (!ParseCounts(argc, argv, counts)) {
        std::fprintf(stderr, "usage: windows_frame_bench [--warmup N] [--frames N]\n");
        return 2;
    }
    // Nothing beside the DLL or under the profile: the GL-only run must find no cascade.
    const windows_suite::ScratchFolder emptyProfile("zev-bench-profile");
    const windows_suite::ProfileOverride profile(emptyProfile.Path());
    const std::string cascadeFile = std::string(ZEV_TEST_DATA_DIR) + "/haarcascade_frontalface_default.xml";

    render::Picture photograph;
    std::string error;
    if (!render::LoadPicture(std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png", photograph, error)) {
        std::fprintf(stderr, "windows_frame_bench: %s\n", error.c_str());
        return 1;
    }
    const render::Picture frameUpright = render::FitPicture(photograph, kWidth, kHeight);
    render::Picture frame = frameUpright;
    render::FlipRows(frame);

    host::PluginLibrary plugin;
    if (!plugin.Load(ZEV_PLUGIN_PATH)) {
        std::fprintf(stderr, "windows_frame_bench: %s\n", plugin.Error().c_str());
        return 1;
    }
    plugin.InstallLogCollector();
    host::HeadlessGLContext context;
    if (!context.Create(4, 1)) {
        std::fprintf(stderr, "windows_frame_bench: no OpenGL context: %s\n", context.Error().c_str());
        return 1;
    }
    const host::Texture input(kWidth, kHeight, frame.rgba.data());
    const host::Framebuffer target(kWidth, kHeight);
    const char* ompThreads = std::getenv("OMP_NUM_THREADS");

    std::printf("ZEV FaceTracker frame benchmark, Windows DLL\n");
    std::printf("  renderer:        %s, OpenGL %s\n", context.Renderer().c_str(), context.Version().c_str());
    std::printf("  OpenCV threads:  %d (OMP_NUM_THREADS %s)\n", cv::getNumThreads(),
                ompThreads != nullptr ? ompThreads : "unset");
    std::printf("  frames:          %d warm-up, %d timed, glFinish after each\n", counts.warmup, counts.timed);
    std::printf("\n%d x %d\n  %-30s %9s %10s %8s\n", kWidth, kHeight, "", "mean ms", "median ms", "fps");

    const std::vector<double> whole = TimeFrames(plugin, input, target, cascadeFile,
                                                 "ZevFaceTracker: face cascade loaded -- detection active", counts);
    const std::vector<double> glOnly =
        TimeFrames(plugin, input, target, emptyProfile.Path() + "none.xml",
                   "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.", counts);
    if (whole.empty() || glOnly.empty()) {
        std::fprintf(stderr, "windows_frame_bench: the plug-in refused an instance, a value or a frame, or its "
                             "cascade search ended otherwise than planned\n");
        return 1;
    }
    const bench::DetectionMeasurement detection =
        bench::TimeDetection(frameUpright, cascadeFile, bench::DetectionParameters{}, counts);
    if (!detection.error.empty()) {
        std::fprintf(stderr, "windows_frame_bench: %s\n", detection.error.c_str());
        return 1;
    }
    PrintRow("plug-in, default parameters", bench::Summarise(whole));
    PrintRow("plug-in, no cascade (GL only)", bench::Summarise(glOnly));
    PrintRow("detection alone (OpenCV)", detection.stats);
    std::printf("  (scan %d x %d, faces found: %d)\n", detection.scanWidth, detection.scanHeight, detection.faces);
    if (!context.DebugErrors().empty()) {
        std::fprintf(stderr, "windows_frame_bench: GL error: %s\n", context.DebugErrors().front().c_str());
        return 1;
    }
    return 0;
}
