#include "effect/cascade/CascadeDetection.h"

namespace cascade {

namespace {

// The detector's own grouping tolerance.
constexpr double kGroupingEpsilon = 0.2;

}  // namespace

void DetectObjects(cv::CascadeClassifier& classifier, const cv::Mat& grey, std::vector<cv::Rect>& objects,
                   double scaleFactor, int minNeighbours, int flags, cv::Size minSize, cv::Size maxSize)
{
    // No neighbours asked for: the detector hands back every window it
    // accepted, ungrouped.
    classifier.detectMultiScale(grey, objects, scaleFactor, 0, flags, minSize, maxSize);
    GroupWindows(objects, minNeighbours);
}

void GroupWindows(std::vector<cv::Rect>& windows, int minNeighbours)
{
    if (windows.size() > kMaxGroupedWindows)
        windows.resize(kMaxGroupedWindows);
    cv::groupRectangles(windows, minNeighbours, kGroupingEpsilon);
}

}  // namespace cascade
