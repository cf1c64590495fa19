/*
 * Builds the detector's scan image from the input frame. ScanScale turns the parameter into a
 * fraction, and ScanSize applies it with a floor on each side. DownscaleNearest then samples rows
 * through NearestSourceIndex and columns through a cached ScanColumnTable. CopyRowsReversed is a
 * separate step that puts bottom-up read-back rows into top-down order.
 */
#include "effect/ScanImage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effect/Numeric.h"

namespace {

constexpr std::size_t kBytesPerPixel = 4;

// Does the arithmetic in size_t so that row x rowLength cannot overflow int32; with rowLength 0
// the result is the offset of column within a single row.
std::size_t PixelOffset(std::int32_t column, std::int32_t row, std::int32_t rowLength)
{
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(rowLength) +
            static_cast<std::size_t>(column)) * kBytesPerPixel;
}

}  // namespace

float ScanScale(float scanResolution)
{
    // Example: 0.5 gives 0.5 x 0.45 + 0.15 = 0.375, and 1 gives 0.6; the 0.75 cap only applies to
    // values above about 1.333.
    float scale = scanResolution * 0.45f + 0.15f;
    if (scale > 0.75f)
        scale = 0.75f;
    // Written as "unless above" so that NaN lands on the floor as well.
    if (!(scale > 0.1f))
        scale = 0.1f;
    return scale;
}

ScanDimensions ScanSize(std::int32_t width, std::int32_t height, float scanResolution)
{
    const float scale = ScanScale(scanResolution);
    ScanDimensions size;
    // Example: 1920 x 1080 at scale 0.375 gives 720 x 405, while 100 x 100 gives 37 x 37, so both
    // sides are raised to 64.
    size.width = std::max(kMinScanSide, TruncToInt(static_cast<float>(width) * scale));
    size.height = std::max(kMinScanSide, TruncToInt(static_cast<float>(height) * scale));
    return size;
}

std::int32_t NearestSourceIndex(std::int32_t target, std::int32_t targetSize, std::int32_t sourceSize)
{
    // Example: scan column 10 of 720 over a 1920-wide source gives 10 / 720 x 1920 = 26.67, which
    // truncates to 26.
    const float position =
        static_cast<float>(target) / static_cast<float>(targetSize) * static_cast<float>(sourceSize);
    // The lower bound only matters where float rounding has pushed the
    // product out of the int32 range (TruncToInt then gives INT32_MIN).
    return std::clamp(TruncToInt(position), std::int32_t{0}, sourceSize - 1);
}

const std::vector<std::int32_t>& ScanColumnTable::For(std::int32_t newScanWidth, std::int32_t newSourceWidth)
{
    if (newScanWidth == scanWidth && newSourceWidth == sourceWidth)
        return columns;
    // resize keeps the capacity, so a narrower scan never allocates.
    columns.resize(static_cast<std::size_t>(std::max(newScanWidth, 0)));
    for (std::int32_t column = 0; column < newScanWidth; ++column)
        columns[static_cast<std::size_t>(column)] = NearestSourceIndex(column, newScanWidth, newSourceWidth);
    scanWidth = newScanWidth;
    sourceWidth = newSourceWidth;
    return columns;
}

bool DownscaleNearest(const std::uint8_t* source, std::int32_t width, std::int32_t height,
                      std::uint8_t* scan, std::int32_t scanWidth, std::int32_t scanHeight,
                      ScanColumnTable& columns)
{
    // Tested before the column table is built, because NearestSourceIndex needs a source size of
    // at least 1; a scan side of zero or less copies nothing.
    if (width < 1 || height < 1)
        return false;
    const std::vector<std::int32_t>& sourceColumns = columns.For(scanWidth, width);
    for (std::int32_t row = 0; row < scanHeight; ++row) {
        const std::uint8_t* sourceRow = source + PixelOffset(0, NearestSourceIndex(row, scanHeight, height), width);
        std::uint8_t* scanRow = scan + PixelOffset(0, row, scanWidth);
        for (std::int32_t column = 0; column < scanWidth; ++column)
            std::memcpy(scanRow + PixelOffset(column, 0, 0),
                        sourceRow + PixelOffset(sourceColumns[static_cast<std::size_t>(column)], 0, 0),
                        kBytesPerPixel);
    }
    return true;
}

void CopyRowsReversed(const std::uint8_t* source, std::int32_t width, std::int32_t height,
                      std::uint8_t* destination)
{
    if (width < 1 || height < 1)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    for (std::int32_t row = 0; row < height; ++row)
        std::memcpy(destination + PixelOffset(0, row, width),
                    source + PixelOffset(0, height - 1 - row, width), rowBytes);
}
