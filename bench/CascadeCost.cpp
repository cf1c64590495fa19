#include "CascadeCost.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "effect/cascade/CascadeStructure.h"
#include "tests/common/CascadeText.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/TemporaryFolder.h"

namespace bench {

namespace {

// One Haar stage of `nodes` stumps on one feature, each adding 1 whatever
// the feature gives, against a threshold of 0: every window passes.
std::string AcceptingCascade(int nodes)
{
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
    const struct {
        const char* label;
        int nodes;
    } accepting[] = {
        {"accepts all, 1 node", 1},
        {"accepts all, 2,913 nodes", 2913},
        {"accepts all, 32,768 nodes", cascade::kMaxCascadeNodes},
    };
    for (const auto& a : accepting) {
        const std::filesystem::path subfolder = folder / std::to_string(a.nodes);
        std::error_code error;
        std::filesystem::create_directory(subfolder, error);
        const std::string file = (subfolder / "haarcascade_frontalface_default.xml").string();
        std::ofstream(file, std::ios::binary) << AcceptingCascade(a.nodes);
        if (error || !std::filesystem::exists(file))
            return false;
        cases.push_back({a.label, file});
    }
    return true;
}

}  // namespace

bool MeasureCascadeCost(const PluginBenchSetup& setup, int width, int height)
{
    const render::TemporaryFolder folder("zev-cascade-bench");
    std::vector<CascadeCase> cases = {{"stock face cascade", setup.cascadeFile}};
    if (folder.Path().empty() || !WriteAcceptingCascades(folder, cases)) {
        std::fprintf(stderr, "frame_bench: can't write the cascades\n");
        return false;
    }
    std::printf("\nCascades, %d x %d, default parameters (1 warm-up frame, 3 timed)\n", width, height);
    std::printf("  %-30s %14s %10s\n", "cascade", "first frame ms", "median ms");
    const render::Picture frame = render::FitPicture(setup.picture, width, height);
    const BenchScene scene(frame);
    for (const CascadeCase& c : cases) {
        const render::ParameterPlan plan = render::PlanParameterValues(setup.table, {}, c.file);
        if (!plan.error.empty()) {
            std::fprintf(stderr, "frame_bench: %s\n", plan.error.c_str());
            return false;
        }
        const PluginMeasurement measured = TimePlugin(setup.plugin, setup.pluginPath, scene, plan.values, {1, 3});
        if (!measured.error.empty() || measured.cascadeLoaded == false) {
            std::fprintf(stderr, "frame_bench: %s: %s\n", c.label,
                         measured.error.empty() ? "the cascade did not load" : measured.error.c_str());
            return false;
        }
        std::printf("  %-30s %14.1f %10.1f\n", c.label, measured.firstFrameMs, measured.stats.medianMs);
    }
    return true;
}

}  // namespace bench
