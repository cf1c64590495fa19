#include "FrameStats.h"

#include <algorithm>
#include <numeric>

namespace bench {

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const std::size_t count = values.size();
    std::sort(values.begin(), values.end());
    return count % 2 == 1 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2.0;
}

FrameStats Summarise(std::vector<double> millisecondsPerFrame)
{
    FrameStats stats;
    if (millisecondsPerFrame.empty())
        return stats;
    stats.meanMs = std::accumulate(millisecondsPerFrame.begin(), millisecondsPerFrame.end(), 0.0) /
                   static_cast<double>(millisecondsPerFrame.size());
    stats.medianMs = Median(std::move(millisecondsPerFrame));
    return stats;
}

RoundFigure FigureOfRounds(const std::vector<double>& perRound)
{
    RoundFigure figure;
    if (perRound.empty())
        return figure;
    figure.median = Median(perRound);
    const auto [low, high] = std::minmax_element(perRound.begin(), perRound.end());
    figure.low = *low;
    figure.high = *high;
    return figure;
}

}  // namespace bench
