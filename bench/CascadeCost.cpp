/*
 * Times the stock face cascade beside three cascades that accept every window, with one node,
 * 2,913 nodes and the largest node count the effect allows. Each cascade is written to a temporary
 * folder and loaded into a plug-in instance of its own, and every instance is checked to have
 * loaded it. All instances are then timed together in rounds, and one row is printed per cascade.
 * The cases, the instances and the timings share one index, with the stock cascade at index 0.
 */
#include "CascadeCost.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Progress.h"
#include "effect/cascade/CascadeStructure.h"
#include "tests/common/CascadeText.h"
#include "tools/render/EffectPeek.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/TemporaryFolder.h"

namespace bench {

namespace {

// Such a frame may take seconds: a frame of each, three rounds.
constexpr RoundCounts kCascadeCounts{1, 3, 1};

// One Haar stage of `nodes` stumps on one feature, each adding 1 whatever
// the feature gives, against a threshold of 0: every window passes.
std::string AcceptingCascade(int nodes)
{
    // One stump entry per node, each on its own line, so `nodes` of 2 gives two identical entries.
    std::string trees;
    for (int i = 0; i < nodes; ++i)
        trees += "<_><internalNodes>0 -1 0 0.</internalNodes><leafValues>1. 1.</leafValues></_>\n";
    return cascade_text::OneStageHaarCascade(trees, "<_><rects><_>0 0 24 24 -1.</_><_>0 0 12 12 4.</_></rects></_>\n",
                                             "0.");
}

struct CascadeCase {
    const char* label;
    std::string file;
};

// Each accepting cascade in a folder of its own, under the name the search
// looks for.
bool WriteAcceptingCascades(const render::TemporaryFolder& folder, std::vector<CascadeCase>& cases)
{
    // The last count comes from the effect's own limit, so this case follows that limit if it
    // changes.
    const struct {
        const char* label;
        int nodes;
    } accepting[] = {
        {"accepts all, 1 node", 1},
        {"accepts all, 2,913 nodes", 2913},
        {"accepts all, 32,768 nodes", cascade::kMaxCascadeNodes},
    };
    for (const auto& a : accepting) {
        // Every file must carry the same name, so each cascade needs a folder of its own; the node
        // count names the folder.
        const std::filesystem::path subfolder = folder / std::to_string(a.nodes);
        std::error_code error;
        // The error_code overload reports failure in `error` instead of throwing; a folder that
        // already exists is not an error.
        std::filesystem::create_directory(subfolder, error);
        const std::string file = (subfolder / "haarcascade_frontalface_default.xml").string();
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the check below looks for it.
        std::ofstream(file, std::ios::binary) << AcceptingCascade(a.nodes);
        // The first failure ends the writing, and the caller gives up on every case.
        if (error || !std::filesystem::exists(file))
            return false;
        cases.push_back({a.label, file});
    }
    return true;
}

// Returns false so a caller can report and fail in one `return`.
bool Complain(const std::string& message)
{
    std::fprintf(stderr, "frame_bench: %s\n", message.c_str());
    return false;
}

// An instance with the case's cascade, checked loaded.
bool StartWithCascade(const PluginBenchSetup& setup, const CascadeCase& c, PluginFrames& plugin)
{
    // No parameter is assigned, so every value is a default except the cascade file, which is this
    // case's.
    const render::ParameterPlan plan = render::PlanParameterValues(setup.table, {}, c.file);
    std::string error = plan.error;
    // A planning error is reported before any instance is started; otherwise `Start` fills `error`
    // when it fails.
    if (!error.empty() || !plugin.Start(plan.values, error))
        return Complain(std::string(c.label) + ": " + error);
    // Asked of the effect itself, so a cascade the plug-in did not take is never timed as if it
    // were a cheap one.
    if (render::EffectPeek(setup.pluginPath).CascadeLoaded(plugin.Id()) == false)
        return Complain(std::string(c.label) + ": the cascade did not load");
    return true;
}

}  // namespace

bool MeasureCascadeCost(const PluginBenchSetup& setup, int width, int height)
{
    // The folder outlives every instance below, so the files are still there while the instances
    // load them.
    const render::TemporaryFolder folder("zev-cascade-bench");
    // The stock cascade comes first, so its row is printed first and the accepting cascades are
    // appended after it.
    std::vector<CascadeCase> cases = {{"stock face cascade", setup.cascadeFile}};
    if (folder.Path().empty() || !WriteAcceptingCascades(folder, cases))
        return Complain("can't write the cascades");
    Say("\nCascades, %d x %d, default parameters: %d warm-up frame, then %d rounds of %d frame\n", width, height,
        kCascadeCounts.warmup, kCascadeCounts.rounds, kCascadeCounts.framesPerRound);
    const render::Picture frame = render::FitPicture(setup.picture, width, height);
    const BenchScene scene(frame);
    // The instances are held by pointer, so the raw pointers in `sources` stay valid as `plugins`
    // grows.
    std::vector<std::unique_ptr<PluginFrames>> plugins;
    std::vector<FrameSource*> sources;
    for (const CascadeCase& c : cases) {
        plugins.push_back(std::make_unique<PluginFrames>(setup.plugin, scene));
        // One instance that fails to start or load ends the whole measurement.
        if (!StartWithCascade(setup, c, *plugins.back()))
            return false;
        sources.push_back(plugins.back().get());
    }
    std::vector<SettingTimes> times;
    std::string error;
    if (!TimeInRounds(sources, kCascadeCounts, "the cascades", times, error))
        return Complain(error);
    Say("  %-30s %14s %10s %22s\n", "cascade", "first frame ms", "median ms", "round medians, ms");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Over the rounds of setting i, whose index matches cases[i] and plugins[i]; low and high
        // are the extremes of all rounds, not only the middle ones.
        const RoundFigure rounds = times[i].Rounds();
        // The first frame is read from the instance and is reported apart from the round medians.
        Say("  %-30s %14.1f %10.1f %9.1f to %-9.1f\n", cases[i].label, plugins[i]->FirstFrameMs(),
            times[i].MedianMs(), rounds.low, rounds.high);
    }
    return true;
}

}  // namespace bench
