#include "tools/render/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

namespace render {
namespace {

constexpr int kChannels = 4;

std::size_t ByteCount(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
}

// The side that keeps the aspect ratio when the other is scaled by `scale`,
// at least 1 and never past the frame.
int ScaledSide(int side, double scale, int limit)
{
    const long scaled = std::lround(side * scale);
    return static_cast<int>(std::clamp<long>(scaled, 1, limit));
}

// Lays a straight-alpha pixel over opaque black.
void OverBlack(const std::uint8_t* source, std::uint8_t* target)
{
    const unsigned alpha = source[3];
    for (int c = 0; c < 3; ++c)
        target[c] = static_cast<std::uint8_t>((source[c] * alpha + 127) / 255);
    target[3] = 255;
}

}  // namespace

bool LoadPicture(const std::string& path, Picture& picture, std::string& error)
{
    int width = 0, height = 0, channelsInFile = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channelsInFile, kChannels);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        error = "can't read the picture \"" + path + "\": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels, pixels + ByteCount(width, height));
    stbi_image_free(pixels);
    return true;
}

Picture FitPicture(const Picture& source, int width, int height)
{
    Picture frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.assign(ByteCount(width, height), 0);
    for (std::size_t i = 3; i < frame.rgba.size(); i += kChannels)
        frame.rgba[i] = 255;
    if (source.width < 1 || source.height < 1)
        return frame;

    const double scale = std::min(static_cast<double>(width) / source.width,
                                  static_cast<double>(height) / source.height);
    const int fittedWidth = ScaledSide(source.width, scale, width);
    const int fittedHeight = ScaledSide(source.height, scale, height);
    std::vector<std::uint8_t> fitted(ByteCount(fittedWidth, fittedHeight));
    stbir_resize_uint8(source.rgba.data(), source.width, source.height, 0, fitted.data(), fittedWidth,
                       fittedHeight, 0, kChannels);

    const int left = (width - fittedWidth) / 2;
    const int top = (height - fittedHeight) / 2;
    for (int row = 0; row < fittedHeight; ++row) {
        const std::uint8_t* from = &fitted[ByteCount(fittedWidth, row)];
        std::uint8_t* to = &frame.rgba[ByteCount(width, top + row) + ByteCount(left, 1)];
        for (int column = 0; column < fittedWidth; ++column)
            OverBlack(from + column * kChannels, to + column * kChannels);
    }
    return frame;
}

void FlipRows(Picture& picture)
{
    const std::size_t rowBytes = ByteCount(picture.width, 1);
    for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.rgba.begin() + static_cast<long>(rowBytes * top),
                         picture.rgba.begin() + static_cast<long>(rowBytes * (top + 1)),
                         picture.rgba.begin() + static_cast<long>(rowBytes * bottom));
}

bool WritePng(const std::string& path, const Picture& picture, std::string& error)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    if (picture.rgba.size() != ByteCount(picture.width, picture.height) ||
        stbi_write_png(path.c_str(), picture.width, picture.height, kChannels, picture.rgba.data(),
                       picture.width * kChannels) == 0) {
        error = "can't write the PNG \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace render
