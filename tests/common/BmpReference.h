// What a BMP file shows, worked out from the format's rules alone, the way
// browsers show it, pixel by pixel: the truth the effect's decode of a BMP is
// held to, written apart from any decoder. Slow, and meant for small test
// files. Header only; needs nothing but the standard library.
//
// Rules: every header form (OS/2 1.x of 12 bytes with 3-byte palette
// entries; OS/2 2.x of 16 and 64; Windows of 40, 52, 56, 108, 124); a
// palette of the entries used (all the depth indexes when not given), no
// further than the pixels, an index past it opaque black; pixels where the
// offset says; colour masks after a 40-byte header or inside the longer
// ones, each channel's bits repeated to fill 8; 32 bits without masks keep
// their fourth byte as alpha unless it is 0 everywhere; run-length codes as
// each code says, pixels no code puts transparent, runs cut at the row's end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testfiles {

struct ReferencePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows bottom first; empty when the file breaks a rule
};

namespace bmpreference {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t Read(const Bytes& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        const std::size_t position = at + static_cast<std::size_t>(i);
        value = value << 8 | (position < bytes.size() ? bytes[position] : 0);
    }
    return value;
}

// A channel's bits under mask, widened to 8 by repeating them; -1 when the
// mask has no bits or more than 8.
inline int Channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return -1;
    int shift = 0;
    while ((mask >> shift & 1) == 0)
        ++shift;
    int bits = 0;
    while (shift + bits < 32 && (mask >> (shift + bits) & 1) != 0)
        ++bits;
    if (bits > 8)
        return -1;
    const std::uint32_t value = (pixel & mask) >> shift;
    std::uint32_t widened = 0;
    int filled = 0;
    for (; filled < 8; filled += bits)
        widened = widened << bits | value;
    return static_cast<int>(widened >> (filled - 8));
}

struct Header {
    std::size_t offset = 0;
    std::uint32_t size = 0;
    int width = 0;
    int height = 0;  // negative: rows top first
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t masks[4] = {};  // red, green, blue, alpha
    bool masksGiven = false;
};

inline bool ReadHeader(const Bytes& bytes, Header& header)
{
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    header.offset = Read(bytes, 10, 4);
    header.size = Read(bytes, 14, 4);
    const std::uint32_t size = header.size;
    if (size == 12) {
        header.width = static_cast<int>(Read(bytes, 18, 2));
        header.height = static_cast<int>(Read(bytes, 20, 2));
        header.bits = static_cast<int>(Read(bytes, 24, 2));
        return true;
    }
    if (size != 16 && size != 40 && size != 52 && size != 56 && size != 64 && size != 108 && size != 124)
        return false;
    header.width = static_cast<int>(Read(bytes, 18, 4));
    header.height = static_cast<int>(Read(bytes, 22, 4));
    header.bits = static_cast<int>(Read(bytes, 28, 2));
    if (size == 16)
        return true;
    header.compression = Read(bytes, 30, 4);
    header.coloursUsed = Read(bytes, 46, 4);
    const bool os2 = size == 64;
    if (os2 && header.compression > 2)
        return false;  // OS/2's own Huffman and 24-bit runs
    if (header.compression == 3) {
        // Right after the 40-byte form, or where the longer forms go on: the
        // same place. Alpha only in the forms of 56 bytes and more.
        for (std::size_t i = 0; i < 4; ++i)
            header.masks[i] = i < 3 || size >= 56 ? Read(bytes, 54 + 4 * i, 4) : 0;
        header.masksGiven = true;
    }
    return true;
}

class Canvas {
public:
    explicit Canvas(const Header& header)
        : width(header.width), height(header.height < 0 ? -header.height : header.height),
          topFirst(header.height < 0), rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0)
    {
    }

    // Stored row (0 the first in the file) to the output's row from the bottom.
    void Set(int x, int storedRow, int r, int g, int b, int a)
    {
        if (x < 0 || x >= width || storedRow < 0 || storedRow >= height)
            return;
        const int fromBottom = topFirst ? height - 1 - storedRow : storedRow;
        std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(fromBottom) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)) * 4];
        pixel[0] = static_cast<std::uint8_t>(r);
        pixel[1] = static_cast<std::uint8_t>(g);
        pixel[2] = static_cast<std::uint8_t>(b);
        pixel[3] = static_cast<std::uint8_t>(a);
    }

    const int width;
    const int height;
    const bool topFirst;
    std::vector<std::uint8_t> rgba;
};

struct Palette {
    std::vector<std::uint8_t> bgr;  // 3 bytes an entry

    void Set(Canvas& canvas, int x, int row, std::uint32_t index) const
    {
        if (index * 3 + 2 < bgr.size())
            canvas.Set(x, row, bgr[index * 3 + 2], bgr[index * 3 + 1], bgr[index * 3], 255);
        else
            canvas.Set(x, row, 0, 0, 0, 255);
    }
};

inline Palette ReadPalette(const Bytes& bytes, const Header& header)
{
    Palette palette;
    const std::size_t entryBytes = header.size == 12 ? 3 : 4;
    const std::size_t start = 14 + header.size;
    std::uint32_t entries = 1u << header.bits;
    if (header.coloursUsed > 0 && header.coloursUsed < entries)
        entries = header.coloursUsed;
    for (std::uint32_t i = 0; i < entries && start + (i + 1) * entryBytes <= header.offset; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            palette.bgr.push_back(bytes[start + i * entryBytes + c]);
    return palette;
}

inline bool DrawIndexed(const Bytes& bytes, const Header& header, Canvas& canvas)
{
    const Palette palette = ReadPalette(bytes, header);
    const std::size_t rowBytes = (static_cast<std::size_t>(canvas.width) * header.bits + 31) / 32 * 4;
    if (header.offset + rowBytes * canvas.height > bytes.size())
        return false;
    for (int row = 0; row < canvas.height; ++row) {
        for (int x = 0; x < canvas.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * header.bits;
            const std::uint8_t byte = bytes[header.offset + row * rowBytes + bit / 8];
            const int index = byte >> (8 - header.bits - bit % 8) & ((1 << header.bits) - 1);
            palette.Set(canvas, x, row, static_cast<std::uint32_t>(index));
        }
    }
    return true;
}

inline bool DrawDirect(const Bytes& bytes, const Header& header, Canvas& canvas)
{
    const int pixelBytes = header.bits / 8;
    const std::size_t rowBytes = (static_cast<std::size_t>(canvas.width) * header.bits + 31) / 32 * 4;
    if (header.offset + rowBytes * canvas.height > bytes.size())
        return false;
    std::uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
    if (header.masksGiven)
        std::copy(header.masks, header.masks + 4, masks);
    else if (header.bits == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000;
    bool anyAlpha = false;
    for (int row = 0; row < canvas.height; ++row) {
        for (int x = 0; x < canvas.width; ++x) {
            const std::size_t at = header.offset + row * rowBytes + static_cast<std::size_t>(x) * pixelBytes;
            const std::uint32_t pixel = Read(bytes, at, pixelBytes);
            if (header.bits == 24) {
                canvas.Set(x, row, pixel >> 16 & 255, pixel >> 8 & 255, pixel & 255, 255);
                continue;
            }
            const int r = Channel(pixel, masks[0]), g = Channel(pixel, masks[1]), b = Channel(pixel, masks[2]);
            const int a = masks[3] != 0 ? Channel(pixel, masks[3]) : 255;
            if (r < 0 || g < 0 || b < 0 || a < 0)
                return false;
            anyAlpha = anyAlpha || a != 0;
            canvas.Set(x, row, r, g, b, a);
        }
    }
    // Without masks, a fourth byte of 0 everywhere is no alpha.
    if (!header.masksGiven && !anyAlpha)
        for (std::size_t i = 3; i < canvas.rgba.size(); i += 4)
            canvas.rgba[i] = 255;
    return true;
}

// Pixel i of a run of 4-bit (two a byte, high half first) or 8-bit indices.
inline std::uint32_t RunIndex(std::uint8_t byte, std::size_t i, bool fourBits)
{
    if (!fourBits)
        return byte;
    return i % 2 == 0 ? byte >> 4 : byte & 15;
}

inline bool DrawRunLength(const Bytes& bytes, const Header& header, Canvas& canvas)
{
    const bool fourBits = header.compression == 2;
    if (header.height < 0 || header.bits != (fourBits ? 4 : 8))
        return false;
    const Palette palette = ReadPalette(bytes, header);
    int x = 0, row = 0;
    std::size_t at = header.offset;
    while (row < canvas.height && at + 1 < bytes.size()) {
        const std::uint8_t first = bytes[at], second = bytes[at + 1];
        at += 2;
        if (first > 0) {
            for (std::size_t i = 0; i < first; ++i, ++x)
                palette.Set(canvas, x, row, RunIndex(second, i, fourBits));
        } else if (second == 0) {
            x = 0;
            ++row;
        } else if (second == 1) {
            break;
        } else if (second == 2) {
            if (at + 1 >= bytes.size())
                break;
            x += bytes[at];
            row += bytes[at + 1];
            at += 2;
        } else {
            const std::size_t runBytes = fourBits ? (second + 1u) / 2 : second;
            for (std::size_t i = 0; i < second && at + (fourBits ? i / 2 : i) < bytes.size(); ++i, ++x)
                palette.Set(canvas, x, row, RunIndex(bytes[at + (fourBits ? i / 2 : i)], i, fourBits));
            at += runBytes + runBytes % 2;
        }
    }
    return true;
}

}  // namespace bmpreference

inline ReferencePicture BmpByTheRules(const std::vector<std::uint8_t>& bytes)
{
    using namespace bmpreference;
    Header header;
    if (!ReadHeader(bytes, header) || header.width <= 0 || header.height == 0 || header.offset > bytes.size())
        return {};
    Canvas canvas(header);
    bool drawn = false;
    if (header.compression == 1 || header.compression == 2)
        drawn = DrawRunLength(bytes, header, canvas);
    else if (header.bits == 1 || header.bits == 4 || header.bits == 8)
        drawn = header.compression == 0 && DrawIndexed(bytes, header, canvas);
    else if (header.bits == 16 || header.bits == 24 || header.bits == 32)
        drawn = (header.compression == 0 || (header.compression == 3 && header.bits != 24)) &&
                DrawDirect(bytes, header, canvas);
    if (!drawn)
        return {};
    return {canvas.width, canvas.height, canvas.rgba};
}

}  // namespace testfiles
