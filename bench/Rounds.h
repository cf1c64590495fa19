// Settings timed side by side: after a warm-up, each round runs a few frames
// of every setting, one frame of each in turn. A change in the machine's load
// then falls on all of them alike, and the rounds show how steady the
// machine was while they ran (Comparison.h judges that).
//
// Guarantees: every source runs its warm-up before the first round, and the
// sources run in the same order in every round; the progress lines
// (Progress.h) name the round. A frame that fails stops the
// measurement with its reason. Left to the caller: sources whose frames wait
// for all of their own work (glFinish), and the GL context they need.
#pragma once

#include <string>
#include <vector>

#include "FrameStats.h"

namespace bench {

struct RoundCounts {
    int warmup = 10;         // frames of each setting before the first round
    int rounds = 6;
    int framesPerRound = 10; // timed frames of each setting in a round
};

// Something timed frame by frame: a plug-in instance, or OpenCV's detection.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Runs one frame; false, with the reason, when it failed.
    virtual bool RunFrame(std::string& error) = 0;
};

// What one setting's timed frames took, in milliseconds, round by round.
struct SettingTimes {
    std::vector<std::vector<double>> rounds;

    double MedianMs() const;                 // of every timed frame
    std::vector<double> RoundMedians() const;
    RoundFigure Rounds() const { return FigureOfRounds(RoundMedians()); }
};

// Runs frames of each source in turn, untimed; false, with the reason in
// error, when a frame failed. what names the measurement in the progress
// lines.
bool WarmUp(const std::vector<FrameSource*>& sources, int frames, const std::string& what, std::string& error);

// WarmUp with counts.warmup frames, then the timed rounds; false, with the
// reason in error, when a frame failed.
bool TimeInRounds(const std::vector<FrameSource*>& sources, const RoundCounts& counts, const std::string& what,
                  std::vector<SettingTimes>& times, std::string& error);

}  // namespace bench
