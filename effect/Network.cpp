/*
 * Rebuilds the network each frame from the face centres, their list positions and the clock alone.
 * NetworkLines visits each pair of faces once, and AddPairLines appends one line for it, or two
 * while it glitches.
 */
#include "effect/Network.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "effect/ColorHelpers.h"

namespace {

// A random offset in [-0.5, 0.5) for one of a pair's glitch values (`salt`
// tells them apart), fixed for the length of a slot.
float GlitchOffset(float seed, float salt, float slot)
{
    return SineHash((seed + salt) * 127.1f + slot) - 0.5f;
}

void AddPairLines(std::vector<FadedLine>& lines, const TrackedFace& first, const TrackedFace& second,
                  std::size_t i, std::size_t j, float timeSeconds)
{
    const float dx = second.centerX - first.centerX;
    const float dy = second.centerY - first.centerY;
    const float d = std::sqrt(dy * dy + dx * dx);
    // Strength falls off squared with distance: centres 0.2 apart give 0.7 squared, 0.49. Just
    // past 0.6 apart it is under 0.01, and the pair gets no line.
    float strength = std::max(1.0f - d * 1.5f, 0.0f);
    strength = strength * strength;
    if (strength < 0.01f)
        return;

    // The pair's seed comes from its place in the list, so the glitch
    // pattern needs no state between frames.
    const float seed = static_cast<float>(static_cast<std::uint32_t>(17 * j + 31 * i));
    const float a = seed * 127.1f;
    const float period = SineHash(a) * 1.5f + 0.5f;
    // The slot value stays the same for a whole period, so the glitch test and the offsets hold
    // steady until the next period begins.
    const float slot = std::floor(timeSeconds / period) * 311.7f;
    // A slot glitches only when its hash passes 0.55, and even then only during the first tenth of
    // the period.
    const bool glitching = SineHash(slot + a) > 0.55f && std::fmod(timeSeconds, period) / period < 0.1f;

    FadedLine line{first.centerX, first.centerY, second.centerX, second.centerY, strength};
    if (glitching) {
        const float amplitude = SineHash(a + 311.7f) * 0.08f + 0.05f;
        line.x1 += GlitchOffset(seed, 100.0f, slot) * amplitude;
        line.y1 += GlitchOffset(seed, 200.0f, slot) * amplitude;
        line.x2 += GlitchOffset(seed, 300.0f, slot) * amplitude;
        line.y2 += GlitchOffset(seed, 400.0f, slot) * amplitude;
        line.alpha = std::min(strength * 1.8f, 1.0f);
    }
    lines.push_back(line);

    if (glitching) {
        // o is at most 0.015 either way. Adding it to one end and subtracting it from the other
        // sets the second line slightly askew of the first.
        const float o = GlitchOffset(seed, 500.0f, slot) * 0.03f;
        lines.push_back(FadedLine{line.x1 + o, line.y1 + o, line.x2 - o, line.y2 - o, 0.4f * line.alpha});
    }
}

}  // namespace

std::vector<FadedLine> NetworkLines(const std::vector<TrackedFace>& faces, float timeSeconds)
{
    std::vector<FadedLine> lines;
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j)
            AddPairLines(lines, faces[i], faces[j], i, j, timeSeconds);
    return lines;
}
