// libFuzzer target: one input is one cascade file, loaded as the effect
// loads it and, when it loads, run over a small grey picture as the effect
// runs its detector, so that any structure the checks let through shows as
// a crash, a hang or a sanitizer report.
//
// OpenCV is Debian's build, without the sanitizers: its reads outside its
// own lists show only once they leave mapped memory, which on a picture
// this small (and so small detector buffers) they soon do.
//
// Files given as arguments are run once each (the regression corpus);
// scripts/fuzz.sh runs it as a fuzzer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <opencv2/core.hpp>

#include "effect/cascade/CascadeDetection.h"
#include "effect/cascade/CascadeLoading.h"

namespace {

// 96 x 72 pixels of texture, which most windows' contrast passes, above a
// flat band, where none does (the detector skips a window without contrast).
cv::Mat TestPicture()
{
    cv::Mat picture(72, 96, CV_8UC1);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x)
            picture.at<std::uint8_t>(y, x) =
                static_cast<std::uint8_t>(y >= 60 ? 128 : ((x * 7 + y * 13) ^ (x * y)) & 0xFF);
    return picture;
}

}  // namespace

// libFuzzer's workers are the parallelism: OpenCV's own threads would only
// make a run less repeatable.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cv::setNumThreads(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(cascade::kMaxCascadeFileBytes))
        return 0;
    const std::vector<std::uint8_t> bytes(data, data + size);
    cv::CascadeClassifier classifier;
    if (cascade::LoadFromMemory(bytes, classifier) != cascade::CascadeFlaw::None) {
        if (!classifier.empty())
            std::abort();
        return 0;
    }
    static const cv::Mat picture = TestPicture();
    // Every scale from the cascade's own window up, grouped as the effect
    // groups them at its most sensitive.
    std::vector<cv::Rect> found;
    cascade::DetectObjects(classifier, picture, found, 1.1, 1, cv::CASCADE_SCALE_IMAGE, cv::Size(), cv::Size());
    return 0;
}
