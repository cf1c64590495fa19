// Frame times in milliseconds, summed up.
//
// Guarantees: Summarise never divides by zero (an empty list gives zeros).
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
