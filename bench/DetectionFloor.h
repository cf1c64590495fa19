// The floor under the plug-in's frame time: OpenCV's grey conversion,
// histogram equalisation and detectMultiScale alone, on the very scan image
// the plug-in makes from the same input and with its detector settings.
//
// Guarantees: the scan image comes from the effect's own scan-size,
// nearest-neighbour and row-order code, and the settings from its own
// detector-settings code, so only the OpenCV calls are timed. Left to the
// caller: a loadable cascade file.
#pragma once

#include <string>

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include "FrameStats.h"
#include "Rounds.h"
#include "effect/FaceTracking.h"
#include "tools/render/Picture.h"

namespace bench {

struct FrameCounts {
    int warmup = 10;
    int timed = 60;
};

struct DetectionParameters {
    float scanResolution = 0.5f;
    float sensitivity = 0.7f;
    float minFaceSize = 0.3f;
};

// The detection of one frame, made ready once and run as often as wanted.
class DetectionFrames : public FrameSource {
public:
    // Loads the cascade and makes the scan image; Error() says when that failed.
    DetectionFrames(const render::Picture& frameUpright, const std::string& cascadeFile,
                    const DetectionParameters& parameters);

    const std::string& Error() const { return error; }
    bool RunFrame(std::string& error) override;

    int ScanWidth() const { return colour.cols; }
    int ScanHeight() const { return colour.rows; }
    int Faces() const { return faces; }  // found by the last run

private:
    cv::CascadeClassifier cascade;
    cv::Mat colour;
    DetectorSettings settings;
    int faces = 0;
    std::string error;
};

struct DetectionMeasurement {
    FrameStats stats;
    int scanWidth = 0;
    int scanHeight = 0;
    int faces = 0;       // detections in the last timed run
    std::string error;   // set when nothing was measured
};

// Warm-up runs, then the timed ones, one after another.
DetectionMeasurement TimeDetection(const render::Picture& frameUpright, const std::string& cascadeFile,
                                   const DetectionParameters& parameters, FrameCounts counts);

}  // namespace bench
