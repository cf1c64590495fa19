// A crowd through plugMain: a still picture of twelve faces, more than the
// eight the effect keeps. The same eight must keep their masks on every
// frame, each on its own face, whatever order OpenCV's parallel detector
// reports them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/common/ParameterNumbers.h"
#include "tests/host/drawing_peek.h"
#include "tests/host/drawing_suite.h"
#include "tests/host/reference_detection.h"

namespace {

using namespace host;
using namespace test_pictures;
using namespace parameter_numbers;
using namespace drawing_suite;

// A square of the photograph around the astronaut's face, tiled `columns` x
// `rows`.
constexpr int kTileSide = 150;
constexpr int kFaceCentreX = 225, kFaceCentreY = 399;  // in the photograph, y up

Picture Crowd(const Picture& photo, int columns, int rows)
{
    const auto side = static_cast<std::uint32_t>(kTileSide);
    const std::uint32_t left = kFaceCentreX - kTileSide / 2, bottom = kFaceCentreY - kTileSide / 2;
    Picture crowd{side * static_cast<std::uint32_t>(columns), side * static_cast<std::uint32_t>(rows), {}};
    crowd.pixels.reserve(std::size_t{crowd.width} * crowd.height * 4);
    for (std::uint32_t y = 0; y < crowd.height; ++y)
        for (std::uint32_t x = 0; x < crowd.width; ++x) {
            const std::uint8_t* pixel = photo.At(left + x % side, bottom + y % side);
            crowd.pixels.insert(crowd.pixels.end(), pixel, pixel + 4);
        }
    return crowd;
}

// At these settings OpenCV finds all twelve faces of the crowd.
constexpr float kCrowdSensitivity = 0.5f;
constexpr float kCrowdScanResolution = 0.75f;

// The faces the list should hold, in its order: the eight largest of what
// OpenCV finds, equal areas from the top row down, each row left to right.
// Centres as fractions of the frame, y up.
std::vector<std::pair<float, float>> ExpectedCentres(const reference_detection::Reference& reference)
{
    std::vector<cv::Rect> found = reference.faces;
    std::sort(found.begin(), found.end(), [](const cv::Rect& a, const cv::Rect& b) {
        if (a.area() != b.area())
            return a.area() > b.area();
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    found.resize(std::min<std::size_t>(found.size(), 8));
    std::vector<std::pair<float, float>> centres;
    for (const cv::Rect& rect : found)
        centres.emplace_back((static_cast<float>(rect.x) + static_cast<float>(rect.width) * 0.5f) /
                                 static_cast<float>(reference.scanWidth),
                             1.0f - (static_cast<float>(rect.y) + static_cast<float>(rect.height) * 0.5f) /
                                        static_cast<float>(reference.scanHeight));
    return centres;
}

bool SameFaces(const std::vector<drawing_peek::FaceBox>& a, const std::vector<drawing_peek::FaceBox>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
        return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height && p.centerX == q.centerX &&
               p.centerY == q.centerY;
    });
}

class CrowdTest : public DrawingSuite<CrowdTest> {};

TEST_F(CrowdTest, AStillCrowdKeepsTheSameEightFacesAndDrawsTheSameFrame)
{
    const Picture crowd = Crowd(*photograph, 4, 3);
    const reference_detection::Reference reference =
        reference_detection::DetectLikeThePlugin(crowd, kCrowdSensitivity, kCrowdScanResolution);
    ASSERT_GE(reference.faces.size(), 12u) << "the crowd needs more faces than the effect keeps";

    // The gas mask ("Show Network" off, so no jitter) and the negative face
    // effect draw the same for the same faces on any clock; the network,
    // particles, glitch and distort would not.
    auto instance = NewInstance({{kSensitivity, kCrowdSensitivity},
                                 {kScanResolution, kCrowdScanResolution},
                                 {kDefaultAsset, kGasMask},
                                 {kFaceEffect, kNegative},
                                 {kEffectIntensity, 1.0f}});
    const Picture settled = Render(*instance, crowd, 3);
    const std::vector<drawing_peek::FaceBox> faces = drawing_peek::TrackedFaces(instance->Id());
    ASSERT_EQ(faces.size(), 8u);

    // Each on its own face, the ones the order names: a face kept on one
    // frame and smoothed towards a neighbour's on the next lands between
    // the two.
    const std::vector<std::pair<float, float>> expected = ExpectedCentres(reference);
    const float scanPixel = 1.0f / static_cast<float>(reference.scanHeight);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "face " << i);
        EXPECT_NEAR(faces[i].centerX, expected[i].first, 2.0f * scanPixel);
        EXPECT_NEAR(faces[i].centerY, expected[i].second, 2.0f * scanPixel);
    }

    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame << " after settling");
        const Picture output = Render(*instance, crowd, 1);
        EXPECT_TRUE(SameFaces(drawing_peek::TrackedFaces(instance->Id()), faces));
        EXPECT_TRUE(output.pixels == settled.pixels) << ChangedPixels(settled, output).count << " pixels moved";
    }
}

}  // namespace
