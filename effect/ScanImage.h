// The scan image: a small nearest-neighbour copy of the input frame that face
// detection works on.
//
// Guarantees: every size and index is computed in single precision in the
// order the frame road uses, through TruncToInt; a scan side is never below
// kMinScanSide; no source index ever leaves the source picture.
// Left to the caller: buffers of the stated sizes (4 bytes a pixel, rows packed
// without gaps). Nothing here touches OpenGL, and only the column table
// allocates, when it grows.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int32_t kMinScanSide = 64;

struct ScanDimensions {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// "Scan Resolution" as a fraction of the input size: 0.15..0.6 over the
// parameter's 0..1, limited to 0.1..0.75 (NaN gives 0.1).
float ScanScale(float scanResolution);

// The scan size for an input of width x height. Each side is raised to
// kMinScanSide by itself, so small inputs lose their aspect ratio.
ScanDimensions ScanSize(std::int32_t width, std::int32_t height, float scanResolution);

// The source row (or column) that scan row (or column) `target` of
// `targetSize` samples from a source of `sourceSize`: trunc(target /
// targetSize x sourceSize), kept inside 0..sourceSize - 1. sourceSize >= 1.
std::int32_t NearestSourceIndex(std::int32_t target, std::int32_t targetSize, std::int32_t sourceSize);

// The source column of every scan column. Every row picks the same columns,
// and from frame to frame the widths rarely change: the table is worked out
// again only when the scan width or the source width differs from last time,
// so a caller that keeps it allocates nothing once the sizes have settled.
class ScanColumnTable {
public:
    // NearestSourceIndex of every column of scanWidth across sourceWidth
    // (sourceWidth >= 1).
    const std::vector<std::int32_t>& For(std::int32_t scanWidth, std::int32_t sourceWidth);

private:
    std::vector<std::int32_t> columns;
    std::int32_t scanWidth = 0;
    std::int32_t sourceWidth = 0;
};

// Nearest-neighbour copy of `source` (width x height RGBA pixels) into `scan`
// (scanWidth x scanHeight), through the caller's column table. Rows keep
// their order: row 0 stays the bottom row. Answers false and writes nothing
// when the source has no pixel.
bool DownscaleNearest(const std::uint8_t* source, std::int32_t width, std::int32_t height,
                      std::uint8_t* scan, std::int32_t scanWidth, std::int32_t scanHeight,
                      ScanColumnTable& columns);

// Copies width x height RGBA pixels with the row order reversed: the
// bottom-up rows of an OpenGL read-back become an upright image (row 0 at the
// top), as the detector expects.
void CopyRowsReversed(const std::uint8_t* source, std::int32_t width, std::int32_t height,
                      std::uint8_t* destination);
