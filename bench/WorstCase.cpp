#include "WorstCase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Comparison.h"
#include "Progress.h"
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

// The load the timed frames will see, after the warm-up.
bool Reached(const host::FFInstanceID instance, DrawingLoad& load)
{
    load = PeekDrawingLoad(instance);
    return load.faces == 8 && load.particles == 512;
}

void PrintRow(const char* label, const SettingTimes& times)
{
    const double median = times.MedianMs();
    const RoundFigure rounds = times.Rounds();
    Say("  %-44s %9.2f %9.2f to %-9.2f %6.1f\n", label, median, rounds.low, rounds.high, 1000.0 / median);
}

// The drawing's cost, round by round: the heavy frame less the bare one,
// told apart to a tenth of the bare frame.
void PrintDrawingCost(const SettingTimes& heavy, const SettingTimes& bare)
{
    const std::vector<double> h = heavy.RoundMedians();
    const std::vector<double> b = bare.RoundMedians();
    std::vector<double> differences;
    for (std::size_t round = 0; round < h.size(); ++round)
        differences.push_back(h[round] - b[round]);
    const Comparison comparison =
        Compare(differences, bare.MedianMs() * 0.1, "ms",
                {{"everything drawn", heavy.Rounds()}, {"nothing drawn on top", bare.Rounds()}});
    const RoundFigure& cost = comparison.figure;
    if (!comparison.cantCompare.empty())
        Say("  the drawing's cost can't be compared: %s\n", comparison.cantCompare.c_str());
    else if (cost.median < 0.0)
        Say("  the drawing adds no measurable time (rounds from %+.2f to %+.2f ms)\n", cost.low, cost.high);
    else
        Say("  the drawing adds %.2f ms (rounds from %+.2f to %+.2f ms)\n", cost.median, cost.low, cost.high);
}

}  // namespace

bool MeasureWorstCase(const PluginBenchSetup& setup, int width, int height)
{
    if (!render::IsBuiltPlugin(setup.pluginPath)) {
        std::fprintf(stderr, "frame_bench: the worst case needs the plug-in built with this tree\n");
        return false;
    }
    RoundCounts counts = setup.counts;
    // At 3.8 new particles a frame the pool is full after 135 frames, and the
    // first of them die after about 500: the timed frames end before that.
    counts.warmup = std::max(counts.warmup, 150);
    counts.framesPerRound = std::max(1, std::min(counts.framesPerRound, 300 / std::max(counts.rounds, 1)));
    Say("\n%d x %d, the photograph 4 x 2: 8 faces with \"Logo Nodes\", the network and 512 smoke particles, "
        "against the same frame with nothing drawn on top; %d warm-up frames, then %d rounds of %d frames\n",
        width, height, counts.warmup, counts.rounds, counts.framesPerRound);
    const BenchScene scene(Tiled(setup.picture, width, height));
    PluginFrames heavy(setup.plugin, scene);
    PluginFrames bare(setup.plugin, scene);
    std::string error;
    const std::string what = std::to_string(width) + " x " + std::to_string(height) + " with 8 faces";
    if (!heavy.Start(Values(setup, true), error) || !bare.Start(Values(setup, false), error) ||
        !WarmUp({&heavy, &bare}, counts.warmup, what, error)) {
        std::fprintf(stderr, "frame_bench: worst case: %s\n", error.c_str());
        return false;
    }
    DrawingLoad load;
    if (!Reached(heavy.Id(), load)) {
        std::fprintf(stderr, "frame_bench: worst case not reached (%d faces, %d particles)\n", load.faces,
                     load.particles);
        return false;
    }
    Say("  reached after the warm-up: %d faces, %d live particles\n", load.faces, load.particles);

    counts.warmup = 0;
    std::vector<SettingTimes> times;
    if (!TimeInRounds({&heavy, &bare}, counts, what, times, error)) {
        std::fprintf(stderr, "frame_bench: worst case: %s\n", error.c_str());
        return false;
    }
    Say("  %-44s %9s %22s %6s\n", "", "median ms", "round medians, ms", "fps");
    PrintRow("Logo Nodes + network + 512 smoke particles", times[0]);
    PrintRow("same frame, nothing drawn on top", times[1]);
    PrintDrawingCost(times[0], times[1]);
    return true;
}

}  // namespace bench
