/*
 * Decides whether figures timed in rounds can be compared, and turns them into verdicts.
 * Unsteadiness looks at the spread of every setting's round medians against the largest median.
 * Compare runs that check first and then its own checks on a per-round figure, keeping only the
 * first reason found. Judge reads that reason before the median, and TargetReport prints the
 * verdicts.
 */
#include "Comparison.h"

#include <algorithm>
#include <cstdio>

#include "Progress.h"

namespace bench {
namespace {

// A figure a little below zero is noise around nothing; one below zero by
// more than this share of its resolution in every round only a changing load
// makes.
constexpr double kNoiseShare = 0.2;

// Fewer rounds can't show whether the machine was steady.
constexpr std::size_t kFewestRounds = 3;

}  // namespace

std::string Unsteadiness(const std::vector<NamedRounds>& settings)
{
    // Example: medians 40 and 100 ms with spreads 5 and 12 ms give a bound of 0.15 × 100 = 15 ms;
    // 12 ms stays within it, so the result is empty.
    double largestMedian = 0.0;
    const NamedRounds* widest = nullptr;
    for (const NamedRounds& setting : settings) {
        largestMedian = std::max(largestMedian, setting.rounds.median);
        // A strict comparison, so of two equal spreads the first setting is kept.
        if (widest == nullptr || setting.rounds.Spread() > widest->rounds.Spread())
            widest = &setting;
    }
    // An empty list, or all spreads at zero with zero medians, also gives an empty result.
    if (widest == nullptr || widest->rounds.Spread() <= kSteadySpread * largestMedian)
        return {};
    // snprintf cuts a reason that would not fit, such as one with a very long setting name, rather
    // than overrunning the buffer.
    char text[320];
    std::snprintf(text, sizeof text,
                  "the machine was busy: the middle rounds of \"%s\" lie from %.1f to %.1f ms, %.0f %% of the "
                  "largest median compared (%.1f ms) apart, and at most %.0f %% can be compared",
                  widest->name.c_str(), widest->rounds.middleLow, widest->rounds.middleHigh,
                  widest->rounds.Spread() / largestMedian * 100.0, largestMedian, kSteadySpread * 100.0);
    return text;
}

Comparison Compare(const std::vector<double>& perRound, double resolution, const char* unit,
                   const std::vector<NamedRounds>& settings)
{
    // The settings' unsteadiness is checked first; when it gives a reason, that reason stands and
    // none below is looked at.
    Comparison comparison{FigureOfRounds(perRound), Unsteadiness(settings)};
    const RoundFigure& figure = comparison.figure;
    // Starts empty, so when no check below fails, `cantCompare` is set to empty and the figure can
    // be compared.
    char text[256] = "";
    if (!comparison.cantCompare.empty())
        return comparison;
    // Checks in order, keeping the first that fails. Example with resolution 250 ms: middle rounds
    // from 10 to 300 ms spread 290 > 250 and fail. With steady rounds, a highest round of −60 ms
    // is below −250 × 0.2 = −50 ms, so every round came out well below zero.
    if (perRound.size() < kFewestRounds)
        std::snprintf(text, sizeof text, "%zu rounds can't show whether the machine was steady; it takes %zu",
                      perRound.size(), kFewestRounds);
    else if (figure.Spread() > resolution)
        std::snprintf(text, sizeof text,
                      "the machine was busy: the middle rounds give from %+.1f to %+.1f %s, more than the %.0f %s "
                      "it must tell apart",
                      figure.middleLow, figure.middleHigh, unit, resolution, unit);
    else if (figure.high < -resolution * kNoiseShare)
        std::snprintf(text, sizeof text,
                      "the machine was busy: it comes out well below zero in every round (from %+.1f to %+.1f %s), "
                      "which only a changing load can do",
                      figure.low, figure.high, unit);
    comparison.cantCompare = text;
    return comparison;
}

Verdict Judge(const Comparison& comparison, double limit)
{
    if (!comparison.cantCompare.empty())
        return Verdict::CantTell;
    // A median equal to the limit counts as met.
    return comparison.figure.median <= limit ? Verdict::Met : Verdict::Missed;
}

void TargetReport::Print() const
{
    if (results.empty())
        return;
    Say("\nTargets\n");
    for (const TargetResult& result : results) {
        // All three words are ten characters wide, so the target columns line up.
        const char* word = result.verdict == Verdict::Met      ? "met       "
                           : result.verdict == Verdict::Missed ? "MISSED    "
                                                               : "can't tell";
        Say("  %s  %s: %s\n", word, result.target.c_str(), result.detail.c_str());
    }
}

}  // namespace bench
