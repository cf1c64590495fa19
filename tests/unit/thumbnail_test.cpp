// The thumbnail picture and its raster operations.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "effect/Thumbnail.h"
#include "tests/common/ExpectedPlugin.h"

namespace {

// The word PackColor gives for channels 0xAA, 0xBB, 0xCC and 0xDD, as the last PackColor case
// checks. Circle and Line draw in those channels, so a pixel equals kMark exactly where they drew,
// and a blank pixel, being zero, never does.
constexpr std::uint32_t kMark = 0xAABBCCDD;

// One zeroed word per pixel, so every test starts from a picture with no kMark pixel in it.
std::vector<std::uint32_t> BlankPicture()
{
    return std::vector<std::uint32_t>(kThumbnailWidth * kThumbnailHeight, 0);
}

// Row-major lookup: pixel (x, y) sits at index y * kThumbnailWidth + x. The caller must keep x and
// y inside the picture, as every use here does.
std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y * kThumbnailWidth + x)];
}

// The set keeps the pairs distinct, so its size is the number of pixels drawn and count() tests a
// single pixel.
std::set<std::pair<int, int>> MarkedPoints(const std::vector<std::uint32_t>& pixels)
{
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < kThumbnailHeight; ++y)
        for (int x = 0; x < kThumbnailWidth; ++x)
            if (At(pixels, x, y) == kMark)
                points.insert({x, y});
    return points;
}

// Drawing in the kMark channels lets MarkedPoints see exactly the disc. Line below does the same
// for DrawLine.
void Circle(std::vector<std::uint32_t>& pixels, int x, int y, int radius)
{
    FillCircle(pixels, x, y, radius, 0xAA, 0xBB, 0xCC, 0xDD);
}

void Line(std::vector<std::uint32_t>& pixels, int x0, int y0, int x1, int y1)
{
    DrawLine(pixels, x0, y0, x1, y1, 0xAA, 0xBB, 0xCC, 0xDD);
}

// The channels land red, green, blue, alpha from the highest byte down: 0xAA, 0xBB, 0xCC, 0xDD
// packs to 0xAABBCCDD.
TEST(PackColor, PutsRedInTheTopByte)
{
    const struct {
        std::uint8_t r, g, b, a;
        std::uint32_t word;
    } cases[] = {
        {0, 0, 0, 255, expected::kBlack},
        {80, 80, 80, 255, expected::kGrey},
        {57, 255, 20, 255, expected::kGreen},
        {255, 0, 128, 255, expected::kPink},
        {0xAA, 0xBB, 0xCC, 0xDD, kMark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackColor(c.r, c.g, c.b, c.a), c.word);
}

// At steps 0, 90, 180 and 270 the points sit 24 right, 32 down, 24 left and 32 up of (80, 56).
// Step 30 expects y 71, not 72, and step 150 expects x 60, not 59. Both fit offsets of just under
// 16 and about -20.8 being truncated toward zero.
TEST(FaceOutline, PointsFollowSinglePrecisionTruncation)
{
    const struct {
        int step, x, y;
    } cases[] = {
        {0, 104, 56},  {30, 100, 71},  {90, 80, 88},   {150, 60, 72},  {180, 56, 56},
        {210, 60, 41}, {270, 80, 24},  {300, 91, 29},  {330, 100, 40},
    };
    for (const auto& c : cases) {
        const PixelPoint point = FaceOutlinePoint(c.step);
        EXPECT_EQ(point.x, c.x) << "step " << c.step;
        EXPECT_EQ(point.y, c.y) << "step " << c.step;
    }
}

// Truncation makes neighbouring steps share pixels, so 360 steps land on only 188 distinct ones,
// all inside the box from (56, 24) to (104, 88).
TEST(FaceOutline, Covers188DistinctPixelsWithinItsBox)
{
    std::set<std::pair<int, int>> points;
    for (int step = 0; step < 360; ++step) {
        const PixelPoint point = FaceOutlinePoint(step);
        EXPECT_GE(point.x, 56);
        EXPECT_LE(point.x, 104);
        EXPECT_GE(point.y, 24);
        EXPECT_LE(point.y, 88);
        points.insert({point.x, point.y});
    }
    EXPECT_EQ(points.size(), 188u);
}

// The counts are the pixels with dx*dx + dy*dy <= radius*radius. Radius 1 gives the centre and its
// four neighbours, 5 pixels, and radius 2 gives 13. A negative radius draws nothing, and every
// radius from zero up draws the centre.
TEST(FillCircle, CoversTheDiscOfItsRadius)
{
    const struct {
        int radius;
        std::size_t pixels;
    } cases[] = {{-1, 0}, {-5, 0}, {0, 1}, {1, 5}, {2, 13}, {3, 29}};
    for (const auto& c : cases) {
        std::vector<std::uint32_t> pixels = BlankPicture();
        Circle(pixels, 80, 60, c.radius);
        const auto points = MarkedPoints(pixels);
        EXPECT_EQ(points.size(), c.pixels) << "radius " << c.radius;
        if (c.radius >= 0) {
            EXPECT_EQ(points.count({80, 60}), 1u);
        }
    }
}

// The corner cases put the last column at 159 and the last row at 119. A centre at (80, -1) keeps
// disc rows 0 and 1, 3 + 1 = 4 pixels. Centres three pixels past an edge leave nothing, and the
// unchanged size shows clipping never resizes the picture.
TEST(FillCircle, ClipsAtEveryEdge)
{
    // A radius-2 disc centred on a corner keeps the quarter inside: 6 pixels.
    const struct {
        int x, y;
        std::size_t pixels;
    } cases[] = {{0, 0, 6}, {159, 0, 6}, {0, 119, 6}, {159, 119, 6}, {-3, 60, 0}, {80, 122, 0}, {80, -1, 4}};
    for (const auto& c : cases) {
        std::vector<std::uint32_t> pixels = BlankPicture();
        Circle(pixels, c.x, c.y, 2);
        EXPECT_EQ(MarkedPoints(pixels).size(), c.pixels) << c.x << ", " << c.y;
        EXPECT_EQ(pixels.size(), BlankPicture().size());
    }
}

TEST(DrawLine, PlotsAConnectedLineWithBothEnds)
{
    const struct {
        int x0, y0, x1, y1;
    } cases[] = {
        {73, 72, 87, 72},  {87, 72, 73, 72},    // horizontal, both directions
        {50, 18, 50, 28},  {50, 93, 50, 83},    // vertical
        {10, 10, 30, 17},  {30, 17, 10, 10},    // shallow
        {10, 10, 17, 40},  {17, 40, 10, 10},    // steep
        {100, 20, 80, 35}, {80, 35, 100, 20},   // shallow, x falling
        {5, 5, 25, 25},    {140, 5, 120, 25},   // diagonals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        std::vector<std::uint32_t> pixels = BlankPicture();
        Line(pixels, c.x0, c.y0, c.x1, c.y1);
        const auto points = MarkedPoints(pixels);
        EXPECT_EQ(points.count({c.x0, c.y0}), 1u);
        EXPECT_EQ(points.count({c.x1, c.y1}), 1u);
        // One pixel per step along the longer axis, plus the start: (10, 10) to (17, 40) takes 30
        // steps down, so 31 pixels.
        const int length = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(points.size(), static_cast<std::size_t>(length + 1));
        for (const auto& p : points) {
            EXPECT_GE(p.first, std::min(c.x0, c.x1));
            EXPECT_LE(p.first, std::max(c.x0, c.x1));
            EXPECT_GE(p.second, std::min(c.y0, c.y1));
            EXPECT_LE(p.second, std::max(c.y0, c.y1));
        }
    }
}

TEST(DrawLine, EqualEndsPlotOnePixel)
{
    std::vector<std::uint32_t> pixels = BlankPicture();
    Line(pixels, 42, 17, 42, 17);
    const std::set<std::pair<int, int>> one = {{42, 17}};
    EXPECT_EQ(MarkedPoints(pixels), one);
}

// Pixels outside the picture are skipped one at a time while the walk goes on. (-10, 5) to (10, 5)
// marks x 0 to 10, 11 pixels, and (150, 60) to (170, 60) marks x 150 to 159, 10 pixels.
TEST(DrawLine, ClipsPointByPointAndWalksToItsEnd)
{
    const struct {
        int x0, y0, x1, y1;
        std::size_t inside;
    } cases[] = {
        {-10, 5, 10, 5, 11},     // enters from the left
        {150, 60, 170, 60, 10},  // leaves on the right
        {80, -20, 80, 5, 6},     // enters from the top
        {-5, -5, 5, 5, 6},       // diagonal through the corner
        {-30, -10, -1, -1, 0},   // wholly outside
        {170, 130, 200, 150, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> pixels = BlankPicture();
        Line(pixels, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(MarkedPoints(pixels).size(), c.inside) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

// The points table, the mouth row at y 72 from x 73 to 87, and every FaceOutlinePoint must each
// hold their expected colour.
TEST(DrawThumbnail, ShowsTheTrackedFace)
{
    const std::vector<std::uint32_t> pixels = DrawThumbnail();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(expected::kThumbnailWidth * expected::kThumbnailHeight));
    for (const expected::ThumbnailPoint& p : expected::kThumbnailPoints)
        EXPECT_EQ(At(pixels, p.x, p.y), p.word) << p.x << ", " << p.y;

    for (int x = 73; x <= 87; ++x)
        EXPECT_EQ(At(pixels, x, 72), expected::kGreen) << "mouth at x " << x;
    for (int step = 0; step < 360; ++step) {
        const PixelPoint point = FaceOutlinePoint(step);
        EXPECT_EQ(At(pixels, point.x, point.y), expected::kGrey) << "outline step " << step;
    }
}

// Each of the four colour words must appear exactly as often as the expected counts say.
TEST(DrawThumbnail, HoldsOnlyItsFourColoursInTheirCounts)
{
    const std::vector<std::uint32_t> pixels = DrawThumbnail();
    const auto count = [&](std::uint32_t word) {
        return static_cast<std::uint32_t>(std::count(pixels.begin(), pixels.end(), word));
    };
    EXPECT_EQ(count(expected::kGrey), expected::kGreyPixels);
    EXPECT_EQ(count(expected::kPink), expected::kPinkPixels);
    EXPECT_EQ(count(expected::kGreen), expected::kGreenPixels);
    EXPECT_EQ(count(expected::kBlack), expected::kBlackPixels);
}

}  // namespace
