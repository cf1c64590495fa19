/*
 * Works out medians, means and per-round figures from lists of milliseconds; each function takes
 * its list by value and sorts its own copy.
 */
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
    // Example: {3, 1, 2, 10} sorts to 1, 2, 3, 10, giving (2 + 3) / 2 = 2.5.
    return count % 2 == 1 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2.0;
}

FrameStats Summarise(std::vector<double> millisecondsPerFrame)
{
    FrameStats stats;
    if (millisecondsPerFrame.empty())
        return stats;
    // The mean is taken before the list is moved into Median, which leaves the list unusable here.
    stats.meanMs = std::accumulate(millisecondsPerFrame.begin(), millisecondsPerFrame.end(), 0.0) /
                   static_cast<double>(millisecondsPerFrame.size());
    stats.medianMs = Median(std::move(millisecondsPerFrame));
    return stats;
}

RoundFigure FigureOfRounds(std::vector<double> perRound)
{
    RoundFigure figure;
    if (perRound.empty())
        return figure;
    figure.median = Median(perRound);
    std::sort(perRound.begin(), perRound.end());
    figure.low = perRound.front();
    figure.high = perRound.back();
    // Example: rounds {9, 3, 5, 4, 6} sort to 3, 4, 5, 6, 9, so the middle runs from 4 to 6; with
    // four rounds the middle equals low and high.
    const std::size_t leftOut = perRound.size() >= kRoundsToLeaveOutEnds ? 1 : 0;
    figure.middleLow = perRound[leftOut];
    figure.middleHigh = perRound[perRound.size() - 1 - leftOut];
    return figure;
}

}  // namespace bench
