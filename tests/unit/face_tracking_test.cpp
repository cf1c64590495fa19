#include "effect/FaceTracking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct SettingsCase {
    float sensitivity;
    double scaleFactor;
    std::int32_t minNeighbours;
};

TEST(DetectorSettingsTest, SensitivityBands)
{
    const SettingsCase cases[] = {
        {0.0f, 1.2, 6},
        {0.19f, 1.2 - 0.15 * double(0.19f), 6},
        {0.2f, 1.2 - 0.15 * double(0.2f), 5},
        {0.4f, 1.2 - 0.15 * double(0.4f), 4},
        {0.6f, 1.2 - 0.15 * double(0.6f), 3},
        {0.7f, 1.095, 3},  // the default
        {0.8f, 1.2 - 0.15 * double(0.8f), 2},
        {0.99f, 1.2 - 0.15 * double(0.99f), 2},
        {1.0f, 1.05, 1},
        {1.5f, 1.05, 1},   // limited to 1
        {-0.2f, 1.2, 6},   // limited to 0
        {kNaN, 1.2, 6},    // acts as 0
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sensitivity " << c.sensitivity);
        const DetectorSettings settings = DetectorSettingsFor(c.sensitivity, 0.3f, 720);
        EXPECT_NEAR(settings.scaleFactor, c.scaleFactor, 1e-6);
        EXPECT_EQ(settings.minNeighbours, c.minNeighbours);
    }
}

struct MinSizeCase {
    std::int32_t scanWidth;
    float minFaceSize;
    std::int32_t minSize;
};

TEST(DetectorSettingsTest, MinimumSizeFollowsTheScanWidthWithAFloorOf15)
{
    const MinSizeCase cases[] = {
        {720, 0.3f, 53},   // trunc(720 x 0.074)
        {320, 0.3f, 23},
        {1000, 0.0f, 20},
        {720, 1.0f, 144},
        {64, 0.0f, 15},
        {64, 0.5f, 15},
        {64, 1.0f, 15},
        {720, -1.0f, 15},  // negative products take the floor too
        {720, 10.0f, 1310},  // not limited
        {720, kNaN, 15},
    };
    for (const MinSizeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.scanWidth << ", min face size " << c.minFaceSize);
        EXPECT_EQ(DetectorSettingsFor(0.7f, c.minFaceSize, c.scanWidth).minSize, c.minSize);
    }
}

TrackedFace PreviousFace(float centerX, float centerY, float x)
{
    TrackedFace face;
    face.centerX = centerX;
    face.centerY = centerY;
    face.x = x;
    return face;
}

TEST(TrackFacesTest, WorkedExample)
{
    TrackedFace previous;
    previous.x = 0.25f;
    previous.y = 0.5f;
    previous.width = 0.2f;
    previous.height = 0.3f;
    previous.centerX = 0.5f;
    previous.centerY = 0.75f;

    const std::vector<TrackedFace> faces = TrackFaces({previous}, {{100, 20, 60, 60}}, 320, 180, 0.5f, 8.0f);

    ASSERT_EQ(faces.size(), 1u);
    const TrackedFace& face = faces[0];
    const float tolerance = 5e-7f;
    EXPECT_NEAR(face.rawX, 0.3125f, tolerance);
    EXPECT_NEAR(face.rawY, 0.5555556f, tolerance);
    EXPECT_NEAR(face.rawWidth, 0.1875f, tolerance);
    EXPECT_NEAR(face.rawHeight, 0.3333333f, tolerance);
    EXPECT_NEAR(face.rawCenterX, 0.40625f, tolerance);
    EXPECT_NEAR(face.rawCenterY, 0.7222222f, tolerance);
    EXPECT_EQ(face.area, 3600.0f);
    // Smoothed towards the previous face with 1 - 0.5 x 0.95 = 0.525.
    EXPECT_NEAR(face.x, 0.2828125f, tolerance);
    EXPECT_NEAR(face.y, 0.5291667f, tolerance);
    EXPECT_NEAR(face.width, 0.1934375f, tolerance);
    EXPECT_NEAR(face.height, 0.3175f, tolerance);
    EXPECT_NEAR(face.centerX, 0.4507813f, tolerance);
    EXPECT_NEAR(face.centerY, 0.7354167f, tolerance);
}

// On a 256 x 256 scan, (96, 96, 64, 64) has raw x 0.375 and raw centre
// (0.5, 0.5); (112, 112, 32, 32) has raw x 0.4375 and the same centre.
const DetectionRect kCentred{96, 96, 64, 64};
const DetectionRect kSmallCentred{112, 112, 32, 32};

struct MatchCase {
    const char* what;
    std::vector<TrackedFace> previous;
    std::vector<DetectionRect> detections;
    float smooth;
    std::vector<float> expectedX;  // in output order
};

TEST(TrackFacesTest, MatchesTheNearestPreviousCentreWithinReach)
{
    const TrackedFace left = PreviousFace(0.375f, 0.5f, 0.125f);   // 0.125 from (0.5, 0.5)
    const TrackedFace above = PreviousFace(0.5f, 0.625f, 0.625f);  // 0.125 from (0.5, 0.5)
    const TrackedFace farAbove = PreviousFace(0.5f, 0.75f, 0.625f);
    const TrackedFace nearBelow = PreviousFace(0.5f, 0.4375f, 0.125f);
    const TrackedFace onCentre = PreviousFace(0.5f, 0.5f, 0.25f);
    const TrackedFace outOfReach = PreviousFace(0.9f, 0.9f, 0.8f);

    const MatchCase cases[] = {
        {"no previous face: raw values", {}, {kCentred}, 0.5f, {0.375f}},
        {"equal distances: the earlier previous face", {left, above}, {kCentred}, 0.5f, {0.25625f}},
        {"equal distances, other order", {above, left}, {kCentred}, 0.5f, {0.49375f}},
        {"the nearer face wins over the earlier", {farAbove, nearBelow}, {kCentred}, 0.5f, {0.25625f}},
        {"two detections share one previous face", {onCentre}, {kSmallCentred, kCentred}, 0.5f,
         {0.315625f, 0.3484375f}},
        {"a previous face beyond reach is not matched", {outOfReach}, {kCentred}, 0.5f, {0.375f}},
        {"smooth 1 moves 5% of the way", {onCentre}, {kCentred}, 1.0f, {0.25625f}},
        {"smooth 0 takes the raw value", {onCentre}, {kCentred}, 0.0f, {0.375f}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TrackedFace> faces = TrackFaces(c.previous, c.detections, 256, 256, c.smooth, 8.0f);
        ASSERT_EQ(faces.size(), c.expectedX.size());
        for (std::size_t i = 0; i < faces.size(); ++i)
            EXPECT_FLOAT_EQ(faces[i].x, c.expectedX[i]) << "face " << i;
    }
}

TEST(TrackFacesTest, MatchRadiusIsExclusive)
{
    // The previous centre lies straight left of the raw centre (0.5, 0.5);
    // both subtractions are exact, so the distance is exactly `distance`.
    const struct {
        float distance;
        float expectedX;
    } cases[] = {
        {0.3f, 0.375f},                                  // no match: raw value
        {std::nextafter(0.3f, 0.0f), 0.375f * 0.525f},   // matched: smoothed towards x 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "distance " << c.distance);
        const float previousCenterX = 0.5f - c.distance;
        ASSERT_EQ(std::sqrt((0.5f - previousCenterX) * (0.5f - previousCenterX)), c.distance);
        const std::vector<TrackedFace> faces =
            TrackFaces({PreviousFace(previousCenterX, 0.5f, 0.0f)}, {kCentred}, 256, 256, 0.5f, 8.0f);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_FLOAT_EQ(faces[0].x, c.expectedX);
    }
}

TEST(TrackFacesTest, SmoothZeroGivesRawValues)
{
    const TrackedFace previous = PreviousFace(0.45f, 0.7f, 0.3f);
    const std::vector<TrackedFace> faces = TrackFaces({previous}, {{100, 20, 60, 60}}, 320, 180, 0.0f, 8.0f);
    ASSERT_EQ(faces.size(), 1u);
    const TrackedFace& face = faces[0];
    EXPECT_FLOAT_EQ(face.x, face.rawX);
    EXPECT_FLOAT_EQ(face.y, face.rawY);
    EXPECT_FLOAT_EQ(face.width, face.rawWidth);
    EXPECT_FLOAT_EQ(face.height, face.rawHeight);
    EXPECT_FLOAT_EQ(face.centerX, face.rawCenterX);
    EXPECT_FLOAT_EQ(face.centerY, face.rawCenterY);
}

TEST(TrackFacesTest, ABadSmoothSpoilsNoLaterFrame)
{
    // The face steps from (96, 96) to (100, 96) on the scan. A bad value
    // leaves a smoothed face that is NaN, infinite or far away; the next
    // frame can't match it and starts again from the raw rectangle.
    const float kInfinity = std::numeric_limits<float>::infinity();
    const DetectionRect moved{100, 96, 64, 64};
    const std::vector<TrackedFace> first = TrackFaces({}, {kCentred}, 256, 256, 0.5f, 8.0f);
    const std::vector<TrackedFace> fresh = TrackFaces({}, {moved}, 256, 256, 0.5f, 8.0f);
    for (float smooth : {kNaN, kInfinity, -kInfinity, 1.0e9f, -1.0e9f}) {
        SCOPED_TRACE(smooth);
        const std::vector<TrackedFace> spoilt = TrackFaces(first, {moved}, 256, 256, smooth, 8.0f);
        ASSERT_EQ(spoilt.size(), 1u);
        const std::vector<TrackedFace> next = TrackFaces(spoilt, {moved}, 256, 256, 0.5f, 8.0f);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].x, fresh[0].x);
        EXPECT_EQ(next[0].y, fresh[0].y);
        EXPECT_EQ(next[0].width, fresh[0].width);
        EXPECT_EQ(next[0].height, fresh[0].height);
        EXPECT_EQ(next[0].centerX, fresh[0].centerX);
        EXPECT_EQ(next[0].centerY, fresh[0].centerY);
    }
}

TEST(TrackFacesTest, NoDetectionDropsEveryPreviousFace)
{
    const std::vector<TrackedFace> previous(5, PreviousFace(0.5f, 0.5f, 0.25f));
    EXPECT_TRUE(TrackFaces(previous, {}, 256, 256, 0.5f, 8.0f).empty());
}

TEST(TrackFacesTest, KeepsTheFirstDetectionsThenOrdersByArea)
{
    // Eight small detections, then two large ones that come too late.
    std::vector<DetectionRect> detections;
    const std::int32_t sides[] = {10, 14, 12, 20, 16, 11, 18, 13, 100, 90};
    for (std::int32_t i = 0; i < 10; ++i)
        detections.push_back({i * 20, 0, sides[i], sides[i]});

    for (const float maxFaces : {8.0f, 8.9f, 20.0f}) {
        SCOPED_TRACE(::testing::Message() << "maxFaces " << maxFaces);
        const std::vector<TrackedFace> faces = TrackFaces({}, detections, 256, 256, 0.5f, maxFaces);
        std::vector<float> areas;
        for (const TrackedFace& face : faces)
            areas.push_back(face.area);
        EXPECT_EQ(areas, (std::vector<float>{400, 324, 256, 196, 169, 144, 121, 100}));
    }
}

TEST(TrackFacesTest, EqualAreasKeepTheDetectorOrder)
{
    // 20 x 20 and 10 x 40 have the same area; 30 x 30 is larger.
    const std::vector<DetectionRect> detections = {{0, 0, 20, 20}, {64, 0, 10, 40}, {128, 0, 30, 30}, {192, 0, 40, 10}};
    const std::vector<TrackedFace> faces = TrackFaces({}, detections, 256, 256, 0.5f, 8.0f);

    ASSERT_EQ(faces.size(), 4u);
    const float expectedX[] = {0.5f, 0.0f, 0.25f, 0.75f};
    for (std::size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(faces[i].rawX, expectedX[i]) << "face " << i;
}

}  // namespace
