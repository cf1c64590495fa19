// BMP files for tests: every header form (the OS/2 ones of 12, 16 and 64
// bytes, with palette entries of 3 bytes in the first; the Windows ones of
// 40 bytes and those with colour masks, 52, 56 and 108 bytes), rows bottom
// first or top first, bytes between the palette and the pixels, and
// run-length coding (RLE8, RLE4) of a picture with skipped pixels. Header
// only; needs nothing but the standard library.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/common/PalettedPicture.h"

namespace testfiles {

struct BmpPlan {
    int bitsPerPixel = 8;
    std::uint32_t headerBytes = 40;  // 12, 16, 40, 52, 56, 64 or 108
    std::uint32_t compression = 0;   // 0 plain, 1 RLE8, 2 RLE4, 3 colour masks
    bool topDown = false;
    std::uint32_t gapBytes = 0;  // between the palette (or the headers) and the pixels
    // Red, green, blue and alpha, for the forms that hold masks; all zero:
    // 5 bits a colour in 16 bits after a 40-byte header, 8 bits a channel
    // with alpha in the others.
    std::array<std::uint32_t, 4> masks = {};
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

inline std::array<std::uint32_t, 4> MasksOf(const BmpPlan& plan)
{
    if (plan.masks != std::array<std::uint32_t, 4>{})
        return plan.masks;
    if (plan.headerBytes == 40)
        return {0x7C00u, 0x03E0u, 0x001Fu, 0};
    return {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
}

// The info header past the depth: none in the short OS/2 form.
inline void PutInfoHeaderRest(Bytes& bmp, const BmpPlan& plan)
{
    if (plan.headerBytes == 16)
        return;
    PutLittleEndian(bmp, plan.compression, 4);
    for (int i = 0; i < 5; ++i)
        PutLittleEndian(bmp, 0, 4);
    const std::array<std::uint32_t, 4> masks = MasksOf(plan);
    if (plan.headerBytes == 108) {
        for (std::uint32_t mask : masks)
            PutLittleEndian(bmp, mask, 4);
        PutLittleEndian(bmp, 0x73524742, 4);  // sRGB
        for (int i = 0; i < 12; ++i)
            PutLittleEndian(bmp, 0, 4);
    } else if (plan.headerBytes == 52 || plan.headerBytes == 56) {
        for (std::size_t i = 0; i < (plan.headerBytes == 52 ? 3u : 4u); ++i)
            PutLittleEndian(bmp, masks[i], 4);
    } else if (plan.headerBytes == 64) {
        for (int i = 0; i < 6; ++i)  // units, rendering and colour encoding: all defaults
            PutLittleEndian(bmp, 0, 4);
    } else if (plan.compression == 3) {
        for (std::size_t i = 0; i < 3; ++i)
            PutLittleEndian(bmp, masks[i], 4);
    }
}

}  // namespace bmpencoding

// The headers, the palette (every entry of `palette`), the gap (bytes of
// 0xEE) and the pixel data, rows as stored: padded to four bytes, in the
// order plan.topDown says (or run-length codes).
inline Bytes EncodeBmp(const BmpPlan& plan, int width, int height, const std::vector<GifColour>& palette,
                       const Bytes& pixelData)
{
    using bmpencoding::PutLittleEndian;
    const bool os2 = plan.headerBytes == 12;
    const std::uint32_t entryBytes = os2 ? 3 : 4;
    const bool masks = plan.compression == 3 && plan.headerBytes == 40;
    const auto offset = static_cast<std::uint32_t>(14 + plan.headerBytes + (masks ? 12 : 0) +
                                                   palette.size() * entryBytes + plan.gapBytes);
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
    bmp.insert(bmp.end(), plan.gapBytes, 0xEE);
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

// ---------------------------------------------------------------- run-length coding

// A paletted picture some of whose pixels no code puts (skipped by a delta,
// an end of line or the end of the bitmap): those show transparent.
struct SkippingPicture {
    PalettedPicture picture;
    std::vector<bool> skipped;  // one per pixel, top row first

    bool Skipped(int x, int rowFromTop) const
    {
        return skipped[static_cast<std::size_t>(rowFromTop) * static_cast<std::size_t>(picture.width) +
                       static_cast<std::size_t>(x)];
    }

    // RGBA, rows bottom first (the effect's order); skipped pixels all zero.
    Bytes TrueRgbaBottomRowFirst() const
    {
        Bytes rgba;
        for (int row = picture.height - 1; row >= 0; --row) {
            for (int x = 0; x < picture.width; ++x) {
                const GifColour c = picture.ColourAt(x, row);
                if (Skipped(x, row))
                    rgba.insert(rgba.end(), {0, 0, 0, 0});
                else
                    rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
            }
        }
        return rgba;
    }
};

namespace bmpencoding {

// Writes the codes of one picture, left to right along each row, rows from
// the bottom, as encoders do: runs of one index (RLE8) or of two taking
// turns (RLE4), absolute runs of 3 and more, and for skipped pixels a delta
// within a row or across rows, an end of line where the rest of a row is
// skipped, and the end of the bitmap where the rest of the picture is.
class RunLengthWriter {
public:
    RunLengthWriter(const SkippingPicture& source, int bitsPerPixel) : source(source), fourBits(bitsPerPixel == 4) {}

    Bytes Codes()
    {
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (Skipped(x, y))
                    continue;
                MoveTo(x, y);
                x = PutRunFrom(x, y) - 1;
            }
        }
        codes.insert(codes.end(), {0, 1});  // end of bitmap
        return codes;
    }

private:
    int width() const { return source.picture.width; }
    int height() const { return source.picture.height; }
    // Rows counted from the bottom, as the codes count them.
    bool Skipped(int x, int y) const { return source.Skipped(x, height() - 1 - y); }
    std::uint8_t Index(int x, int y) const { return source.picture.IndexAt(x, height() - 1 - y); }

    void Delta(int right, int up)
    {
        while (right > 0 || up > 0) {
            const int r = std::min(right, 255), u = std::min(up, 255);
            codes.insert(codes.end(), {0, 2, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(u)});
            right -= r;
            up -= u;
        }
    }

    // From the end of the last run (or the start) to (x, y), over skipped
    // pixels only.
    void MoveTo(int x, int y)
    {
        if (y > atY) {
            codes.insert(codes.end(), {0, 0});  // end of line
            atX = 0;
            atY += 1;
        }
        Delta(x - atX, y - atY);
        atX = x;
        atY = y;
    }

    // Pixels from x on that one coded run repeats: the same index, or for
    // RLE4 two indices taking turns; at most 255.
    int RepeatedFrom(int x, int y) const
    {
        int count = 1;
        while (x + count < width() && count < 255 && !Skipped(x + count, y) &&
               Index(x + count, y) == Index(x + (fourBits ? count % 2 : 0), y))
            ++count;
        return count;
    }

    // A coded run when one of 3 or more starts at x (or fewer pixels are
    // left), else an absolute run up to the next such run; the end.
    int PutRunFrom(int x, int y)
    {
        const int repeated = RepeatedFrom(x, y);
        int end = x;
        while (end < width() && !Skipped(end, y) && end - x < 255 && (end == x || RepeatedFrom(end, y) < 3))
            ++end;
        if (repeated >= 3 || end - x < 3) {
            const int count = repeated >= 3 ? repeated : 1;
            const std::uint8_t second = Index(x + (fourBits && count > 1 ? 1 : 0), y);
            codes.push_back(static_cast<std::uint8_t>(count));
            codes.push_back(fourBits ? static_cast<std::uint8_t>(Index(x, y) << 4 | second) : Index(x, y));
            atX = x + count;
            return atX;
        }
        codes.insert(codes.end(), {0, static_cast<std::uint8_t>(end - x)});
        Bytes run;
        for (int i = x; i < end; ++i) {
            if (!fourBits)
                run.push_back(Index(i, y));
            else if ((i - x) % 2 == 0)
                run.push_back(static_cast<std::uint8_t>(Index(i, y) << 4));
            else
                run.back() |= Index(i, y);
        }
        if (run.size() % 2 != 0)
            run.push_back(0);  // runs are padded to whole 16-bit words
        codes.insert(codes.end(), run.begin(), run.end());
        atX = end;
        return end;
    }

    const SkippingPicture& source;
    const bool fourBits;
    Bytes codes;
    int atX = 0;
    int atY = 0;
};

}  // namespace bmpencoding

// The picture run-length coded at 4 or 8 bits, with its whole palette, in
// the header form given (40, 56, 108).
inline Bytes EncodeRunLengthBmp(const SkippingPicture& source, int bitsPerPixel, std::uint32_t headerBytes = 40)
{
    const Bytes codes = bmpencoding::RunLengthWriter(source, bitsPerPixel).Codes();
    const BmpPlan plan = {bitsPerPixel, headerBytes, bitsPerPixel == 8 ? 1u : 2u, false};
    return EncodeBmp(plan, source.picture.width, source.picture.height, source.picture.palette, codes);
}

// RGBA pixels, rows bottom first, as a 32-bit BMP with masks in the 108-byte
// header: every decoder keeps its alpha as it is.
inline Bytes EncodeRgbaBmp(int width, int height, const Bytes& rgbaBottomRowFirst)
{
    Bytes rows;
    for (std::size_t i = 0; i + 3 < rgbaBottomRowFirst.size(); i += 4)
        rows.insert(rows.end(), {rgbaBottomRowFirst[i + 2], rgbaBottomRowFirst[i + 1], rgbaBottomRowFirst[i],
                                 rgbaBottomRowFirst[i + 3]});
    return EncodeBmp({32, 108, 3, false}, width, height, {}, rows);
}

}  // namespace testfiles
