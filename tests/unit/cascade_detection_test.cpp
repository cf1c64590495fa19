// Detection with a loaded cascade groups at most kMaxGroupedWindows of the
// windows the detector accepts, the first ones, as OpenCV groups them; up to
// that many it finds what OpenCV's detectMultiScale finds.
#include <algorithm>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "effect/cascade/CascadeDetection.h"
#include "effect/cascade/CascadeLoading.h"
#include "tests/unit/cascade_test_files.h"

namespace {

using cascade::kMaxGroupedWindows;

// count windows in clusters of 8 a few pixels apart, as a detector reports
// the windows around each thing it finds.
std::vector<cv::Rect> ClusteredWindows(std::size_t count)
{
    std::vector<cv::Rect> windows;
    for (std::size_t i = 0; i < count; ++i) {
        const int cluster = static_cast<int>(i / 8);
        const int jitter = static_cast<int>(i % 8);
        windows.emplace_back((cluster % 40) * 30 + jitter, (cluster / 40) * 30 + jitter / 2, 24 + jitter % 3, 24);
    }
    return windows;
}

std::vector<cv::Rect> Sorted(std::vector<cv::Rect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const cv::Rect& a, const cv::Rect& b) {
        return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
    });
    return rects;
}

TEST(GroupWindows, GroupsAtMostTheFirstWindowsAsOpenCvDoes)
{
    for (const std::size_t count : {std::size_t{0}, std::size_t{40}, kMaxGroupedWindows, kMaxGroupedWindows + 1,
                                    kMaxGroupedWindows * 4}) {
        SCOPED_TRACE(count);
        const std::vector<cv::Rect> windows = ClusteredWindows(count);
        std::vector<cv::Rect> ours = windows;
        cascade::GroupWindows(ours, 3);
        std::vector<cv::Rect> theirs(windows.begin(), windows.begin() + std::min(count, kMaxGroupedWindows));
        cv::groupRectangles(theirs, 3, 0.2);
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(ours.size(), std::min(count, kMaxGroupedWindows) / 8);
    }
}

TEST(DetectObjects, FindsWhatDetectMultiScaleFinds)
{
    cv::CascadeClassifier classifier;
    ASSERT_EQ(cascade::LoadFromMemory(cascade_files::Bytes(cascade_files::ReadText(
                                          std::string(cascade_files::kStockFolder) + cascade_files::kDefaultCascade)),
                                      classifier),
              cascade::CascadeFlaw::None);
    const cv::Mat picture = cascade_files::AstronautGrey();
    ASSERT_FALSE(picture.empty());
    // The effect's settings at "Sensitivity" 0, 0.5 and 1.
    for (const auto& [scaleFactor, minNeighbours] : {std::pair{1.2, 6}, std::pair{1.125, 4}, std::pair{1.05, 1}}) {
        SCOPED_TRACE(scaleFactor);
        std::vector<cv::Rect> ours, theirs;
        cascade::DetectObjects(classifier, picture, ours, scaleFactor, minNeighbours, cv::CASCADE_SCALE_IMAGE,
                               cv::Size(15, 15), cv::Size());
        classifier.detectMultiScale(picture, theirs, scaleFactor, minNeighbours, cv::CASCADE_SCALE_IMAGE,
                                    cv::Size(15, 15), cv::Size());
        EXPECT_FALSE(theirs.empty());
        EXPECT_EQ(Sorted(ours), Sorted(theirs));
    }
}

}  // namespace
