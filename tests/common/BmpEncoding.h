// BMP files for tests: the OS/2 header (12 bytes, palette entries of 3
// bytes), the Windows header (40 bytes) and the one with colour masks (108
// bytes), rows bottom first or top first. Header only; needs nothing but the
// standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/common/PalettedPicture.h"

namespace testfiles {

struct BmpPlan {
    int bitsPerPixel = 8;
    std::uint32_t headerBytes = 40;  // 12, 40 or 108
    std::uint32_t compression = 0;   // 0 plain, 1 RLE8, 3 colour masks
    bool topDown = false;
};

namespace bmpencoding {

inline void PutLittleEndian(Bytes& out, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline int RowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

inline void PutInfoHeaderRest(Bytes& bmp, const BmpPlan& plan)
{
    PutLittleEndian(bmp, plan.compression, 4);
    for (int i = 0; i < 5; ++i)
        PutLittleEndian(bmp, 0, 4);
    if (plan.headerBytes == 108) {
        for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            PutLittleEndian(bmp, mask, 4);
        PutLittleEndian(bmp, 0x73524742, 4);  // sRGB
        for (int i = 0; i < 12; ++i)
            PutLittleEndian(bmp, 0, 4);
    } else if (plan.compression == 3) {
        for (std::uint32_t mask : {0x7C00u, 0x03E0u, 0x001Fu})
            PutLittleEndian(bmp, mask, 4);
    }
}

}  // namespace bmpencoding

// The headers, the palette (every entry of `palette`) and the pixel data,
// rows as stored: padded to four bytes, in the order plan.topDown says.
inline Bytes EncodeBmp(const BmpPlan& plan, int width, int height, const std::vector<GifColour>& palette,
                       const Bytes& pixelData)
{
    using bmpencoding::PutLittleEndian;
    const bool os2 = plan.headerBytes == 12;
    const std::uint32_t entryBytes = os2 ? 3 : 4;
    const bool masks = plan.compression == 3 && plan.headerBytes == 40;
    const auto offset = static_cast<std::uint32_t>(14 + plan.headerBytes + (masks ? 12 : 0) +
                                                   palette.size() * entryBytes);
    Bytes bmp = {'B', 'M'};
    PutLittleEndian(bmp, offset + static_cast<std::uint32_t>(pixelData.size()), 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, offset, 4);
    PutLittleEndian(bmp, plan.headerBytes, 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(width), os2 ? 2 : 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(plan.topDown ? -height : height), os2 ? 2 : 4);
    PutLittleEndian(bmp, 1, 2);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(plan.bitsPerPixel), 2);
    if (!os2)
        bmpencoding::PutInfoHeaderRest(bmp, plan);
    for (const GifColour& c : palette) {
        bmp.insert(bmp.end(), {c.b, c.g, c.r});
        if (!os2)
            bmp.push_back(0);
    }
    bmp.insert(bmp.end(), pixelData.begin(), pixelData.end());
    return bmp;
}

// The picture's rows as a BMP stores them: palette indices packed at 1, 4
// or 8 bits, or the colours themselves at 24 (blue, green, red).
inline Bytes BmpRows(const PalettedPicture& picture, int bitsPerPixel, bool topDown)
{
    const int rowBytes = bmpencoding::RowBytes(picture.width, bitsPerPixel);
    Bytes rows;
    for (int stored = 0; stored < picture.height; ++stored) {
        const int row = topDown ? stored : picture.height - 1 - stored;
        Bytes bytes(static_cast<std::size_t>(rowBytes), 0);
        for (int x = 0; x < picture.width; ++x) {
            if (bitsPerPixel == 24) {
                const GifColour c = picture.ColourAt(x, row);
                const auto at = static_cast<std::size_t>(x) * 3;
                bytes[at] = c.b;
                bytes[at + 1] = c.g;
                bytes[at + 2] = c.r;
                continue;
            }
            const int bit = x * bitsPerPixel;
            const int shift = 8 - bitsPerPixel - bit % 8;
            bytes[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(picture.IndexAt(x, row) << shift);
        }
        rows.insert(rows.end(), bytes.begin(), bytes.end());
    }
    return rows;
}

// The picture as a BMP of the plan's depth (1, 4, 8 with its whole palette,
// or 24 without one) and header.
inline Bytes EncodePalettedBmp(const PalettedPicture& picture, const BmpPlan& plan)
{
    const std::vector<GifColour> none;
    return EncodeBmp(plan, picture.width, picture.height, plan.bitsPerPixel <= 8 ? picture.palette : none,
                     BmpRows(picture, plan.bitsPerPixel, plan.topDown));
}

}  // namespace testfiles
