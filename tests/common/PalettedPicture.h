// A picture of palette indices, as the paletted test files (BMP, PNG) store
// it, and the colours it truly shows: what a decoder must give whatever
// mistakes it makes with palettes. Header only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/common/GifEncoding.h"

namespace testfiles {

struct PalettedPicture {
    int width = 0;
    int height = 0;
    std::vector<GifColour> palette;
    std::vector<std::uint8_t> indices;  // one per pixel, top row first

    std::uint8_t IndexAt(int x, int rowFromTop) const
    {
        return indices[static_cast<std::size_t>(rowFromTop) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }

    // The palette colour of the pixel; opaque black for an index past the
    // palette, as libpng shows it.
    GifColour ColourAt(int x, int rowFromTop) const
    {
        const std::uint8_t index = IndexAt(x, rowFromTop);
        return index < palette.size() ? palette[index] : GifColour{0, 0, 0};
    }

    // RGBA, opaque, rows bottom first (the effect's order).
    Bytes TrueRgbaBottomRowFirst() const
    {
        Bytes rgba;
        for (int row = height - 1; row >= 0; --row) {
            for (int x = 0; x < width; ++x) {
                const GifColour c = ColourAt(x, row);
                rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
            }
        }
        return rgba;
    }
};

// A palette of `entries` colours, each far from the others, and a picture
// whose pixels use the LAST `used` entries (a decoder that loses the end of
// a palette shows it), in diagonal stripes.
inline PalettedPicture StripesOfLastEntries(int width, int height, int entries, int used)
{
    PalettedPicture picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < entries; ++i)
        picture.palette.push_back({static_cast<std::uint8_t>(255 - i * 37 % 256),
                                   static_cast<std::uint8_t>(i * 91 % 256),
                                   static_cast<std::uint8_t>(40 + i * 53 % 216)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.indices.push_back(static_cast<std::uint8_t>(entries - 1 - (x + y) % used));
    return picture;
}

}  // namespace testfiles
