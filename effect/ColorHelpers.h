// Two small helpers that the drawing steps share: a hash that turns a float
// into a repeatable pseudo-random value, and a hue turn of an RGB colour.
//
// Guarantees: pure single-precision functions with no state, so the same
// input always gives the same answer (the jitter, glitch and particle timings
// rely on that instead of a random generator). SineHash answers in [0, 1) for
// every finite input. HueShiftColor keeps saturation and value and leaves
// white, black and every grey as they are.
// Left to the caller: passing finite inputs to SineHash (a NaN stays NaN).
#pragma once

struct RgbColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// The logo's pink, before any hue turn.
constexpr RgbColor kLogoPink{1.0f, 0.078f, 0.576f};

// A pseudo-random value in [0, 1) from x.
float SineHash(float x);

// Turns the hue of (r, g, b) in place by `shift` turns. Shifts below 0.001
// change nothing; only the fraction of larger shifts counts.
void HueShiftColor(float& r, float& g, float& b, float shift);

// The colour turned as HueShiftColor turns it.
RgbColor HueShifted(RgbColor color, float shift);
