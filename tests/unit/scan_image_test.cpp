/*
 * Checks the CPU side of the scan: how large a scan is made for a given input size and resolution,
 * how each scan column or row picks its source index by truncation, and how DownscaleNearest
 * copies RGBA pixels through a column table that may be kept across frames. Source pictures store
 * their own column and row in each pixel, so every copied pixel shows where it came from.
 * CopyRowsReversed is checked to turn bottom-first rows upright.
 */
#include "effect/ScanImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct ScanSizeCase {
    const char* what;
    std::int32_t width;
    std::int32_t height;
    float resolution;
    std::int32_t scanWidth;
    std::int32_t scanHeight;
};

TEST(ScanSizeTest, FollowsTheResolutionWithinItsLimits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The expected sizes fit a scale of 0.15 + 0.45 × resolution held between 0.1 and 0.75, then
    // raised to at least 64 per side: 1920 × 0.375 = 720, while 160 × 0.375 = 60 is raised to 64.
    const ScanSizeCase cases[] = {
        {"resolution 0 scans at 0.15", 1920, 1080, 0.0f, 288, 162},
        {"default 0.5 scans at 0.375", 1920, 1080, 0.5f, 720, 405},
        {"resolution 1 scans at 0.6", 1920, 1080, 1.0f, 1152, 648},
        {"above 1 stops at 0.75", 1920, 1080, 2.0f, 1440, 810},
        {"below 0 stops at 0.1", 1920, 1080, -1.0f, 192, 108},
        {"NaN scans at 0.1", 1920, 1080, nan, 192, 108},
        {"+inf stops at 0.75", 1920, 1080, inf, 1440, 810},
        {"-inf stops at 0.1", 1920, 1080, -inf, 192, 108},
        {"small input is raised to 64 on each side", 160, 120, 0.5f, 64, 64},
        {"only the short side is raised", 1920, 120, 0.5f, 720, 64},
        {"empty input still scans at 64", 0, 0, 0.5f, 64, 64},
        {"negative input sizes still scan at 64", -5, -1, 1.0f, 64, 64},
    };
    for (const ScanSizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScanDimensions size = ScanSize(c.width, c.height, c.resolution);
        EXPECT_EQ(size.width, c.scanWidth);
        EXPECT_EQ(size.height, c.scanHeight);
    }
}

struct IndexCase {
    std::int32_t target;
    std::int32_t targetSize;
    std::int32_t sourceSize;
    std::int32_t expected;
};

TEST(NearestSourceIndexTest, TruncatesAndStaysInsideTheSource)
{
    // Each index is target × sourceSize / targetSize with the fraction dropped, e.g. 1 × 10 / 4 =
    // 2.5 gives 2 and 63 × 3 / 64 = 2.95 gives 2; the last case expects 99, so the result stays
    // below the source size.
    const IndexCase cases[] = {
        {0, 4, 10, 0},
        {1, 4, 10, 2},   // 2.5
        {2, 4, 10, 5},
        {3, 4, 10, 7},   // 7.5
        {2, 3, 5, 3},    // 3.33
        {63, 64, 3, 2},  // more scan pixels than source pixels
        {0, 64, 1, 0},
        // 2^26 - 1 rounds to 2^26 in float: the quotient becomes exactly 1
        // and the product lands on the source size itself.
        {67108863, 67108864, 100, 99},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.target << " of " << c.targetSize << " from " << c.sourceSize);
        EXPECT_EQ(NearestSourceIndex(c.target, c.targetSize, c.sourceSize), c.expected);
    }
}

// Each source pixel holds its own column and row, so the copy shows where
// every scan pixel came from.
std::vector<std::uint8_t> CoordinateImage(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> pixels;
    // Column and row are kept as single bytes, so a picture stays readable only up to 256 pixels a
    // side, and the tests stay well below that; 0x5A and 0xFF mark every pixel as one that came
    // from the source.
    for (std::int32_t row = 0; row < height; ++row)
        for (std::int32_t column = 0; column < width; ++column)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                                         0x5A, 0xFF});
    return pixels;
}

struct Origin {
    int column;
    int row;
};

std::vector<Origin> Origins(const std::vector<std::uint8_t>& scan)
{
    std::vector<Origin> origins;
    for (std::size_t i = 0; i < scan.size(); i += 4) {
        // The marker checks fail for any scan pixel left at its initial zero or copied from a
        // misaligned offset.
        EXPECT_EQ(scan[i + 2], 0x5A);
        EXPECT_EQ(scan[i + 3], 0xFF);
        origins.push_back({scan[i], scan[i + 1]});
    }
    return origins;
}

TEST(DownscaleNearestTest, PicksTruncatedSourcePixelsWithoutFlippingRows)
{
    const std::vector<std::uint8_t> source = CoordinateImage(10, 5);
    // 4 × 3 scan pixels of 4 bytes each, zeroed so any pixel left unwritten fails the marker
    // checks.
    std::vector<std::uint8_t> scan(4 * 3 * 4, 0);
    ScanColumnTable table;
    ASSERT_TRUE(DownscaleNearest(source.data(), 10, 5, scan.data(), 4, 3, table));

    // Columns are k × 10 / 4 truncated (0, 2.5, 5, 7.5) and rows are j × 5 / 3 truncated (0, 1.67,
    // 3.33).
    const int columns[] = {0, 2, 5, 7};
    const int rows[] = {0, 1, 3};  // row 0 of the scan is row 0 (the bottom) of the source
    const std::vector<Origin> origins = Origins(scan);
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(::testing::Message() << "scan pixel " << k << "," << j);
            EXPECT_EQ(origins[j * 4 + k].column, columns[k]);
            EXPECT_EQ(origins[j * 4 + k].row, rows[j]);
        }
    }
}

TEST(DownscaleNearestTest, SourceSmallerThanTheScanIsNeverReadPastItsEdge)
{
    const std::int32_t width = 3, height = 2, scanSide = 64;
    const std::vector<std::uint8_t> source = CoordinateImage(width, height);
    std::vector<std::uint8_t> scan(scanSide * scanSide * 4, 0);
    ScanColumnTable columns;
    ASSERT_TRUE(DownscaleNearest(source.data(), width, height, scan.data(), scanSide, scanSide, columns));

    const std::vector<Origin> origins = Origins(scan);
    for (const Origin& origin : origins) {
        EXPECT_GE(origin.column, 0);
        EXPECT_LT(origin.column, width);
        EXPECT_GE(origin.row, 0);
        EXPECT_LT(origin.row, height);
    }
    // The last scan pixel comes from the source's last pixel.
    EXPECT_EQ(origins.back().column, width - 1);
    // 63 × 3 / 64 = 2.95 and 63 × 2 / 64 = 1.97 truncate to 2 and 1, the last column and row of
    // the 3 × 2 source.
    EXPECT_EQ(origins.back().row, height - 1);
    EXPECT_EQ(origins.front().column, 0);
    EXPECT_EQ(origins.front().row, 0);
}

TEST(DownscaleNearestTest, EmptySourceWritesNothing)
{
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    const struct {
        std::int32_t width;
        std::int32_t height;
    } sizes[] = {{0, 5}, {5, 0}, {0, 0}, {-1, 4}};
    for (const auto& size : sizes) {
        // Filled with 0xEE so the check below sees any byte written; a false result must leave the
        // scan as it was, for zero and negative sizes alike.
        std::vector<std::uint8_t> scan(64 * 64 * 4, 0xEE);
        ScanColumnTable columns;
        EXPECT_FALSE(DownscaleNearest(pixel, size.width, size.height, scan.data(), 64, 64, columns));
        EXPECT_EQ(scan, std::vector<std::uint8_t>(64 * 64 * 4, 0xEE));
    }
}

// The effect keeps one table from frame to frame: every change of either
// width has to show in the copy, and no frame narrower than the first may
// take new storage.
TEST(DownscaleNearestTest, AKeptColumnTableFollowsEveryWidthChange)
{
    // The width pairs repeat, shrink the source, shrink the scan, then widen the source while
    // narrowing the scan; no scan width is above the first frame's 6.
    const struct {
        std::int32_t width;
        std::int32_t scanWidth;
    } frames[] = {{10, 6}, {10, 6}, {7, 6}, {7, 4}, {20, 3}, {20, 3}};
    const std::int32_t height = 5, scanHeight = 3;
    ScanColumnTable kept;
    const std::int32_t* firstStorage = nullptr;
    for (const auto& frame : frames) {
        SCOPED_TRACE(::testing::Message() << frame.scanWidth << " columns from " << frame.width);
        const std::vector<std::uint8_t> source = CoordinateImage(frame.width, height);
        std::vector<std::uint8_t> scan(std::size_t{4} * frame.scanWidth * scanHeight, 0);
        ASSERT_TRUE(DownscaleNearest(source.data(), frame.width, height, scan.data(), frame.scanWidth, scanHeight,
                                     kept));
        const std::vector<Origin> origins = Origins(scan);
        // Each copied column must agree with NearestSourceIndex for this frame's widths, so
        // columns carried over from an earlier frame would show as wrong.
        for (std::int32_t column = 0; column < frame.scanWidth; ++column)
            EXPECT_EQ(origins[static_cast<std::size_t>(column)].column,
                      NearestSourceIndex(column, frame.scanWidth, frame.width));

        // For is asked with the same widths as the copy, and its storage address must stay at the
        // first frame's for every later frame.
        const std::int32_t* storage = kept.For(frame.scanWidth, frame.width).data();
        if (firstStorage == nullptr)
            firstStorage = storage;
        EXPECT_EQ(storage, firstStorage);
    }
}

TEST(CopyRowsReversedTest, BottomUpRowsBecomeUpright)
{
    const std::vector<std::uint8_t> source = CoordinateImage(2, 3);
    std::vector<std::uint8_t> upright(source.size(), 0);
    CopyRowsReversed(source.data(), 2, 3, upright.data());

    const std::vector<Origin> origins = Origins(upright);
    // The source is bottom row first, so the upright copy starts with row 2; columns keep their
    // order within each row.
    const int expectedRows[] = {2, 2, 1, 1, 0, 0};
    const int expectedColumns[] = {0, 1, 0, 1, 0, 1};
    for (std::size_t i = 0; i < origins.size(); ++i) {
        EXPECT_EQ(origins[i].row, expectedRows[i]) << "pixel " << i;
        EXPECT_EQ(origins[i].column, expectedColumns[i]) << "pixel " << i;
    }
}

}  // namespace
