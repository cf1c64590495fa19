// Pictures as the host tests hold them: RGBA8 pixels, rows bottom first
// (OpenGL's order), tightly packed; rectangles of pixels; and the comparison
// of two pictures of the same size.
//
// Any number of source files of a program may include this. It compiles
// stb_image's PNG decoder into each of them privately, unless the file has
// already compiled the whole decoder itself (privately, before including
// this), which then serves. Nothing here touches OpenGL.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef STBI_INCLUDE_STB_IMAGE_H
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#endif

namespace test_pictures {

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const { return &pixels[(std::size_t{y} * width + x) * 4]; }
};

// A rectangle of pixels, edges included, y up.
struct PixelBox {
    int left = 0;
    int bottom = 0;
    int right = -1;
    int top = -1;

    bool Empty() const { return right < left || top < bottom; }
    int Width() const { return right - left + 1; }
    int Height() const { return top - bottom + 1; }
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    bool Contains(const PixelBox& other) const
    {
        return other.left >= left && other.right <= right && other.bottom >= bottom && other.top <= top;
    }
};

// The pixels of picture whose centres lie in [left, right] x [bottom, top]
// (picture units, 0..1), widened by `slack` pixels on every side.
inline PixelBox PixelsInside(float left, float right, float bottom, float top, const Picture& picture, int slack)
{
    const auto first = [](float edge, std::uint32_t size) {
        return static_cast<int>(std::ceil(edge * static_cast<float>(size) - 0.5f));
    };
    const auto last = [](float edge, std::uint32_t size) {
        return static_cast<int>(std::floor(edge * static_cast<float>(size) - 0.5f));
    };
    return PixelBox{first(left, picture.width) - slack, first(bottom, picture.height) - slack,
                    last(right, picture.width) + slack, last(top, picture.height) + slack};
}

inline int Difference(std::uint8_t a, std::uint8_t b)
{
    return std::abs(static_cast<int>(a) - static_cast<int>(b));
}

// Whether the pixel's colour or alpha moved by more than 1 in a channel.
inline bool Changed(const Picture& before, const Picture& after, std::uint32_t x, std::uint32_t y)
{
    for (int c = 0; c < 4; ++c)
        if (Difference(before.At(x, y)[c], after.At(x, y)[c]) > 1)
            return true;
    return false;
}

// The bounding box of the changed pixels (empty when none changed), and how
// many changed.
struct Changes {
    PixelBox box;
    int count = 0;
};

inline Changes ChangedPixels(const Picture& before, const Picture& after)
{
    Changes changes{PixelBox{static_cast<int>(before.width), static_cast<int>(before.height), -1, -1}, 0};
    for (std::uint32_t y = 0; y < before.height; ++y) {
        for (std::uint32_t x = 0; x < before.width; ++x) {
            if (!Changed(before, after, x, y))
                continue;
            ++changes.count;
            changes.box.left = std::min(changes.box.left, static_cast<int>(x));
            changes.box.right = std::max(changes.box.right, static_cast<int>(x));
            changes.box.bottom = std::min(changes.box.bottom, static_cast<int>(y));
            changes.box.top = std::max(changes.box.top, static_cast<int>(y));
        }
    }
    return changes;
}

// Private to each including file, like the decoder it calls.
namespace {

// The PNG as four channels, bottom row first; an empty picture when it can't
// be decoded.
inline Picture LoadBottomRowFirst(const std::string& path)
{
    Picture picture;
    int width = 0, height = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    stbi_set_flip_vertically_on_load(0);
    if (data == nullptr)
        return picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.pixels.assign(data, data + std::size_t{picture.width} * picture.height * 4);
    stbi_image_free(data);
    return picture;
}

}  // namespace
}  // namespace test_pictures
