/*
 * Times the plug-in's frames with each overlay file. In every round, each case loads its file into
 * a new instance, and the first frame, the loading frame, is timed apart from a few frames after
 * it. `cases` and `times` share one index, and case 0 is the row without any file. That case's
 * loading frame in the same round is the baseline for the refused files, and its later frames show
 * whether the machine was steady. Rows are printed after all rounds, and the targets are then
 * added to the report.
 */
#include "OverlayCost.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "OverlayCases.h"
#include "Progress.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/TemporaryFolder.h"

namespace bench {
namespace {

// Every file is loaded once a round, and the largest take seconds.
constexpr int kMostRounds = 3;
// The setup's own counts are capped at these values.
constexpr int kMostFramesAfterLoad = 5;
constexpr double kRefusedExtraMs = 250.0;
constexpr double kTinyFramesGifMs = 1000.0;

// One case's frames: the loading frame of each round, and the frames after it.
struct CaseTimes {
    // One entry per round, in round order, so the loading frames of two cases can be paired round
    // by round.
    std::vector<double> loadingMs;
    SettingTimes after;
};

bool Complain(const std::string& message)
{
    std::fprintf(stderr, "frame_bench: %s\n", message.c_str());
    return false;
}

// A new instance with the case's file, its loading frame and the frames after.
bool RunCase(const PluginBenchSetup& setup, const BenchScene& scene, const OverlayCase& overlayCase,
             int framesAfter, CaseTimes& times)
{
    // The row without a file assigns nothing, so the overlay keeps its default.
    std::vector<render::ParameterAssignment> assignments;
    if (!overlayCase.file.empty())
        assignments.push_back({"Overlay Image", overlayCase.file});
    const render::ParameterPlan plan = render::PlanParameterValues(setup.table, assignments, setup.cascadeFile);
    std::string error = plan.error;
    PluginFrames plugin(setup.plugin, scene);
    // The first RunFrame is the loading frame, whose time FirstFrameMs reports; the instance is
    // destroyed on return, so every call loads the file afresh.
    if (!error.empty() || !plugin.Start(plan.values, error) || !plugin.RunFrame(error))
        return Complain(overlayCase.label + ": " + error);
    times.loadingMs.push_back(plugin.FirstFrameMs());
    // A round's list is added before its frames run, so each round has exactly one list even when
    // framesAfter is 0.
    std::vector<double>& after = times.after.rounds.emplace_back();
    for (int frame = 0; frame < framesAfter; ++frame) {
        const Stopwatch stopwatch;
        if (!plugin.RunFrame(error))
            return Complain(overlayCase.label + ": " + error);
        after.push_back(stopwatch.ElapsedMs());
    }
    return true;
}

bool RunRounds(const PluginBenchSetup& setup, const BenchScene& scene, const std::vector<OverlayCase>& cases,
               int rounds, int framesAfter, std::vector<CaseTimes>& times)
{
    // Rounds are outside and cases inside, so round r of every case, the baseline included, runs
    // within the same pass over the files.
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            StillAtWork("round " + std::to_string(round) + " of " + std::to_string(rounds) + ", \"" +
                        cases[i].label + "\"");
            if (!RunCase(setup, scene, cases[i], framesAfter, times[i]))
                return false;
        }
        Say("  round %d of %d done (%.0f s into the run)\n", round, rounds, SecondsIntoRun());
    }
    return true;
}

// The loading frame less the first frame without any file, round by round,
// told apart to the limit it is held to.
Comparison ExtraOverNormal(const CaseTimes& loading, const CaseTimes& normal, double limitMs)
{
    // Example: a loading frame of 420 ms against 35 ms without a file gives 385 ms, over the 250
    // ms limit.
    std::vector<double> extra;
    for (std::size_t round = 0; round < loading.loadingMs.size(); ++round)
        extra.push_back(loading.loadingMs[round] - normal.loadingMs[round]);
    // Steadiness is judged on the no-file case's frames after loading.
    return Compare(extra, limitMs, "ms", {{"no overlay file", normal.after.Rounds()}});
}

void PrintRow(const OverlayCase& overlayCase, const CaseTimes& times)
{
    const RoundFigure loading = FigureOfRounds(times.loadingMs);
    Say("  %-34s %9.2f %9.2f to %-9.2f %10.2f   %s\n", overlayCase.label.c_str(), loading.median, loading.low,
        loading.high, times.after.MedianMs(), overlayCase.note.c_str());
}

std::string Milliseconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", ms);
    return text;
}

// The targets on the loading frames, judged only when the frames could be
// compared.
void AddTargets(const std::vector<OverlayCase>& cases, const std::vector<CaseTimes>& times, TargetReport& targets)
{
    const std::string quiet = "; run it on a quiet machine";
    const OverlayCase* costliest = nullptr;
    Comparison costliestExtra;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].target == LoadTarget::OneSecond) {
            // The loading frame itself is held to 1 s, so that limit is also the resolution it
            // must tell apart.
            const Comparison loading = Compare(times[i].loadingMs, kTinyFramesGifMs, "ms",
                                               {{"no overlay file", times.front().after.Rounds()}});
            targets.Add({"the frame that loads the GIF of 16,384 frames of 1 x 1 takes at most 1 s",
                         Judge(loading, kTinyFramesGifMs),
                         loading.cantCompare.empty() ? "it takes " + Milliseconds(loading.figure.median)
                                                     : loading.cantCompare + quiet});
        }
        // The first file that can't be compared, else the costliest.
        const Comparison extra = ExtraOverNormal(times[i], times.front(), kRefusedExtraMs);
        // The first refused case is kept; it is replaced only while it can be compared, by a case
        // that cannot be compared or by one with a larger median. Once a case that cannot be
        // compared is kept, it stays.
        if (cases[i].target == LoadTarget::NormalFramePlus250Ms &&
            (costliest == nullptr ||
             (costliestExtra.cantCompare.empty() &&
              (!extra.cantCompare.empty() || extra.figure.median > costliestExtra.figure.median)))) {
            costliest = &cases[i];
            costliestExtra = extra;
        }
    }
    if (costliest != nullptr)
        targets.Add({"the frame that loads a refused file costs at most a normal frame + 250 ms",
                     Judge(costliestExtra, kRefusedExtraMs),
                     costliestExtra.cantCompare.empty()
                         ? "the costliest, \"" + costliest->label + "\", adds " +
                               Milliseconds(std::max(0.0, costliestExtra.figure.median))
                         : "for \"" + costliest->label + "\", " + costliestExtra.cantCompare + quiet});
}

}  // namespace

bool MeasureOverlayCost(const PluginBenchSetup& setup, int width, int height, TargetReport& targets)
{
    // The folder lives until return, so the files are there for every round.
    const render::TemporaryFolder folder("zev-overlay-bench");
    if (folder.Path().empty())
        return Complain("can't make a temporary folder");
    std::string error;
    StillAtWork("writing the overlay files");
    const std::vector<OverlayCase> cases = WriteOverlayCases(folder.Path().string(), error);
    NoLongerAtWork();
    if (cases.empty())
        return Complain(error);

    // Both counts come from the setup, capped here: 10 rounds become 3.
    const int rounds = std::min(setup.counts.rounds, kMostRounds);
    const int framesAfter = std::min(setup.counts.framesPerRound, kMostFramesAfterLoad);
    Say("\nOverlay files at %d x %d, default parameters: each round loads every file in a new instance, then "
        "runs %d frames more; %d rounds\n",
        width, height, framesAfter, rounds);
    const render::Picture frame = render::FitPicture(setup.picture, width, height);
    const BenchScene scene(frame);
    // Sized to the cases beforehand, so RunCase can write to times[i] directly.
    std::vector<CaseTimes> times(cases.size());
    const bool ran = RunRounds(setup, scene, cases, rounds, framesAfter, times);
    // Called whether or not the rounds ran through.
    NoLongerAtWork();
    if (!ran)
        return false;

    Say("  %-34s %9s %21s %10s\n", "", "loading", "its rounds, ms", "then");
    Say("  %-34s %9s %21s %10s   %s\n", "", "frame ms", "", "median ms", "file");
    for (std::size_t i = 0; i < cases.size(); ++i)
        PrintRow(cases[i], times[i]);
    AddTargets(cases, times, targets);
    return true;
}

}  // namespace bench
