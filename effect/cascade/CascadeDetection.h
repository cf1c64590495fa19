// Detection with a loaded cascade, at a cost bounded by what any cascade
// can make of a frame.
//
// OpenCV's detectMultiScale groups every window the cascade accepts, and
// its grouping compares each window with every other. A cascade that
// accepts every window (one node is enough) gives some 230,000 windows on a
// 720 x 405 scan, which took OpenCV minutes to group, on every frame. A
// real cascade accepts a few dozen windows around each face it finds.
#pragma once

#include <vector>

#include <opencv2/objdetect.hpp>

namespace cascade {

// The most windows grouped in one detection: some 50 faces' worth, while
// the effect follows at most 8. Grouping as many takes a few tens of
// milliseconds.
constexpr std::size_t kMaxGroupedWindows = 2048;

// As classifier.detectMultiScale with these arguments (minNeighbours at
// least 1), except that only the first kMaxGroupedWindows windows the
// detector accepts, in its order, are grouped: the same rectangles in the
// same order whenever it accepts no more.
void DetectObjects(cv::CascadeClassifier& classifier, const cv::Mat& grey, std::vector<cv::Rect>& objects,
                   double scaleFactor, int minNeighbours, int flags, cv::Size minSize, cv::Size maxSize);

// The grouping detectMultiScale applies to the windows it accepted, over at
// most the first kMaxGroupedWindows of them.
void GroupWindows(std::vector<cv::Rect>& windows, int minNeighbours);

}  // namespace cascade
