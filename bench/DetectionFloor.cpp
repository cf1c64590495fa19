#include "DetectionFloor.h"

#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "effect/FaceTracking.h"
#include "effect/ScanImage.h"

namespace bench {
namespace {

// The upright scan image as the detector receives it: the plug-in reads the
// frame back bottom row first, scales it down, then turns it upright.
cv::Mat UprightScanImage(const render::Picture& frameUpright, const ScanDimensions& scan)
{
    render::Picture bottomFirst = frameUpright;
    render::FlipRows(bottomFirst);
    std::vector<std::uint8_t> scanPixels(static_cast<std::size_t>(scan.width) * scan.height * 4);
    ScanColumnTable columns;
    DownscaleNearest(bottomFirst.rgba.data(), bottomFirst.width, bottomFirst.height, scanPixels.data(),
                     scan.width, scan.height, columns);
    cv::Mat colour(scan.height, scan.width, CV_8UC4);
    CopyRowsReversed(scanPixels.data(), scan.width, scan.height, colour.data);
    return colour;
}

int DetectOnce(cv::CascadeClassifier& cascade, const cv::Mat& colour, const DetectorSettings& settings)
{
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGBA2GRAY, 0);
    cv::equalizeHist(grey, grey);
    std::vector<cv::Rect> found;
    cascade.detectMultiScale(grey, found, settings.scaleFactor, settings.minNeighbours, cv::CASCADE_SCALE_IMAGE,
                             cv::Size(settings.minSize, settings.minSize), cv::Size(0, 0));
    return static_cast<int>(found.size());
}

}  // namespace

DetectionMeasurement TimeDetection(const render::Picture& frameUpright, const std::string& cascadeFile,
                                   const DetectionParameters& parameters, FrameCounts counts)
{
    DetectionMeasurement measurement;
    cv::CascadeClassifier cascade;
    try {
        if (!cascade.load(cascadeFile))
            measurement.error = "can't load the cascade \"" + cascadeFile + "\"";
    } catch (const cv::Exception& exception) {
        measurement.error = "can't load the cascade \"" + cascadeFile + "\": " + exception.what();
    }
    if (!measurement.error.empty())
        return measurement;

    const ScanDimensions scan = ScanSize(frameUpright.width, frameUpright.height, parameters.scanResolution);
    measurement.scanWidth = scan.width;
    measurement.scanHeight = scan.height;
    const cv::Mat colour = UprightScanImage(frameUpright, scan);
    const DetectorSettings settings =
        DetectorSettingsFor(parameters.sensitivity, parameters.minFaceSize, scan.width);

    for (int run = 0; run < counts.warmup; ++run)
        DetectOnce(cascade, colour, settings);
    std::vector<double> times;
    for (int run = 0; run < counts.timed; ++run) {
        const Stopwatch stopwatch;
        measurement.faces = DetectOnce(cascade, colour, settings);
        times.push_back(stopwatch.ElapsedMs());
    }
    measurement.stats = Summarise(times);
    return measurement;
}

}  // namespace bench
