// Pictures of one flat colour at any size, as files of a few hundred
// kilobytes that take little time to make: a camera-sized picture for the
// tests of the size limits, without an encoder's time (or its sanitizer
// reports). Header only; needs nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/common/PngEncoding.h"

namespace testfiles {

// A baseline JPEG of width x height grey pixels of level 128: every block
// codes a DC difference of 0 and ends at once, two bits a block, in Huffman
// tables of one one-bit code each.
inline Bytes FlatGreyJpeg(std::uint16_t width, std::uint16_t height)
{
    const auto hi = [](std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); };
    const auto lo = [](std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); };
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    jpeg.insert(jpeg.end(), 64, 1);  // quantisation by 1
    jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0x00, 0x0B, 8, hi(height), lo(height), hi(width), lo(width), 1, 1, 0x11, 0});
    for (std::uint8_t tableClass : {0x00, 0x10}) {  // DC, then AC: the one symbol 0 (a difference of 0; end of block)
        jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0x00, 0x14, tableClass, 1});
        jpeg.insert(jpeg.end(), 15, 0);
        jpeg.push_back(0);
    }
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});
    const std::size_t blocks = std::size_t{(width + 7u) / 8u} * ((height + 7u) / 8u);
    const std::size_t bits = blocks * 2;
    jpeg.insert(jpeg.end(), bits / 8, 0);
    if (bits % 8 != 0)
        jpeg.push_back(static_cast<std::uint8_t>(0xFF >> (bits % 8)));  // padded with ones
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

// A PNG of width x height pixels of one RGB colour, 8 bits a channel.
inline Bytes FlatRgbPng(std::uint32_t width, std::uint32_t height, GifColour colour)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.colourType = 2;
    image.zlib = RepeatedRowsZlib({colour.r, colour.g, colour.b}, width, height);
    return EncodePng(image);
}

}  // namespace testfiles
