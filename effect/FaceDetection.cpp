// Detection on the scan image: OpenCV finds the rectangles (grouping a
// bounded number of them, cascade/CascadeDetection.h), FaceTracking turns
// them into the new face list.
//
// The images and the detector output live for one call. Exceptions from
// OpenCV are not caught here; the entry point answers for them.
#include <vector>

#include <opencv2/imgproc.hpp>

#include "effect/FaceTracking.h"
#include "effect/ScanImage.h"
#include "effect/ZevFaceTracker.h"
#include "effect/cascade/CascadeDetection.h"

namespace {

// The detector wants the picture upright (row 0 at the top) and grey, with
// its histogram spread over the whole range.
cv::Mat EqualisedGreyUpright(const std::uint8_t* pixels, int width, int height)
{
    cv::Mat colour(height, width, CV_8UC4);  // freshly made, so continuous
    CopyRowsReversed(pixels, width, height, colour.data);
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGBA2GRAY, 0);
    cv::equalizeHist(grey, grey);
    return grey;
}

std::vector<DetectionRect> ToDetectionRects(const std::vector<cv::Rect>& found)
{
    std::vector<DetectionRect> rects;
    rects.reserve(found.size());
    for (const cv::Rect& rect : found)
        rects.push_back(DetectionRect{rect.x, rect.y, rect.width, rect.height});
    return rects;
}

}  // namespace

void ZevFaceTracker::DetectFaces(const std::uint8_t* pixels, int width, int height)
{
    if (!cascadeLoaded) {
        faces.clear();
        return;
    }

    const cv::Mat grey = EqualisedGreyUpright(pixels, width, height);
    const DetectorSettings settings = DetectorSettingsFor(sensitivity, minFaceSize, width);
    std::vector<cv::Rect> found;
    cascade::DetectObjects(faceCascade, grey, found, settings.scaleFactor, settings.minNeighbours, cv::CASCADE_SCALE_IMAGE,
                           cv::Size(settings.minSize, settings.minSize), cv::Size(0, 0));

    faces = TrackFaces(faces, ToDetectionRects(found), width, height, smooth, maxFaces);
}
