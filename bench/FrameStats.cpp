#include "FrameStats.h"

#include <algorithm>
#include <numeric>

namespace bench {

FrameStats Summarise(std::vector<double> millisecondsPerFrame)
{
    FrameStats stats;
    if (millisecondsPerFrame.empty())
        return stats;
    const std::size_t count = millisecondsPerFrame.size();
    stats.meanMs = std::accumulate(millisecondsPerFrame.begin(), millisecondsPerFrame.end(), 0.0) / count;
    std::sort(millisecondsPerFrame.begin(), millisecondsPerFrame.end());
    stats.medianMs = count % 2 == 1 ? millisecondsPerFrame[count / 2]
                                    : (millisecondsPerFrame[count / 2 - 1] + millisecondsPerFrame[count / 2]) / 2.0;
    return stats;
}

}  // namespace bench
