// One white line of the logo nodes or the network: its two ends in
// normalised image units (y up) and its opacity.
//
// A plain record; the drawing steps upload (x1, y1, x2, y2) and set the
// colour to (1, 1, 1, alpha). Lines are white whatever the hue shift.
#pragma once

struct FadedLine {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    float alpha = 0.0f;
};
