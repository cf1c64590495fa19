// The plug-in's 160 x 120 thumbnail, drawn in memory at load.
//
// Pixels are 32-bit words, row 0 at the top, with red in the top byte and
// alpha in the bottom byte. The raster operations serve this one buffer size;
// they plot only points inside the picture (and inside the buffer given), so
// shapes that leave it are clipped point by point.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kThumbnailWidth = 160;
constexpr int kThumbnailHeight = 120;

std::uint32_t PackColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

// Every point within radius of the centre (dx*dx + dy*dy <= radius*radius).
// A negative radius draws nothing.
void FillCircle(std::vector<std::uint32_t>& pixels, int centreX, int centreY, int radius,
                std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

// A one-pixel Bresenham line, both end points included.
void DrawLine(std::vector<std::uint32_t>& pixels, int x0, int y0, int x1, int y1,
              std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

struct PixelPoint {
    int x;
    int y;
};

// Point `step` (0..359, one per degree) of the face's oval outline.
PixelPoint FaceOutlinePoint(int step);

// The whole picture: a stylised tracked face on black.
std::vector<std::uint32_t> DrawThumbnail();
