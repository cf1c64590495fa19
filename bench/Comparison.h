// When figures timed side by side may be compared, and the benchmark's
// closing verdicts against its targets.
//
// A machine whose load changes while the rounds run shows it in the spread
// of each setting's round medians, and in a share or a difference worked out
// round by round: the rounds then disagree, or a setting that does more than
// another comes out faster in every round. Such a figure tells of the load,
// not of the plug-in, so it is reported as "can't be compared" with the
// reason, and a target judged on it as "can't tell".
#pragma once

#include <string>
#include <vector>

#include "FrameStats.h"

namespace bench {

// The most a setting's round medians may differ, as a share of the largest
// median among the settings compared, for figures worked out from them to be
// compared. The largest, not the setting's own: a figure compared is a share
// of the whole frame, and a few milliseconds of noise in a short setting
// (OpenCV's detection alone, 3 to 17 ms on eight threads, moves by a quarter
// from round to round on an idle shared machine) weigh on it only as a
// share of that frame. An idle machine stays well within it; a machine busy
// building code does not.
constexpr double kSteadySpread = 0.15;

struct NamedRounds {
    std::string name;
    RoundFigure rounds;
};

// Empty when every setting's middle round medians (FrameStats.h) lie within
// kSteadySpread of the largest median among them; else why they can't be compared, naming the one
// that spread most.
std::string Unsteadiness(const std::vector<NamedRounds>& settings);

// A figure worked out once a round (a share, a difference), and why it
// can't be compared when it can't (empty when it can).
struct Comparison {
    RoundFigure figure;
    std::string cantCompare;
};

// perRound: the figure of each round, in unit. It can be compared when every
// setting it comes from was steady, there are at least three rounds, the
// middle ones lie within resolution of one another, and it is not well below zero in
// every round (each figure measures what one setting does on top of others).
Comparison Compare(const std::vector<double>& perRound, double resolution, const char* unit,
                   const std::vector<NamedRounds>& settings);

enum class Verdict { Met, Missed, CantTell };

// A figure that must stay at or below limit: met or missed on its median
// when it can be compared, can't tell otherwise.
Verdict Judge(const Comparison& comparison, double limit);

struct TargetResult {
    std::string target;  // what must hold, e.g. "... adds at most 10 % to the floor"
    Verdict verdict = Verdict::CantTell;
    std::string detail;  // the figure, or why it can't be told
};

// The targets of one run, printed together at its end.
class TargetReport {
public:
    void Add(TargetResult result) { results.push_back(std::move(result)); }
    void Print() const;

private:
    std::vector<TargetResult> results;
};

}  // namespace bench
