/*
 * Tests two free functions of the face tracker: DetectorSettingsFor, which turns sensitivity,
 * minimum face size and scan width into detector settings, and TrackFaces, which turns detector
 * rectangles in scan pixels into faces in 0 to 1 fractions with y measured from the bottom.
 * TrackFaces matches each rectangle to the nearest previous face centre within a radius and
 * smooths towards it, then orders and caps the list. Several tests feed one call's output back in
 * as the previous faces, the way frames follow each other, to check what carries from frame to
 * frame.
 */
#include "effect/FaceTracking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// NaN inputs are used to show which band or floor they fall into.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct SettingsCase {
    float sensitivity;
    double scaleFactor;
    std::int32_t minNeighbours;
};

// The cases fit a scale factor of 1.2 - 0.15 × sensitivity with sensitivity held to 0 to 1, and
// neighbour counts stepping down every 0.2: below 0.2 gives 6, 0.2 gives 5, 0.4 gives 4, 0.6 and
// 0.7 give 3, 0.8 to 0.99 give 2, and 1 gives 1.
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
        // Minimum face size and width are fixed here because only the sensitivity fields are
        // compared; EXPECT_NEAR allows for the double arithmetic on a float input.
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

// The expected sizes fit width × (0.02 + 0.18 × min face size), truncated, with 15 as the lowest
// result: 320 × 0.074 = 23.68 gives 23, and 720 × 1.82 = 1310.4 gives 1310.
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
        // Sensitivity stays at its default, so only the minimum size varies.
        EXPECT_EQ(DetectorSettingsFor(0.7f, c.minFaceSize, c.scanWidth).minSize, c.minSize);
    }
}

// Sets only the centre, which matching uses, and x, which shows where smoothing pulled the output;
// the other fields keep their defaults.
TrackedFace PreviousFace(float centerX, float centerY, float x)
{
    TrackedFace face;
    face.centerX = centerX;
    face.centerY = centerY;
    face.x = x;
    return face;
}

// Rectangle (100, 20, 60, 60) on a 320 × 180 scan: raw x = 100/320 = 0.3125, width = 60/320 =
// 0.1875, height = 60/180, and y is flipped to count from the bottom, 1 - (20 + 60)/180 = 0.5556.
// The raw centre (0.40625, 0.7222) lies about 0.098 from the previous centre (0.5, 0.75), close
// enough to match.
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
    // The area is in scan pixels, 60 × 60, not in fractions.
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
// Both rectangles share the raw centre, so they reach any previous face at the same distance.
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

// A previous centre exactly 0.3 away is not matched, while the next float below 0.3 is, so the
// comparison is strict.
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
        // Guards the premise: the distance computed as the root of the squared difference must
        // equal the case's value exactly, so the result turns on the boundary and not on rounding.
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

// For NaN, infinite and very large smooth values, one bad frame must not spoil the next one.
TEST(TrackFacesTest, ABadSmoothSpoilsNoLaterFrame)
{
    // The face steps from (96, 96) to (100, 96) on the scan. A bad value
    // leaves a smoothed face that is NaN, infinite or far away; the next
    // frame can't match it and starts again from the raw rectangle.
    const float kInfinity = std::numeric_limits<float>::infinity();
    const DetectionRect moved{100, 96, 64, 64};
    // first is the previous frame; fresh is what the moved face gives with no history, the value
    // the recovered frame must equal exactly.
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

// With no detection the list is empty, however many previous faces there were.
TEST(TrackFacesTest, NoDetectionDropsEveryPreviousFace)
{
    const std::vector<TrackedFace> previous(5, PreviousFace(0.5f, 0.5f, 0.25f));
    EXPECT_TRUE(TrackFaces(previous, {}, 256, 256, 0.5f, 8.0f).empty());
}

// The detector rectangle a face came from, back in scan pixels (y down).
std::vector<std::array<std::int32_t, 4>> RectsOf(const std::vector<TrackedFace>& faces, float side)
{
    // Turns a fraction back into scan pixels, rounding to undo float error; y is flipped back to
    // the top edge, e.g. rawY 0.75 with rawHeight 0.15625 on 256 gives row 24.
    const auto pixels = [side](float fraction) { return static_cast<std::int32_t>(std::lround(fraction * side)); };
    std::vector<std::array<std::int32_t, 4>> rects;
    for (const TrackedFace& face : faces)
        rects.push_back({pixels(face.rawX), pixels(1.0f - face.rawY - face.rawHeight), pixels(face.rawWidth),
                         pixels(face.rawHeight)});
    return rects;
}

// Builds the expected list by picking detections by index in the given order, so the comparison
// checks both which faces are kept and their order.
std::vector<std::array<std::int32_t, 4>> RectsOf(const std::vector<DetectionRect>& detections,
                                                 const std::vector<int>& picked)
{
    std::vector<std::array<std::int32_t, 4>> rects;
    for (int i : picked) {
        const DetectionRect& d = detections[static_cast<std::size_t>(i)];
        rects.push_back({d.x, d.y, d.width, d.height});
    }
    return rects;
}

// A 4 x 3 crowd of faces of one size on a 256 x 256 scan, rows 64 pixels
// apart from the top, reported in the order given (indices into the crowd,
// row by row from the top left).
std::vector<DetectionRect> Crowd(const std::vector<int>& order)
{
    // Crowd index 9, for example, sits at column 1 and row 2, pixel (64, 128).
    std::vector<DetectionRect> crowd;
    for (int index : order)
        crowd.push_back({(index % 4) * 64, (index / 4) * 64, 40, 40});
    return crowd;
}

struct CrowdCase {
    const char* what;
    std::vector<DetectionRect> detections;
    float maxFaces;
    std::vector<int> kept;  // indices into detections, in list order
};

// The expected lists show the order: larger area first, then the smaller top edge, then the
// smaller left edge, then the narrower face; at most eight are kept, and a fractional limit is
// truncated, so 8.9 keeps 8.
TEST(TrackFacesTest, MoreDetectionsThanTheLimitKeepTheLargestThenTheHighestThenTheLeftmost)
{
    // Small faces first, then two large ones that the detector reports last.
    std::vector<DetectionRect> lateLargeOnes;
    // The ten sides ranked give indices 8, 9, 3, 6, 4, 1, 7, 2; the faces of side 11 and 10 drop
    // out.
    const std::int32_t sides[] = {10, 14, 12, 20, 16, 11, 18, 13, 100, 90};
    for (std::int32_t i = 0; i < 10; ++i)
        lateLargeOnes.push_back({i * 20, 0, sides[i], sides[i]});
    const std::vector<int> largestEight = {8, 9, 3, 6, 4, 1, 7, 2};
    std::vector<DetectionRect> oneLargerLowDown = Crowd({8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3});
    // At 41 × 41 this face outranks every 40 × 40 face despite lying in the bottom row.
    oneLargerLowDown[3].width = oneLargerLowDown[3].height = 41;  // the bottom-right face

    const CrowdCase cases[] = {
        {"the largest eight, wherever the detector reports them", lateLargeOnes, 8.0f, largestEight},
        {"a limit of 8.9 is 8", lateLargeOnes, 8.9f, largestEight},
        {"no more than eight, whatever the limit says", lateLargeOnes, 20.0f, largestEight},
        {"equal faces: the top two rows, each left to right", Crowd({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 8.0f,
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"the same crowd reported bottom up", Crowd({11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), 8.0f,
         {11, 10, 9, 8, 7, 6, 5, 4}},
        {"the same crowd reported in a jumble", Crowd({7, 2, 11, 0, 9, 4, 1, 10, 6, 3, 8, 5}), 8.0f,
         {3, 6, 1, 9, 5, 11, 8, 0}},
        {"a lower limit cuts the same order shorter", Crowd({5, 11, 3, 8, 0, 10, 1, 9, 2, 7, 4, 6}), 3.0f,
         {4, 6, 8}},
        {"one larger face low down, then the top rows", oneLargerLowDown, 8.0f, {3, 8, 9, 10, 11, 4, 5, 6}},
        {"equal areas at one corner: the narrower first",
         {{0, 0, 40, 10}, {0, 0, 10, 40}, {0, 0, 20, 20}, {50, 0, 20, 20}, {100, 0, 20, 20}, {150, 0, 20, 20},
          {200, 0, 20, 20}, {0, 100, 20, 20}, {50, 100, 20, 20}},
         8.0f, {1, 2, 0, 3, 4, 5, 6, 7}},
    };
    for (const CrowdCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Smoothing doesn't matter here because there are no previous faces; only the selection
        // and order are compared.
        const std::vector<TrackedFace> faces = TrackFaces({}, c.detections, 256, 256, 0.5f, c.maxFaces);
        EXPECT_EQ(RectsOf(faces, 256.0f), RectsOf(c.detections, c.kept));
    }
}

// Every detection lies exactly on its previous centre, so smoothing returns the previous value
// unchanged; any difference from the first frame can only come from a different selection or
// order.
TEST(TrackFacesTest, AStillCrowdKeepsTheSameFacesWhateverTheDetectorOrder)
{
    // Frame after frame of the same crowd, each reported in another order:
    // the list, smoothing included, comes out the same on every frame.
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::vector<TrackedFace> previous = TrackFaces({}, Crowd(order), 256, 256, 0.5f, 8.0f);
    const std::vector<TrackedFace> first = previous;
    for (int frame = 0; frame < 20; ++frame) {
        // Rotating by five and reversing every third frame gives each frame a different report
        // order.
        std::rotate(order.begin(), order.begin() + 5, order.end());
        if (frame % 3 == 0)
            std::reverse(order.begin(), order.end());
        const std::vector<TrackedFace> faces = TrackFaces(previous, Crowd(order), 256, 256, 0.5f, 8.0f);
        ASSERT_EQ(faces.size(), first.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame << ", face " << i);
            EXPECT_EQ(faces[i].x, first[i].x);
            EXPECT_EQ(faces[i].y, first[i].y);
            EXPECT_EQ(faces[i].centerX, first[i].centerX);
            EXPECT_EQ(faces[i].centerY, first[i].centerY);
        }
        // Each frame's output becomes the next frame's previous faces, as it does between real
        // frames.
        previous = faces;
    }
}

// 30 × 30 comes first by area; the two 400-pixel faces then follow in detector order, which here
// is also left to right, and 40 × 10 has the smallest area of all.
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
