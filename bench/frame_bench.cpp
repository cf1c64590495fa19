// frame_bench: how long the whole plug-in takes per frame, against the floor
// that face detection alone sets, at 1280 x 720 and 1920 x 1080 with the
// astronaut's face in the frame and default parameters.
//
//   frame_bench [--warmup N] [--frames N] [--log] [--overlays-only]
//
// It also times the frames with overlay files that cost the most: a broken
// PNG claiming a huge picture, and a large animated GIF (--overlays-only
// runs just that part).
// The floor is OpenCV's part of detection (grey, equalise, detectMultiScale
// on the plug-in's own scan image and settings) plus the plug-in with no
// cascade (its GL work only). The plug-in's own work is what it adds on top.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <opencv2/core.hpp>

#include "DetectionFloor.h"
#include "OverlayCost.h"
#include "PluginTiming.h"
#include "WorstCase.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/render/CascadeLocation.h"
#include "tools/render/EffectPeek.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;

bool g_echoLog = false;
bool g_overlaysOnly = false;

void PluginLog(const char* line)
{
    if (g_echoLog)
        std::fprintf(stderr, "%s\n", line != nullptr ? line : "");
}

void Complain(const std::string& message)
{
    std::fprintf(stderr, "frame_bench: %s\n", message.c_str());
}

int Fail(const std::string& message)
{
    Complain(message);
    return 1;
}

bool Failed(const std::string& message)
{
    Complain(message);
    return false;
}

constexpr char kUsage[] = "usage: frame_bench [--warmup N] [--frames N] [--log] [--overlays-only]";

struct BenchOptions {
    FrameCounts counts;
    std::string error;
    bool help = false;
};

BenchOptions ParseOptions(int argc, char** argv)
{
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        if (argument == "--log" || argument == "--overlays-only") {
            (argument == "--log" ? g_echoLog : g_overlaysOnly) = true;
            continue;
        }
        const bool warmup = argument == "--warmup";
        if ((!warmup && argument != "--frames") || i + 1 >= argc) {
            options.error = kUsage;
            return options;
        }
        const std::string value = argv[++i];
        const auto count = render::ParseFrameCount(value);
        if (warmup && value == "0")
            options.counts.warmup = 0;
        else if (!count)
            options.error = argument + " takes a whole number of frames, not \"" + value + "\"";
        else
            (warmup ? options.counts.warmup : options.counts.timed) = *count;
    }
    return options;
}

// The GL-only run must find no cascade anywhere: not in the folder it is
// given, not in the profile folder, not beside the library.
class EmptyProfile {
public:
    EmptyProfile() : folder("zev-bench")
    {
        if (!folder.Path().empty())
            setenv("USERPROFILE", folder.Path().c_str(), 1);
    }

    std::string Folder() const { return folder.Path().string(); }

private:
    render::TemporaryFolder folder;
};

std::string CascadeBesidePlugin(const std::string& pluginPath)
{
    const fs::path module = fs::path(pluginPath).parent_path();
    for (const fs::path& candidate : {module / "ZevFaceTracker_cascades" / "haarcascade_frontalface_default.xml",
                                      module / "haarcascade_frontalface_default.xml"}) {
        std::error_code error;
        if (fs::exists(candidate, error))
            return candidate.string();
    }
    return {};
}

// Everything one run of the bench needs beyond the GL context.
struct BenchSetup {
    const host::PluginLibrary& plugin;
    std::string pluginPath;
    render::ParameterTable table;
    std::string cascadeFile;
    std::string emptyFolder;
    render::Picture picture;
    FrameCounts counts;
};

float DefaultOf(const render::ParameterTable& table, const char* name)
{
    const render::ParameterInfo* parameter = render::FindParameter(table, name);
    return parameter != nullptr ? parameter->defaultValue : 0.0f;
}

std::vector<render::ResolvedValue> Values(const BenchSetup& setup,
                                          const std::vector<render::ParameterAssignment>& assignments,
                                          const std::string& cascadeFile, std::string& error)
{
    const render::ParameterPlan plan = render::PlanParameterValues(setup.table, assignments, cascadeFile);
    error = plan.error;
    return plan.values;
}

void PrintRow(const char* label, const FrameStats& stats, const std::string& note)
{
    std::printf("  %-30s %9.2f %10.2f %8.1f   %s\n", label, stats.meanMs, stats.medianMs, stats.FramesPerSecond(),
                note.c_str());
}

std::string FacesNote(const std::optional<int>& faces)
{
    return faces ? "faces tracked: " + std::to_string(*faces) : "faces tracked: unknown";
}

// The plug-in at defaults, its GL work alone, and the detection floor.
bool MeasureAgainstFloor(const BenchSetup& setup, const BenchScene& scene, const render::Picture& frame)
{
    std::string error;
    const auto defaults = Values(setup, {}, setup.cascadeFile, error);
    const PluginMeasurement whole = TimePlugin(setup.plugin, setup.pluginPath, scene, defaults, setup.counts);
    if (!whole.error.empty() || whole.cascadeLoaded == false)
        return Failed("plug-in at defaults: " + (whole.error.empty() ? "no cascade loaded" : whole.error));

    const auto noCascade = Values(setup, {{render::kCascadeParameterName, setup.emptyFolder}}, "", error);
    const PluginMeasurement glOnly = TimePlugin(setup.plugin, setup.pluginPath, scene, noCascade, setup.counts);
    if (!glOnly.error.empty() || glOnly.cascadeLoaded == true)
        return Failed("GL-only run: " + (glOnly.error.empty() ? "a cascade was found" : glOnly.error));

    DetectionParameters parameters;
    parameters.scanResolution = DefaultOf(setup.table, "Scan Resolution");
    parameters.sensitivity = DefaultOf(setup.table, "Sensitivity");
    parameters.minFaceSize = DefaultOf(setup.table, "Min Face Size");
    const DetectionMeasurement detection = TimeDetection(frame, setup.cascadeFile, parameters, setup.counts);
    if (!detection.error.empty())
        return Failed(detection.error);

    std::printf("  %-30s %9s %10s %8s\n", "", "mean ms", "median ms", "fps");
    PrintRow("plug-in, default parameters", whole.stats, FacesNote(whole.facesInLastFrame));
    PrintRow("plug-in, no cascade (GL only)", glOnly.stats, "");
    PrintRow("detection alone (OpenCV)", detection.stats,
             "scan " + std::to_string(detection.scanWidth) + " x " + std::to_string(detection.scanHeight) +
                 ", faces found: " + std::to_string(detection.faces));
    const double floorMs = detection.stats.medianMs + glOnly.stats.medianMs;
    const double ratio = floorMs > 0.0 ? whole.stats.medianMs / floorMs : 0.0;
    std::printf("  floor (detection + GL only):   %.2f ms; plug-in / floor = %.3f, own work adds %+.1f%% "
                "(medians)\n",
                floorMs, ratio, (ratio - 1.0) * 100.0);
    return true;
}

bool MeasureScanResolutions(const BenchSetup& setup, const BenchScene& scene, const render::Picture& frame)
{
    std::printf("\n  %-16s %11s %9s %10s %8s %14s\n", "Scan Resolution", "scan size", "mean ms", "median ms", "fps",
                "detection ms");
    for (const char* value : {"0", "0.5", "1"}) {
        std::string error;
        const auto values = Values(setup, {{"Scan Resolution", value}}, setup.cascadeFile, error);
        if (!error.empty())
            return Failed(error);
        const PluginMeasurement whole = TimePlugin(setup.plugin, setup.pluginPath, scene, values, setup.counts);
        if (!whole.error.empty())
            return Failed(whole.error);
        DetectionParameters parameters;
        parameters.scanResolution = std::stof(value);
        parameters.sensitivity = DefaultOf(setup.table, "Sensitivity");
        parameters.minFaceSize = DefaultOf(setup.table, "Min Face Size");
        const DetectionMeasurement detection = TimeDetection(frame, setup.cascadeFile, parameters, setup.counts);
        const std::string scanSize = std::to_string(detection.scanWidth) + " x " + std::to_string(detection.scanHeight);
        std::printf("  %-16s %11s %9.2f %10.2f %8.1f %14.2f\n", value, scanSize.c_str(), whole.stats.meanMs,
                    whole.stats.medianMs, whole.stats.FramesPerSecond(), detection.stats.medianMs);
    }
    return true;
}

bool MeasureSize(const BenchSetup& setup, int width, int height)
{
    std::printf("\n%d x %d\n", width, height);
    const render::Picture frame = render::FitPicture(setup.picture, width, height);
    const BenchScene scene(frame);
    return MeasureAgainstFloor(setup, scene, frame) && MeasureScanResolutions(setup, scene, frame);
}

}  // namespace

int main(int argc, char** argv)
{
    const BenchOptions options = ParseOptions(argc, argv);
    if (options.help) {
        std::printf("%s\n\nTimes the whole plug-in's frames at 1280 x 720 and 1920 x 1080 against the floor that\n"
                    "face detection alone sets, and the frames that load the costliest overlay files\n"
                    "(--overlays-only: just those). --log echoes the plug-in's log lines.\n",
                    kUsage);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "frame_bench: %s\n", options.error.c_str());
        return 2;
    }
    const EmptyProfile profile;  // before the plug-in's first cascade search
    const std::string pluginPath = render::BuiltPluginPath();
    if (profile.Folder().empty())
        return Fail("can't make an empty temporary folder");
    if (const std::string beside = CascadeBesidePlugin(pluginPath); !beside.empty())
        return Fail("the GL-only run needs no cascade beside the plug-in, but there is " + beside);
    const std::string cascadeFile = render::DefaultCascadeFile();
    if (cascadeFile.empty())
        return Fail("no face cascade file found (run scripts/setup.sh)");

    const std::string picturePath = std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png";
    render::Picture picture;
    std::string error;
    if (!render::LoadPicture(picturePath, picture, error))
        return Fail(error + " (run scripts/setup.sh)");

    host::PluginLibrary plugin;
    if (!plugin.Load(pluginPath))
        return Fail("can't load the plug-in: " + plugin.Error());
    plugin.SetLogCallback(PluginLog);
    plugin.Initialise();
    host::HeadlessGLContext context;
    if (!context.Create(4, 1))
        return Fail("no OpenGL context: " + context.Error());

    const BenchSetup setup{plugin, pluginPath, render::ReadParameterTable(plugin), cascadeFile, profile.Folder(),
                           picture, options.counts};
    std::printf("ZEV FaceTracker frame benchmark\n");
    std::printf("  renderer:       %s, OpenGL %s\n", context.Renderer().c_str(), context.Version().c_str());
    std::printf("  OpenCV threads: %d\n", cv::getNumThreads());
    std::printf("  input:          %s (%d x %d), fitted into the frame\n", picturePath.c_str(), picture.width,
                picture.height);
    std::printf("  cascade:        %s\n", cascadeFile.c_str());
    std::printf("  frames:         %d warm-up, %d timed, glFinish after each\n", options.counts.warmup,
                options.counts.timed);

    bool measured = true;
    const PluginBenchSetup pluginSetup{plugin, pluginPath, setup.table, cascadeFile, picture, options.counts};
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}};
    for (const auto& [width, height] : sizes)
        measured = measured && (g_overlaysOnly || MeasureSize(setup, width, height));
    for (const auto& [width, height] : sizes)
        measured = measured && (g_overlaysOnly || MeasureWorstCase(pluginSetup, width, height));
    measured = measured && MeasureOverlayCost(pluginSetup, 1920, 1080);
    std::printf("\nTarget: at 1920 x 1080 the plug-in's own work adds at most 10%% to the floor.\n");
    plugin.Deinitialise();
    return measured ? 0 : 1;
}
