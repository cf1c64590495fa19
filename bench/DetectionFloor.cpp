/*
 * Rebuilds, once, the scan image and detector settings the plug-in would use for a frame, then
 * times only OpenCV's work on them. The constructor records a failed cascade load in `error` but
 * still builds the scan image, so the scan size is known even then. RunFrame refuses to run while
 * `error` is set. TimeDetection runs warm-up frames, then timed ones, and stops at the first
 * error.
 */
#include "DetectionFloor.h"

#include <vector>

#include <opencv2/imgproc.hpp>

#include "effect/ScanImage.h"

namespace bench {
namespace {

// The upright scan image as the detector receives it: the plug-in reads the
// frame back bottom row first, scales it down, then turns it upright.
cv::Mat UprightScanImage(const render::Picture& frameUpright, const ScanDimensions& scan)
{
    // A copy, so the caller's upright picture is left as it is; flipping it gives the bottom-first
    // rows the plug-in reads back.
    render::Picture bottomFirst = frameUpright;
    render::FlipRows(bottomFirst);
    // Four bytes per pixel, multiplied in size_t; a 640 × 360 scan takes 921,600 bytes.
    std::vector<std::uint8_t> scanPixels(static_cast<std::size_t>(scan.width) * scan.height * 4);
    ScanColumnTable columns;
    DownscaleNearest(bottomFirst.rgba.data(), bottomFirst.width, bottomFirst.height, scanPixels.data(),
                     scan.width, scan.height, columns);
    // Four 8-bit channels match the RGBA bytes, and reversing the rows turns the image upright
    // again.
    cv::Mat colour(scan.height, scan.width, CV_8UC4);
    CopyRowsReversed(scanPixels.data(), scan.width, scan.height, colour.data);
    return colour;
}

}  // namespace

DetectionFrames::DetectionFrames(const render::Picture& frameUpright, const std::string& cascadeFile,
                                 const DetectionParameters& parameters)
{
    // A bad file may either make `load` return false or throw cv::Exception; both cases end up in
    // `error`.
    try {
        if (!cascade.load(cascadeFile))
            error = "can't load the cascade \"" + cascadeFile + "\"";
    } catch (const cv::Exception& exception) {
        error = "can't load the cascade \"" + cascadeFile + "\": " + exception.what();
    }
    const ScanDimensions scan = ScanSize(frameUpright.width, frameUpright.height, parameters.scanResolution);
    colour = UprightScanImage(frameUpright, scan);
    // The settings depend on the scan width, so they can only be worked out after the scan size.
    settings = DetectorSettingsFor(parameters.sensitivity, parameters.minFaceSize, scan.width);
}

bool DetectionFrames::RunFrame(std::string& runError)
{
    // A failed load fails every run with the same message, and nothing is detected.
    if (!error.empty()) {
        runError = error;
        return false;
    }
    cv::Mat grey;
    // The conversion and equalisation are part of what is timed, so they are redone on every run
    // rather than kept.
    cv::cvtColor(colour, grey, cv::COLOR_RGBA2GRAY, 0);
    cv::equalizeHist(grey, grey);
    std::vector<cv::Rect> found;
    // A maximum size of 0 × 0 sets no upper limit on the faces searched for.
    cascade.detectMultiScale(grey, found, settings.scaleFactor, settings.minNeighbours, cv::CASCADE_SCALE_IMAGE,
                             cv::Size(settings.minSize, settings.minSize), cv::Size(0, 0));
    // Overwritten on each run, so it holds the count from the last run.
    faces = static_cast<int>(found.size());
    return true;
}

DetectionMeasurement TimeDetection(const render::Picture& frameUpright, const std::string& cascadeFile,
                                   const DetectionParameters& parameters, FrameCounts counts)
{
    DetectionMeasurement measurement;
    DetectionFrames detection(frameUpright, cascadeFile, parameters);
    measurement.scanWidth = detection.ScanWidth();
    measurement.scanHeight = detection.ScanHeight();
    // Once a run sets the error, no further run starts.
    for (int run = 0; run < counts.warmup && measurement.error.empty(); ++run)
        detection.RunFrame(measurement.error);
    std::vector<double> times;
    // The stopwatch covers only RunFrame, not the stopwatch setup or the vector growth.
    for (int run = 0; run < counts.timed && measurement.error.empty(); ++run) {
        const Stopwatch stopwatch;
        detection.RunFrame(measurement.error);
        times.push_back(stopwatch.ElapsedMs());
    }
    measurement.faces = detection.Faces();
    // With no timed runs, Summarise gives zeros.
    measurement.stats = Summarise(times);
    return measurement;
}

}  // namespace bench
