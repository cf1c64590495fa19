// One tracked face: this frame's detector rectangle and the smoothed face.
//
// All values are fractions of the scan image (which covers the whole input
// frame), x across and y up from the bottom edge. The smoothed centre is
// smoothed by itself, not derived from the smoothed rectangle.
#pragma once

struct TrackedFace {
    float rawX = 0.0f;
    float rawY = 0.0f;
    float rawWidth = 0.0f;
    float rawHeight = 0.0f;
    float rawCenterX = 0.0f;
    float rawCenterY = 0.0f;
    float area = 0.0f;  // detector width x height in scan pixels: the ordering key
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
};

constexpr int kMaxFaces = 8;
