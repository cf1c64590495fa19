// frame_bench: how long the whole plug-in takes per frame, against the floor
// that face detection alone sets, at 1280 x 720 and 1920 x 1080 with the
// astronaut's face in the frame; the worst case of eight faces with
// everything drawn on top; the frames that load the costliest overlay files;
// and the frames with cascades that accept every window. See kUsageText.
//
// The floor is OpenCV's part of detection (grey, equalise, detectMultiScale
// on the plug-in's own scan image and settings) plus the plug-in with no
// cascade (its GL work only). The plug-in's own work is what it adds on top.
// Every figure that is compared with another is timed beside it, round by
// round (Rounds.h), and compared only when the rounds were steady
// (Comparison.h).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <opencv2/core.hpp>

#include "CascadeCost.h"
#include "Comparison.h"
#include "DetectionFloor.h"
#include "OverlayCost.h"
#include "PluginTiming.h"
#include "Progress.h"
#include "WorstCase.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/UsageAnswer.h"
#include "tools/render/CascadeLocation.h"
#include "tools/render/EffectPeek.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;

// Handed to host::UsageAnswer together with the help flag and any parse error. The defaults it
// names are those of RoundCounts.
constexpr char kUsageText[] =
    "Usage: frame_bench [--warmup N] [--rounds N] [--frames N] [--log] [--overlays-only | --cascades-only]\n"
    "\n"
    "Times the ZEV FaceTracker plug-in built with this tree, frame by frame, on\n"
    "Mesa's OpenGL with the astronaut photograph: at 1280 x 720 and 1920 x 1080\n"
    "against the floor that OpenCV's detection and the plug-in's GL work set, at\n"
    "three \"Scan Resolution\" values, with eight faces and everything drawn on\n"
    "top, in the frames that load the costliest overlay files, and with cascades\n"
    "that accept every window the detector tries. Settings that are compared run\n"
    "side by side, a frame of each in turn, round after round; each is reported\n"
    "as the median of its frames with the lowest and highest round median. When\n"
    "the rounds differ too much (a busy machine), it says it can't compare rather\n"
    "than printing a share or a difference. It ends with each target met, missed,\n"
    "or that it can't tell.\n"
    "\n"
    "  --warmup N        untimed frames of each setting first (default 10)\n"
    "  --rounds N        rounds (default 6; the overlay files take at most 3)\n"
    "  --frames N        timed frames of each setting in a round (default 10)\n"
    "  --log             the plug-in's log lines on stderr\n"
    "  --overlays-only   only the frames with the overlay files\n"
    "  --cascades-only   only the frames with the cascades\n"
    "  -h, --help        this text\n";

// Set by --log and read by PluginLog, which main installs as the library's log callback. Without
// the flag the plug-in's log lines are dropped.
bool g_echoLog = false;
// With --overlays-only, the size tables, the worst case and the cascades are skipped. With
// --cascades-only, the size tables, the worst case and the overlays are skipped.
bool g_overlaysOnly = false;
bool g_cascadesOnly = false;

void PluginLog(const char* line)
{
    // A null line is printed as an empty line instead of being passed to fprintf.
    if (g_echoLog)
        std::fprintf(stderr, "%s\n", line != nullptr ? line : "");
}

// Returns 1 so that main can return it directly as the exit status.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "frame_bench: %s\n", message.c_str());
    return 1;
}

// The same message, for helpers that report failure as a bool.
bool Failed(const std::string& message)
{
    Fail(message);
    return false;
}

// A non-empty error ends parsing and is passed on to UsageAnswer.
struct BenchOptions {
    RoundCounts counts;
    bool help = false;
    std::string error;
};

// The value of a counted option; false when it is no whole number in range.
bool ParseCountOption(const std::string& option, const std::string& value, RoundCounts& counts)
{
    // Only --warmup takes 0 by this early path. Every other value, including 0 for --rounds or
    // --frames, is left to render::ParseFrameCount.
    if (option == "--warmup" && value == "0") {
        counts.warmup = 0;
        return true;
    }
    const auto count = render::ParseFrameCount(value);
    if (!count)
        return false;
    (option == "--warmup" ? counts.warmup : option == "--rounds" ? counts.rounds : counts.framesPerRound) = *count;
    return true;
}

BenchOptions ParseOptions(int argc, char** argv)
{
    BenchOptions options;
    // Stops at the first error, so later arguments are not looked at, though a --help before it
    // has already set help.
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--log" || argument == "--overlays-only" || argument == "--cascades-only") {
            (argument == "--log" ? g_echoLog : argument == "--overlays-only" ? g_overlaysOnly : g_cascadesOnly) = true;
        } else if (argument == "--warmup" || argument == "--rounds" || argument == "--frames") {
            // A count option given last gets an empty value instead of reading past argv. The
            // index moves past the value, so the value is never parsed as an option.
            const std::string value = i + 1 < argc ? argv[++i] : "";
            if (!ParseCountOption(argument, value, options.counts))
                options.error = argument + " takes a whole number, not \"" + value + "\"";
        } else {
            options.error = "unknown option " + argument;
        }
    }
    return options;
}

// The GL-only run must find no cascade anywhere: not in the folder it is
// given, not in the profile folder, not beside the library.
class EmptyProfile {
public:
    // Points USERPROFILE at a fresh temporary folder, so the plug-in's profile-folder search finds
    // no cascade. If the folder could not be made, the variable is left alone and main stops on
    // the empty Folder().
    EmptyProfile() : folder("zev-bench")
    {
        if (!folder.Path().empty())
            setenv("USERPROFILE", folder.Path().c_str(), 1);
    }

    std::string Folder() const { return folder.Path().string(); }

private:
    render::TemporaryFolder folder;
};

// Looks in two places beside the library: a ZevFaceTracker_cascades subfolder, and the library's
// own folder. An error from exists counts as absent. An empty result means neither file is there.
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

// A parameter missing from the table reads as 0.
float DefaultOf(const render::ParameterTable& table, const char* name)
{
    const render::ParameterInfo* parameter = render::FindParameter(table, name);
    return parameter != nullptr ? parameter->defaultValue : 0.0f;
}

// The plug-in of one row: its values sent, and a check on its cascade.
bool StartPlugin(PluginFrames& plugin, const PluginBenchSetup& setup,
                 const std::vector<render::ParameterAssignment>& assignments, const std::string& cascadeFile,
                 bool wantsCascade)
{
    // The plan's own error is reported before any instance is made.
    const render::ParameterPlan plan = render::PlanParameterValues(setup.table, assignments, cascadeFile);
    std::string error = plan.error;
    if (!error.empty() || !plugin.Start(plan.values, error))
        return Failed(error);
    // Fails only when the peeked cascade state is the opposite of the wanted one: a detection row
    // without a cascade, or the GL-only row with one.
    if (render::EffectPeek(setup.pluginPath).CascadeLoaded(plugin.Id()) == !wantsCascade)
        return Failed(wantsCascade ? "the plug-in loaded no cascade" : "the GL-only run found a cascade");
    return true;
}

void PrintHeading(const char* first)
{
    Say("  %-32s %9s %22s %6s\n", first, "median ms", "round medians, ms", "fps");
}

// fps is 1000 / median ms, shown as 0 when the median is not positive. A median of 4 ms reads
// 250.0.
void PrintRow(const char* label, const SettingTimes& times, const std::string& note)
{
    const double median = times.MedianMs();
    const RoundFigure rounds = times.Rounds();
    Say("  %-32s %9.2f %9.2f to %-9.2f %6.1f   %s\n", label, median, rounds.low, rounds.high,
        median > 0.0 ? 1000.0 / median : 0.0, note.c_str());
}

std::string FacesNote(const PluginBenchSetup& setup, const PluginFrames& plugin)
{
    // Reads the count from the live instance through EffectPeek. When it can't be read, the note
    // says unknown.
    const auto faces = render::EffectPeek(setup.pluginPath).TrackedFaces(plugin.Id());
    return faces ? "faces tracked: " + std::to_string(*faces) : "faces tracked: unknown";
}

std::string ScanNote(const DetectionFrames& detection)
{
    return "scan " + std::to_string(detection.ScanWidth()) + " x " + std::to_string(detection.ScanHeight()) +
           ", faces found: " + std::to_string(detection.Faces());
}

// The plug-in's own work as a share of the floor, round by round, in
// percent; it must be told apart from the 10 % of the target.
Comparison OwnWorkShare(const SettingTimes& whole, const SettingTimes& glOnly, const SettingTimes& detection)
{
    // Per round, the share is (w / (g + d) - 1) x 100. Rounds of 12 ms whole, 4 ms GL-only and 6
    // ms detection give (12 / 10 - 1) x 100 = 20 %.
    const std::vector<double> w = whole.RoundMedians();
    const std::vector<double> g = glOnly.RoundMedians();
    const std::vector<double> d = detection.RoundMedians();
    std::vector<double> shares;
    for (std::size_t round = 0; round < w.size(); ++round)
        shares.push_back((w[round] / (g[round] + d[round]) - 1.0) * 100.0);
    // The 10 passed here is the target's 10 %, the margin the shares must be told apart from. The
    // three settings' rounds go along so that steadiness is judged on each of them.
    return Compare(shares, 10.0, "%",
                   {{"plug-in, default parameters", whole.Rounds()},
                    {"plug-in, no cascade", glOnly.Rounds()},
                    {"detection alone", detection.Rounds()}});
}

// What the plug-in's own work adds, or why that can't be said.
std::string ShareText(const Comparison& share)
{
    const RoundFigure& figure = share.figure;
    // The buffer holds the fixed text plus cantCompare. A longer reason is cut short by snprintf
    // rather than written past the buffer.
    char text[320];
    if (!share.cantCompare.empty())
        std::snprintf(text, sizeof text, "can't be compared: %s", share.cantCompare.c_str());
    else if (figure.median < 0.0)
        std::snprintf(text, sizeof text, "adds no measurable time (rounds from %+.1f to %+.1f %%)", figure.low,
                      figure.high);
    else
        std::snprintf(text, sizeof text, "adds %.1f %% (rounds from %+.1f to %+.1f %%)", figure.median, figure.low,
                      figure.high);
    return text;
}

// The floor comparison under the table, and at 1920 x 1080 the target.
void CompareWithFloor(int width, const SettingTimes& whole, const SettingTimes& glOnly,
                      const SettingTimes& detection, TargetReport& targets)
{
    const Comparison share = OwnWorkShare(whole, glOnly, detection);
    Say("  floor (detection + GL only): %.2f ms; the plug-in's own work %s\n",
        detection.MedianMs() + glOnly.MedianMs(), ShareText(share).c_str());
    // The floor line is printed at every size, but only 1920 x 1080 adds a target.
    if (width != 1920)
        return;
    // When the rounds can't be compared, the target's note asks for a quiet machine instead of
    // giving a figure.
    targets.Add({"at 1920 x 1080 the plug-in's own work adds at most 10 % to the floor", Judge(share, 10.0),
                 share.cantCompare.empty() ? "it " + ShareText(share)
                                           : share.cantCompare + "; run it on a quiet machine"});
}

// The plug-in at the three scan resolutions (the middle one its default) and
// with no cascade, and OpenCV's detection alone on each scan image, side by
// side; the default row also stands in the table against the floor.
bool MeasureSize(const PluginBenchSetup& setup, const std::string& emptyFolder, int width, int height,
                 TargetReport& targets)
{
    // Used both as the middle row's label and as that row's detection scan value, so the default
    // plug-in row and its detection scan alike.
    const float defaultScan = DefaultOf(setup.table, "Scan Resolution");
    const RoundCounts& counts = setup.counts;
    Say("\n%d x %d: the plug-in at \"Scan Resolution\" 0, %g (its default) and 1, and with no cascade; OpenCV's "
        "detection alone on each scan image; %d rounds of %d frames each\n",
        width, height, static_cast<double>(defaultScan), counts.rounds, counts.framesPerRound);
    const render::Picture frame = render::FitPicture(setup.picture, width, height);
    const BenchScene scene(frame);

    // The empty middle assignment leaves Scan Resolution at its default, which matches
    // scanValues[1].
    const std::vector<std::vector<render::ParameterAssignment>> scanAssignments = {
        {{"Scan Resolution", "0"}}, {}, {{"Scan Resolution", "1"}}};
    const float scanValues[] = {0.0f, defaultScan, 1.0f};
    std::vector<std::unique_ptr<PluginFrames>> plugins;
    std::vector<std::unique_ptr<DetectionFrames>> detections;
    std::vector<FrameSource*> sources;
    // Sources go in as plug-in and detection pairs: index 2i is the plug-in at scanValues[i], and
    // 2i+1 is its detection. The GL-only run comes last, at index 6. The tables below rely on this
    // order.
    for (std::size_t i = 0; i < 3; ++i) {
        plugins.push_back(std::make_unique<PluginFrames>(setup.plugin, scene));
        // StartPlugin has already printed the reason. The instances made so far are released as
        // the vectors go out of scope.
        if (!StartPlugin(*plugins.back(), setup, scanAssignments[i], setup.cascadeFile, true))
            return false;
        DetectionParameters parameters{scanValues[i], DefaultOf(setup.table, "Sensitivity"),
                                       DefaultOf(setup.table, "Min Face Size")};
        // Detection gets the same fitted frame, the row's scan value, and the default Sensitivity
        // and Min Face Size, so it pairs with its plug-in row.
        detections.push_back(std::make_unique<DetectionFrames>(frame, setup.cascadeFile, parameters));
        sources.push_back(plugins.back().get());
        sources.push_back(detections.back().get());
    }
    PluginFrames glOnly(setup.plugin, scene);
    // The GL-only instance gets the empty folder as its cascade parameter and no cascade file.
    // StartPlugin fails if it loads one anyway.
    if (!StartPlugin(glOnly, setup, {{render::kCascadeParameterName, emptyFolder}}, "", false))
        return false;
    sources.push_back(&glOnly);

    std::vector<SettingTimes> times;
    std::string error;
    // The "width x height" text names this measurement in the progress lines.
    if (!TimeInRounds(sources, counts, std::to_string(width) + " x " + std::to_string(height), times, error))
        return Failed(error);
    const SettingTimes& glTimes = times.back();

    PrintHeading("");
    // times[2] and times[3] are the default scan pair (i = 1), whose objects are plugins[1] and
    // detections[1].
    PrintRow("plug-in, default parameters", times[2], FacesNote(setup, *plugins[1]));
    PrintRow("plug-in, no cascade (GL only)", glTimes, "");
    PrintRow("detection alone (OpenCV)", times[3], ScanNote(*detections[1]));
    CompareWithFloor(width, times[2], glTimes, times[3], targets);

    Say("\n  %-16s %11s %9s %22s %6s %13s\n", "Scan Resolution", "scan size", "median ms", "round medians, ms",
        "fps", "detection ms");
    std::vector<NamedRounds> rows;
    for (std::size_t i = 0; i < 3; ++i) {
        // Plug-in timings sit at even indices, and the detection column comes from the odd index
        // after each.
        const SettingTimes& whole = times[2 * i];
        char label[32];
        std::snprintf(label, sizeof label, i == 1 ? "%g (default)" : "%g", static_cast<double>(scanValues[i]));
        const std::string scanSize =
            std::to_string(detections[i]->ScanWidth()) + " x " + std::to_string(detections[i]->ScanHeight());
        const RoundFigure rounds = whole.Rounds();
        Say("  %-16s %11s %9.2f %9.2f to %-9.2f %6.1f %13.2f\n", label, scanSize.c_str(), whole.MedianMs(),
            rounds.low, rounds.high, 1000.0 / whole.MedianMs(), times[2 * i + 1].MedianMs());
        // Each scan row and its detection go into rows, so that Unsteadiness can say whether their
        // rounds are steady enough to compare.
        rows.push_back({std::string("Scan Resolution ") + label, rounds});
        rows.push_back({std::string("detection at ") + label, times[2 * i + 1].Rounds()});
    }
    if (const std::string unsteady = Unsteadiness(rows); !unsteady.empty())
        Say("  these rows can't be compared with one another: %s\n", unsteady.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // When UsageAnswer gives back a status, main exits with it. Otherwise the run goes on.
    const BenchOptions options = ParseOptions(argc, argv);
    if (const auto status = host::UsageAnswer("frame_bench", kUsageText, options.help, options.error))
        return *status;
    // It stays alive until main returns, keeping the folder and the variable in place for every
    // measurement.
    const EmptyProfile profile;  // before the plug-in's first cascade search
    const std::string pluginPath = render::BuiltPluginPath();
    if (profile.Folder().empty())
        return Fail("can't make an empty temporary folder");
    // The GL-only row would find a cascade beside the library, so the run stops instead of
    // measuring a wrong floor.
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
    // Installed before Initialise, so any line the plug-in logs from then on goes through
    // PluginLog.
    plugin.SetLogCallback(PluginLog);
    plugin.Initialise();
    host::HeadlessGLContext context;
    // A 4.1 context is requested. Without it, nothing is measured.
    if (!context.Create(4, 1))
        return Fail("no OpenGL context: " + context.Error());

    const render::ParameterTable table = render::ReadParameterTable(plugin);
    // The setup holds references to plugin, table and picture, all locals of main that outlive
    // every measurement.
    const PluginBenchSetup setup{plugin, pluginPath, table, cascadeFile, picture, options.counts};
    Say("ZEV FaceTracker frame benchmark\n");
    Say("  renderer:       %s, OpenGL %s\n", context.Renderer().c_str(), context.Version().c_str());
    Say("  OpenCV threads: %d\n", cv::getNumThreads());
    Say("  input:          %s (%d x %d), fitted into the frame\n", picturePath.c_str(), picture.width,
        picture.height);
    Say("  cascade:        %s\n", cascadeFile.c_str());
    Say("  frames:         %d warm-up, then %d rounds of %d timed frames of each setting, glFinish after each\n",
        options.counts.warmup, options.counts.rounds, options.counts.framesPerRound);

    TargetReport targets;
    bool measured = true;
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}};
    // The size and worst-case tables run only when neither -only flag is given. The && chain skips
    // every measurement after the first failure, but the targets are still printed.
    const bool everything = !g_overlaysOnly && !g_cascadesOnly;
    for (const auto& [width, height] : sizes)
        measured = measured && (!everything || MeasureSize(setup, profile.Folder(), width, height, targets));
    for (const auto& [width, height] : sizes)
        measured = measured && (!everything || MeasureWorstCase(setup, width, height));
    // Overlays are measured at 1920 x 1080 only and add targets. Cascades are measured at 1280 x
    // 720 and add none.
    measured = measured && (g_cascadesOnly || MeasureOverlayCost(setup, 1920, 1080, targets));
    measured = measured && (g_overlaysOnly || MeasureCascadeCost(setup, 1280, 720));
    targets.Print();
    Say("\nThe run took %.0f s.\n", SecondsIntoRun());
    // Deinitialise runs whether the measurements succeeded or not. The exit status is 1 when any
    // of them failed.
    plugin.Deinitialise();
    return measured ? 0 : 1;
}
