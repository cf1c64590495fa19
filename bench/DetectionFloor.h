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

#include "FrameStats.h"
#include "PluginTiming.h"
#include "tools/render/Picture.h"

namespace bench {

struct DetectionParameters {
    float scanResolution = 0.5f;
    float sensitivity = 0.7f;
    float minFaceSize = 0.3f;
};

struct DetectionMeasurement {
    FrameStats stats;
    int scanWidth = 0;
    int scanHeight = 0;
    int faces = 0;       // detections in the last timed run
    std::string error;   // set when nothing was measured
};

DetectionMeasurement TimeDetection(const render::Picture& frameUpright, const std::string& cascadeFile,
                                   const DetectionParameters& parameters, FrameCounts counts);

}  // namespace bench
