// Face tracking without the detector: the detector's settings from the
// parameters, and the step that turns one frame's detector rectangles into
// the new face list (keep, normalise, match, smooth, order).
//
// Guarantees: pure functions of their arguments, single precision where the
// effect uses it, every float-to-integer conversion through TruncToInt; the
// face list holds at most kMaxFaces records, largest area first; equal areas
// keep the detector's order, or, when more faces were found than are kept,
// go top to bottom, then left to right. A sensitivity of NaN acts as 0.
// Left to the caller: running the detector itself, and scan sides of at least
// 1 (the frame road guarantees 64).
#pragma once

#include <cstdint>
#include <vector>

#include "effect/TrackedFace.h"

// One detector rectangle in scan-image pixels, y counted down from the top row.
struct DetectionRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct DetectorSettings {
    double scaleFactor = 1.2;
    std::int32_t minNeighbours = 6;
    std::int32_t minSize = 15;  // square: minSize x minSize pixels
};

// Settings from "Sensitivity" (limited to 0..1), "Min Face Size" (unlimited)
// and the scan width; only the width enters the minimum size.
DetectorSettings DetectorSettingsFor(float sensitivity, float minFaceSize, std::int32_t scanWidth);

// The new face list from this frame's detections. At most trunc(maxFaces)
// of them count (capped at kMaxFaces); when there are more, the largest are
// kept, equal areas by position (top to bottom, then left to right), so that
// a still crowd keeps the same faces in the same order on every frame.
// Each is matched to the previous face whose smoothed centre is nearest and
// closer than 0.3 (ties go to the earlier previous face; several detections
// may share one), and its smoothed fields move from that face's towards the
// raw ones by 1 - smooth x 0.95. Previous faces no detection matched are gone.
std::vector<TrackedFace> TrackFaces(const std::vector<TrackedFace>& previous,
                                    const std::vector<DetectionRect>& detections,
                                    std::int32_t scanWidth, std::int32_t scanHeight,
                                    float smooth, float maxFaces);
