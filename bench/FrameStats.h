// Frame times in milliseconds, summed up.
//
// Guarantees: nothing here divides by zero (an empty list gives zeros).
// Left to the caller: measuring the times.
#pragma once

#include <chrono>
#include <vector>

namespace bench {

struct FrameStats {
    double meanMs = 0.0;
    double medianMs = 0.0;
    double FramesPerSecond() const { return meanMs > 0.0 ? 1000.0 / meanMs : 0.0; }
};

FrameStats Summarise(std::vector<double> millisecondsPerFrame);

double Median(std::vector<double> values);

// A figure taken once a round: the median of the rounds' values, and the
// lowest and the highest of them.
struct RoundFigure {
    double median = 0.0;
    double low = 0.0;
    double high = 0.0;
    // How far apart the rounds lie.
    double Spread() const { return high - low; }
};

RoundFigure FigureOfRounds(const std::vector<double>& perRound);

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
