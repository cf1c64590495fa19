#include "effect/FaceTracking.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "effect/Numeric.h"

namespace {

constexpr float kMatchRadius = 0.3f;

float LimitSensitivity(float sensitivity)
{
    const float atMostOne = std::min(sensitivity, 1.0f);
    // "Above 0 or else 0", so that NaN lands on 0 rather than reaching the
    // integer conversion below (6 - INT32_MIN would overflow).
    return atMostOne > 0.0f ? atMostOne : 0.0f;
}

TrackedFace RawFace(const DetectionRect& rect, float scanWidth, float scanHeight)
{
    // Sums and products of pixel values are taken in 64 bits: the same
    // numbers as 32-bit arithmetic for every real detection, no overflow.
    const std::int64_t bottom = std::int64_t{rect.y} + rect.height;
    TrackedFace face;
    face.rawX = static_cast<float>(rect.x) / scanWidth;
    face.rawY = 1.0f - static_cast<float>(bottom) / scanHeight;
    face.rawWidth = static_cast<float>(rect.width) / scanWidth;
    face.rawHeight = (1.0f - static_cast<float>(rect.y) / scanHeight) - face.rawY;
    face.rawCenterX = face.rawWidth * 0.5f + face.rawX;
    face.rawCenterY = face.rawHeight * 0.5f + face.rawY;
    face.area = static_cast<float>(std::int64_t{rect.width} * rect.height);
    return face;
}

// The previous face nearest to the raw centre, if closer than kMatchRadius.
const TrackedFace* FindMatch(const TrackedFace& face, const std::vector<TrackedFace>& previous)
{
    const TrackedFace* match = nullptr;
    float best = 999.0f;
    for (const TrackedFace& candidate : previous) {
        const float dx = face.rawCenterX - candidate.centerX;
        const float dy = face.rawCenterY - candidate.centerY;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best && distance < kMatchRadius) {
            best = distance;
            match = &candidate;
        }
    }
    return match;
}

float Blend(float raw, float previous, float blend)
{
    return (raw - previous) * blend + previous;
}

void SetSmoothed(TrackedFace& face, const TrackedFace* match, float blend)
{
    if (match == nullptr) {
        face.x = face.rawX;
        face.y = face.rawY;
        face.width = face.rawWidth;
        face.height = face.rawHeight;
        face.centerX = face.rawCenterX;
        face.centerY = face.rawCenterY;
        return;
    }
    face.x = Blend(face.rawX, match->x, blend);
    face.y = Blend(face.rawY, match->y, blend);
    face.width = Blend(face.rawWidth, match->width, blend);
    face.height = Blend(face.rawHeight, match->height, blend);
    face.centerX = Blend(face.rawCenterX, match->centerX, blend);
    face.centerY = Blend(face.rawCenterY, match->centerY, blend);
}

std::size_t FaceLimit(float maxFaces)
{
    return static_cast<std::size_t>(std::clamp(TruncToInt(maxFaces), 0, kMaxFaces));
}

// Larger first; equal areas top row first, then left to right (width last,
// so that only identical rectangles tie).
bool KeptBefore(const DetectionRect& a, const DetectionRect& b)
{
    const std::int64_t areaA = std::int64_t{a.width} * a.height;
    const std::int64_t areaB = std::int64_t{b.width} * b.height;
    if (areaA != areaB)
        return areaA > areaB;
    if (a.y != b.y)
        return a.y < b.y;
    if (a.x != b.x)
        return a.x < b.x;
    return a.width < b.width;
}

// OpenCV's parallel detector reports a crowd in an order that changes from
// frame to frame, so a cut in that order would keep other faces on every
// frame of a still picture. Past the limit the choice goes by size and
// position alone; up to it the detector's order stands.
std::vector<DetectionRect> KeptDetections(const std::vector<DetectionRect>& detections, std::size_t limit)
{
    if (detections.size() <= limit)
        return detections;
    std::vector<DetectionRect> kept = detections;
    std::sort(kept.begin(), kept.end(), KeptBefore);
    kept.resize(limit);
    return kept;
}

}  // namespace

DetectorSettings DetectorSettingsFor(float sensitivity, float minFaceSize, std::int32_t scanWidth)
{
    const float s = LimitSensitivity(sensitivity);
    DetectorSettings settings;
    settings.scaleFactor = 1.2 - 0.15 * static_cast<double>(s);
    settings.minNeighbours = std::max(1, 6 - TruncToInt(s * 5.0f));
    settings.minSize =
        std::max(15, TruncToInt(static_cast<float>(scanWidth) * (minFaceSize * 0.18f + 0.02f)));
    return settings;
}

std::vector<TrackedFace> TrackFaces(const std::vector<TrackedFace>& previous,
                                    const std::vector<DetectionRect>& detections,
                                    std::int32_t scanWidth, std::int32_t scanHeight,
                                    float smooth, float maxFaces)
{
    const std::vector<DetectionRect> kept = KeptDetections(detections, FaceLimit(maxFaces));
    const float blend = 1.0f - smooth * 0.95f;
    const float width = static_cast<float>(scanWidth);
    const float height = static_cast<float>(scanHeight);

    std::vector<TrackedFace> faces;
    faces.reserve(kept.size());
    for (const DetectionRect& rect : kept) {
        TrackedFace face = RawFace(rect, width, height);
        SetSmoothed(face, FindMatch(face, previous), blend);
        faces.push_back(face);
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const TrackedFace& a, const TrackedFace& b) { return a.area > b.area; });
    return faces;
}
