#include "OverlayCost.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "OverlayCases.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/TemporaryFolder.h"

namespace bench {
bool MeasureOverlayCost(const PluginBenchSetup& setup, int width, int height)
{
    const render::TemporaryFolder folder("zev-overlay-bench");
    if (folder.Path().empty()) {
        std::fprintf(stderr, "frame_bench: can't make a temporary folder\n");
        return false;
    }
    std::string error;
    const std::vector<OverlayCase> cases = WriteOverlayCases(folder.Path().string(), error);
    if (cases.empty()) {
        std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        return false;
    }

    PrintOverlayHeader(width, height);
    const render::Picture frame = render::FitPicture(setup.picture, width, height);
    const BenchScene scene(frame);
    for (const OverlayCase& c : cases) {
        std::vector<render::ParameterAssignment> assignments;
        if (!c.file.empty())
            assignments.push_back({"Overlay Image", c.file});
        const render::ParameterPlan plan = render::PlanParameterValues(setup.table, assignments, setup.cascadeFile);
        if (!plan.error.empty()) {
            std::fprintf(stderr, "frame_bench: %s\n", plan.error.c_str());
            return false;
        }
        const PluginMeasurement measured = TimePlugin(setup.plugin, setup.pluginPath, scene, plan.values, setup.counts);
        if (!measured.error.empty()) {
            std::fprintf(stderr, "frame_bench: %s: %s\n", c.label.c_str(), measured.error.c_str());
            return false;
        }
        PrintOverlayRow(c, measured.firstFrameMs, measured.stats.medianMs);
    }
    return true;
}

}  // namespace bench
