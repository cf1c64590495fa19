// Frame times in milliseconds, summed up.
//
// Guarantees: nothing here divides by zero (an empty list gives zeros).
// Left to the caller: measuring the times.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

struct FrameStats {
    double meanMs = 0.0;
    double medianMs = 0.0;
    double FramesPerSecond() const { return meanMs > 0.0 ? 1000.0 / meanMs : 0.0; }
};

FrameStats Summarise(std::vector<double> millisecondsPerFrame);

double Median(std::vector<double> values);

// With at least this many rounds, the lowest and the highest round are left
// out of the spread: a shared machine stalls for a moment now and then even
// when nothing else runs on it (a round of 30 to 100 ms frames then takes half
// as long again), while a machine busy with other work moves the middle
// rounds too.
constexpr std::size_t kRoundsToLeaveOutEnds = 5;

// A figure taken once a round: the median of the rounds' values, the lowest
// and the highest of them, and the same for the middle rounds (all of them
// when there are fewer than kRoundsToLeaveOutEnds).
struct RoundFigure {
    double median = 0.0;
    double low = 0.0;
    double high = 0.0;
    double middleLow = 0.0;
    double middleHigh = 0.0;
    // How far apart the middle rounds lie.
    double Spread() const { return middleHigh - middleLow; }
};

RoundFigure FigureOfRounds(std::vector<double> perRound);

class Stopwatch {
public:
    Stopwatch() : start(std::chrono::steady_clock::now()) {}
    double ElapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::chrono::steady_clock::time_point start;
};

}  // namespace bench
