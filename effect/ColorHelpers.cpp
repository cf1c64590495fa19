#include "effect/ColorHelpers.h"

#include <algorithm>
#include <cmath>

#include "effect/Numeric.h"

float SineHash(float x)
{
    // The argument is brought into [0, 2pi) first so that sinf works on a
    // small value and large clocks still hash finely.
    float a = std::fabs(x);
    a = std::fmod(a, 6.2831855f);
    const float y = std::fabs(std::sin(a) * 43758.546875f);
    return y - std::floor(y);
}

namespace {

// Hue in turns, 0 for colours whose channels lie within 0.0001.
float HueOf(float r, float g, float b, float largest, float spread)
{
    if (!(spread > 0.0001f))
        return 0.0f;
    float h;
    if (largest == r) {
        h = (g - b) / spread;
        if (b > g)
            h += 6.0f;
    } else if (largest == g) {
        h = (b - r) / spread + 2.0f;
    } else {
        h = (r - g) / spread + 4.0f;
    }
    return h / 6.0f;
}

}  // namespace

void HueShiftColor(float& r, float& g, float& b, float shift)
{
    // A NaN or infinite shift would turn the colour into NaN; the overlay
    // shader skips such a shift, and so does this.
    if (!(shift >= 0.001f) || std::isinf(shift))
        return;

    const float v = std::max(r, std::max(g, b));
    const float m = std::min(r, std::min(g, b));
    const float d = v - m;
    const float s = v > 0.0f ? d / v : 0.0f;
    float h = HueOf(r, g, b, v, d);
    h = std::fmod(h + shift, 1.0f);

    const float h6 = h * 6.0f;
    const std::int32_t i = TruncToInt(h6);
    const float f = h6 - static_cast<float>(i);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;

    switch (i % 6) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
}

RgbColor HueShifted(RgbColor color, float shift)
{
    HueShiftColor(color.r, color.g, color.b, shift);
    return color;
}
