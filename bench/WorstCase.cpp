#include "WorstCase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "WorstCasePeek.h"
#include "tools/render/EffectPeek.h"
#include "tools/render/ParameterPlan.h"

namespace bench {
namespace {

constexpr int kColumns = 4;
constexpr int kRows = 2;

// The picture fitted into each cell of a 4 x 2 grid, top row first.
render::Picture Tiled(const render::Picture& picture, int width, int height)
{
    const int cellWidth = width / kColumns;
    const int cellHeight = height / kRows;
    const render::Picture cell = render::FitPicture(picture, cellWidth, cellHeight);
    render::Picture frame = render::FitPicture(render::Picture{}, width, height);  // opaque black
    const std::size_t cellRowBytes = static_cast<std::size_t>(cellWidth) * 4;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            for (int y = 0; y < cellHeight; ++y)
                std::memcpy(&frame.rgba[(static_cast<std::size_t>(row * cellHeight + y) * width +
                                         static_cast<std::size_t>(column * cellWidth)) * 4],
                            &cell.rgba[static_cast<std::size_t>(y) * cellRowBytes], cellRowBytes);
    return frame;
}

// A number sent as a host sends it, outside the 0..1 that the render tool's
// resolver keeps to: the plug-in stores parameter values unclamped.
void AddNumber(std::vector<render::ResolvedValue>& values, const render::ParameterTable& table, const char* name,
               float number)
{
    const render::ParameterInfo* parameter = render::FindParameter(table, name);
    if (parameter != nullptr)
        values.push_back(render::ResolvedValue{parameter->index, parameter->name, false, number, {}});
}

// The faces are an eighth of the frame: finer scanning and the smallest
// "Min Face Size" find them, and "Sensitivity" 0.5 keeps the backdrop from
// counting as one. Smoke lives longest, and a high rate and
// life fill the pool during the warm-up and keep it full while timed.
std::vector<render::ResolvedValue> Values(const PluginBenchSetup& setup, bool drawing)
{
    std::vector<render::ResolvedValue> values = render::PlanParameterValues(setup.table, {}, setup.cascadeFile).values;
    AddNumber(values, setup.table, "Scan Resolution", 1.0f);
    AddNumber(values, setup.table, "Sensitivity", 0.5f);
    AddNumber(values, setup.table, "Min Face Size", 0.0f);
    AddNumber(values, setup.table, "Default Asset", drawing ? 3.0f : 2.0f);  // "Logo Nodes" or "None"
    AddNumber(values, setup.table, "Show Network", drawing ? 1.0f : 0.0f);
    AddNumber(values, setup.table, "Particles", drawing ? 3.0f : 0.0f);  // "Smoke"
    AddNumber(values, setup.table, "Particle Rate", 3.0f);
    AddNumber(values, setup.table, "Particle Life", 2.0f);
    return values;
}

void RunFrames(const host::Instance& instance, const BenchScene& scene, int frames)
{
    const host::FFGLTextureStruct record = scene.Input().Record();
    for (int frame = 0; frame < frames; ++frame) {
        scene.Output().Bind();
        instance.ProcessFrame(&record, scene.Output().Name());
    }
    glFinish();
}

// The load the timed frames will see: the run is a pure function of the
// frames, so a separate instance after the warm-up shows it.
DrawingLoad LoadAfterWarmup(const PluginBenchSetup& setup, const BenchScene& scene,
                            const std::vector<render::ResolvedValue>& values, int warmup, std::string& error)
{
    host::Instance instance(setup.plugin, scene.Viewport());
    if (!instance.Valid() || !render::SendParameterValues(instance, values, error)) {
        if (error.empty())
            error = "the plug-in refused to create an instance";
        return {};
    }
    RunFrames(instance, scene, warmup);
    return PeekDrawingLoad(instance.Id());
}

void PrintRow(const char* label, const FrameStats& stats)
{
    std::printf("  %-44s %9.2f %10.2f %8.1f\n", label, stats.meanMs, stats.medianMs, stats.FramesPerSecond());
}

}  // namespace

bool MeasureWorstCase(const PluginBenchSetup& setup, int width, int height)
{
    if (!render::IsBuiltPlugin(setup.pluginPath)) {
        std::fprintf(stderr, "frame_bench: the worst case needs the plug-in built with this tree\n");
        return false;
    }
    const BenchScene scene(Tiled(setup.picture, width, height));
    FrameCounts counts = setup.counts;
    // At 3.8 new particles a frame the pool is full after 135 frames, and the
    // first of them die after about 500.
    counts.warmup = std::max(counts.warmup, 150);
    counts.timed = std::min(counts.timed, 300);

    std::string error;
    const auto drawing = Values(setup, true);
    const DrawingLoad load = LoadAfterWarmup(setup, scene, drawing, counts.warmup, error);
    if (!error.empty() || load.faces != 8 || load.particles != 512) {
        std::fprintf(stderr, "frame_bench: worst case not reached (%d faces, %d particles) %s\n", load.faces,
                     load.particles, error.c_str());
        return false;
    }
    const PluginMeasurement heavy = TimePlugin(setup.plugin, setup.pluginPath, scene, drawing, counts);
    const PluginMeasurement bare = TimePlugin(setup.plugin, setup.pluginPath, scene, Values(setup, false), counts);
    if (!heavy.error.empty() || !bare.error.empty()) {
        std::fprintf(stderr, "frame_bench: worst case: %s%s\n", heavy.error.c_str(), bare.error.c_str());
        return false;
    }

    std::printf("\n%d x %d, the photograph 4 x 2: %d faces, %d live particles\n", width, height, load.faces,
                load.particles);
    std::printf("  %-44s %9s %10s %8s\n", "", "mean ms", "median ms", "fps");
    PrintRow("Logo Nodes + network + 512 smoke particles", heavy.stats);
    PrintRow("same frame, nothing drawn on top", bare.stats);
    std::printf("  the drawing adds %.2f ms (medians)\n", heavy.stats.medianMs - bare.stats.medianMs);
    return true;
}

}  // namespace bench
