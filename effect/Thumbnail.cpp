// The thumbnail picture and its integer raster operations.
#include "effect/Thumbnail.h"

#include <cmath>
#include <cstdlib>

#include "effect/Numeric.h"

namespace {

// Coordinates are widened so that no sum or product can overflow, whatever
// the caller passes.
void Plot(std::vector<std::uint32_t>& pixels, std::int64_t x, std::int64_t y, std::uint32_t color)
{
    // Rejecting points outside the picture keeps y x width + x within 0..19199; the size check
    // below also covers a buffer shorter than 160 x 120.
    if (x < 0 || x >= kThumbnailWidth || y < 0 || y >= kThumbnailHeight)
        return;
    const std::size_t index = static_cast<std::size_t>(y * kThumbnailWidth + x);
    if (index < pixels.size())
        pixels[index] = color;
}

struct Rgb {
    std::uint8_t red, green, blue;
};

constexpr std::uint8_t kOpaque = 255;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrey{80, 80, 80};
constexpr Rgb kGreen{57, 255, 20};
constexpr Rgb kPink{255, 0, 128};

void Circle(std::vector<std::uint32_t>& pixels, int x, int y, int radius, Rgb c)
{
    FillCircle(pixels, x, y, radius, c.red, c.green, c.blue, kOpaque);
}

void Line(std::vector<std::uint32_t>& pixels, int x0, int y0, int x1, int y1, Rgb c)
{
    DrawLine(pixels, x0, y0, x1, y1, c.red, c.green, c.blue, kOpaque);
}

void DrawFaceOutline(std::vector<std::uint32_t>& pixels)
{
    // One point per degree: with radii 24 and 32, each step moves a point by at most about 0.56
    // pixel (32 x 3.14159 / 180).
    const std::uint32_t grey = PackColor(kGrey.red, kGrey.green, kGrey.blue, kOpaque);
    for (int step = 0; step < 360; ++step) {
        const PixelPoint point = FaceOutlinePoint(step);
        Plot(pixels, point.x, point.y, grey);
    }
}

}  // namespace

PixelPoint FaceOutlinePoint(int step)
{
    // Single precision with the constant 3.14159 on purpose: an exact pi or
    // double arithmetic moves several points of the oval by a pixel.
    const float angle = (static_cast<float>(step) * 3.14159f) / 180.0f;
    // Example: step 0 gives (80 + 24, 56 + 0) = (104, 56), and step 180 gives (56, 56).
    return {80 + TruncToInt(24.0f * std::cos(angle)), 56 + TruncToInt(32.0f * std::sin(angle))};
}

std::uint32_t PackColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    // Example: PackColor(255, 0, 128, 255) is 0xFF0080FF.
    return (static_cast<std::uint32_t>(red) << 24) | (static_cast<std::uint32_t>(green) << 16) |
           (static_cast<std::uint32_t>(blue) << 8) | static_cast<std::uint32_t>(alpha);
}

void FillCircle(std::vector<std::uint32_t>& pixels, int centreX, int centreY, int radius,
                std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    const std::uint32_t color = PackColor(red, green, blue, alpha);
    // Widened so that r x r and centre plus offset cannot overflow int; with a negative radius -r
    // exceeds r, so neither loop runs.
    const std::int64_t r = radius;
    for (std::int64_t dy = -r; dy <= r; ++dy)
        for (std::int64_t dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r)
                Plot(pixels, centreX + dx, centreY + dy, color);
}

void DrawLine(std::vector<std::uint32_t>& pixels, int x0, int y0, int x1, int y1,
              std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    const std::uint32_t color = PackColor(red, green, blue, alpha);
    // dx is kept non-negative and dy non-positive, so one error term serves every direction.
    // Example: 73,72 to 87,72 gives dx 14 and dy 0, so only x steps, plotting 15 points.
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x1) - x0);
    const std::int64_t dy = -std::llabs(static_cast<std::int64_t>(y1) - y0);
    const std::int64_t stepX = x0 < x1 ? 1 : -1;
    const std::int64_t stepY = y0 < y1 ? 1 : -1;
    std::int64_t error = 2 * (dx + dy);  // kept doubled
    std::int64_t x = x0;
    std::int64_t y = y0;
    for (;;) {
        Plot(pixels, x, y, color);
        // The end test comes after the plot, so both end points are drawn and a zero-length line
        // plots one point.
        if (x == x1 && y == y1)
            return;
        const std::int64_t previous = error;
        // Both tests use the error from before this step; when both pass, the point moves
        // diagonally.
        if (previous >= dy) {
            x += stepX;
            error += 2 * dy;
        }
        if (previous <= dx) {
            y += stepY;
            error += 2 * dx;
        }
    }
}

std::vector<std::uint32_t> DrawThumbnail()
{
    // Every pixel starts opaque black; each later shape overwrites earlier ones where they meet.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kThumbnailWidth) * kThumbnailHeight,
                                      PackColor(kBlack.red, kBlack.green, kBlack.blue, kOpaque));
    DrawFaceOutline(pixels);

    Circle(pixels, 70, 50, 3, kGreen);  // eyes
    Circle(pixels, 90, 50, 3, kGreen);
    Circle(pixels, 80, 62, 2, kGreen);  // nose
    Line(pixels, 73, 72, 87, 72, kGreen);  // mouth
    Circle(pixels, 73, 72, 2, kGreen);
    Circle(pixels, 87, 72, 2, kGreen);

    // Corner brackets framing the face like a detection box.
    Line(pixels, 50, 18, 60, 18, kPink);
    // Each bracket is two 11-pixel strokes from a shared corner; the box from (50, 18) to (109,
    // 93) encloses the oval, which spans x 56..104 and y 24..88.
    Line(pixels, 50, 18, 50, 28, kPink);
    Line(pixels, 109, 18, 99, 18, kPink);
    Line(pixels, 109, 18, 109, 28, kPink);
    Line(pixels, 50, 93, 60, 93, kPink);
    Line(pixels, 50, 93, 50, 83, kPink);
    Line(pixels, 109, 93, 99, 93, kPink);
    Line(pixels, 109, 93, 109, 83, kPink);

    // Caption lines.
    Line(pixels, 20, 100, 60, 100, kGrey);
    Line(pixels, 20, 105, 45, 105, kGrey);
    Line(pixels, 100, 100, 140, 100, kGrey);
    Line(pixels, 100, 105, 130, 105, kGrey);
    return pixels;
}
