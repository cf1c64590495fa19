// windows_frame_bench: the DLL's frame time under the Windows test host, at
// 1920 x 1080 with the astronaut photograph fitted into the frame, as the
// Linux frame_bench measures the Linux library: default parameters with the
// cascade loaded, the GL work alone (no cascade anywhere), and OpenCV's
// detection alone on the plug-in's scan image (bench/DetectionFloor); then
// the frames with the Linux bench's overlay files (bench/OverlayCases), the
// first one, which loads the file, apart (--overlays-only runs just those).
//
//   windows_frame_bench [--warmup N] [--frames N] [--overlays-only]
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
#include "bench/OverlayCases.h"
#include "tests/windows/WindowsFolders.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/HostGL.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"
#include "tools/host/UsageAnswer.h"
#include "tools/render/Picture.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::uint32_t kOverlayImage = 0;
constexpr std::uint32_t kCascadeFolder = 7;
constexpr char kCascadeLoaded[] = "ZevFaceTracker: face cascade loaded -- detection active";

using bench::FrameCounts;

constexpr char kUsageText[] =
    "Usage: windows_frame_bench [--warmup N] [--frames N] [--overlays-only]\n"
    "\n"
    "Times the Windows DLL's frames at 1920 x 1080 with the astronaut photograph:\n"
    "at default parameters, with no cascade (its GL work alone) and OpenCV's\n"
    "detection alone on the plug-in's scan image; then the frames with the Linux\n"
    "benchmark's overlay files, the frame that loads each apart. Run it under\n"
    "Wine through scripts/windows/bench.sh.\n"
    "\n"
    "  --warmup N        frames before each measurement (default 10)\n"
    "  --frames N        timed frames of each measurement (default 60)\n"
    "  --overlays-only   only the frames with the overlay files\n"
    "  -h, --help        this text\n";

struct BenchOptions {
    FrameCounts counts;
    bool overlaysOnly = false;
    bool help = false;
    std::string error;  // empty when the arguments were understood
};

// A whole decimal number of at most six digits.
bool ParseCount(const std::string& text, int& count)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = std::atoi(text.c_str());
    return true;
}

BenchOptions ParseOptions(int argc, char** argv)
{
    BenchOptions options;
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--overlays-only") {
            options.overlaysOnly = true;
        } else if (option == "--warmup" || option == "--frames") {
            int value = 0;
            if (i + 1 >= argc || !ParseCount(argv[i + 1], value) || (option == "--frames" && value == 0))
                options.error = option + " takes a whole number of frames";
            else
                (option == "--warmup" ? options.counts.warmup : options.counts.timed) = value;
            ++i;
        } else {
            options.error = "unknown option " + option;
        }
    }
    return options;
}

struct FrameTimes {
    double firstMs = 0.0;       // the instance's first frame, warm-up or not
    std::vector<double> timed;  // empty when a call failed or the cascade search ended otherwise
};

// Frame times of one instance with the cascade folder parameter set to
// cascadeFile, and "Overlay Image" to overlayFile unless it is empty.
FrameTimes TimeFrames(const host::PluginLibrary& plugin, const host::Texture& input, const host::Framebuffer& target,
                      const std::string& cascadeFile, const char* searchOutcome, FrameCounts counts,
                      const std::string& overlayFile = "")
{
    host::LogCollector::Clear();
    host::Instance instance(plugin, host::FFGLViewportStruct{0, 0, input.Width(), input.Height()});
    if (!instance.Valid() || instance.SetText(kCascadeFolder, cascadeFile.c_str()) != host::FF_SUCCESS ||
        host::LogCollector::Lines().empty() || host::LogCollector::Lines().back() != searchOutcome)
        return {};
    if (!overlayFile.empty() && instance.SetText(kOverlayImage, overlayFile.c_str()) != host::FF_SUCCESS)
        return {};
    const host::FFGLTextureStruct record = input.Record();
    FrameTimes times;
    for (int frame = 0; frame < counts.warmup + counts.timed; ++frame) {
        const bench::Stopwatch stopwatch;
        target.Bind();
        if (instance.ProcessFrame(&record, target.Name()) != host::FF_SUCCESS)
            return {};
        glFinish();
        const double elapsedMs = stopwatch.ElapsedMs();
        if (frame == 0)
            times.firstMs = elapsedMs;
        if (frame >= counts.warmup)
            times.timed.push_back(elapsedMs);
    }
    return times;
}

void PrintRow(const char* label, const bench::FrameStats& stats)
{
    std::printf("  %-30s %9.2f %10.2f %8.1f\n", label, stats.meanMs, stats.medianMs, stats.FramesPerSecond());
}

// The plug-in at defaults, its GL work alone, and the detection floor.
bool MeasureAgainstFloor(const host::PluginLibrary& plugin, const host::Texture& input,
                         const host::Framebuffer& target, const render::Picture& frameUpright,
                         const std::string& cascadeFile, const std::string& emptyFolder, FrameCounts counts)
{
    std::printf("\n%d x %d\n  %-30s %9s %10s %8s\n", kWidth, kHeight, "", "mean ms", "median ms", "fps");
    const FrameTimes whole = TimeFrames(plugin, input, target, cascadeFile, kCascadeLoaded, counts);
    const FrameTimes glOnly =
        TimeFrames(plugin, input, target, emptyFolder + "none.xml",
                   "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.", counts);
    if (whole.timed.empty() || glOnly.timed.empty()) {
        std::fprintf(stderr, "windows_frame_bench: the plug-in refused an instance, a value or a frame, or its "
                             "cascade search ended otherwise than planned\n");
        return false;
    }
    const bench::DetectionMeasurement detection =
        bench::TimeDetection(frameUpright, cascadeFile, bench::DetectionParameters{}, counts);
    if (!detection.error.empty()) {
        std::fprintf(stderr, "windows_frame_bench: %s\n", detection.error.c_str());
        return false;
    }
    PrintRow("plug-in, default parameters", bench::Summarise(whole.timed));
    PrintRow("plug-in, no cascade (GL only)", bench::Summarise(glOnly.timed));
    PrintRow("detection alone (OpenCV)", detection.stats);
    std::printf("  (scan %d x %d, faces found: %d)\n", detection.scanWidth, detection.scanHeight, detection.faces);
    return true;
}

// The frames with each of the benchmark's overlay files, at defaults with the
// cascade loaded.
bool MeasureOverlayFiles(const host::PluginLibrary& plugin, const host::Texture& input,
                         const host::Framebuffer& target, const std::string& cascadeFile, FrameCounts counts)
{
    const windows_suite::ScratchFolder folder("zev-overlay-bench");
    std::string error;
    const std::vector<bench::OverlayCase> cases =
        folder.Path().empty() ? std::vector<bench::OverlayCase>{} : bench::WriteOverlayCases(folder.Path(), error);
    if (cases.empty()) {
        std::fprintf(stderr, "windows_frame_bench: no overlay files: %s\n",
                     error.empty() ? "can't make a scratch folder" : error.c_str());
        return false;
    }
    bench::PrintOverlayHeader(kWidth, kHeight);
    for (const bench::OverlayCase& c : cases) {
        const FrameTimes times = TimeFrames(plugin, input, target, cascadeFile, kCascadeLoaded, counts, c.file);
        if (times.timed.empty()) {
            std::fprintf(stderr, "windows_frame_bench: %s: the plug-in refused an instance, a value or a frame\n",
                         c.label.c_str());
            return false;
        }
        bench::PrintOverlayRow(c, times.firstMs, bench::Summarise(times.timed).medianMs);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const BenchOptions options = ParseOptions(argc, argv);
    if (const auto status = host::UsageAnswer("windows_frame_bench", kUsageText, options.help, options.error))
        return *status;
    const FrameCounts counts = options.counts;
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

    const bool measured =
        (options.overlaysOnly ||
         MeasureAgainstFloor(plugin, input, target, frameUpright, cascadeFile, emptyProfile.Path(), counts)) &&
        MeasureOverlayFiles(plugin, input, target, cascadeFile, counts);
    if (!measured)
        return 1;
    if (!context.DebugErrors().empty()) {
        std::fprintf(stderr, "windows_frame_bench: GL error: %s\n", context.DebugErrors().front().c_str());
        return 1;
    }
    return 0;
}
