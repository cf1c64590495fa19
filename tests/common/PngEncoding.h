// PNG files for tests, put together chunk by chunk: the image data either
// in stored deflate blocks or as runs of repeated bytes (a few bytes for a
// picture of any size), cut into image data chunks in the ways encoders and
// editors cut them. Header only; needs nothing but the standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/PalettedPicture.h"

namespace testfiles {

using Bytes = std::vector<std::uint8_t>;

namespace pngencoding {

inline void PutBigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutChunk(Bytes& png, const char* type, const std::uint8_t* data, std::size_t size)
{
    PutBigEndian(png, static_cast<std::uint32_t>(size));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data, data + size);
    PutBigEndian(png, Crc32(png.data() + start, png.size() - start));
}

inline void PutChunk(Bytes& png, const char* type, const Bytes& data)
{
    PutChunk(png, type, data.data(), data.size());
}

class Adler32 {
public:
    void Add(std::uint8_t byte, std::size_t times = 1)
    {
        for (std::size_t i = 0; i < times; ++i) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
    }
    std::uint32_t Value() const { return (b << 16) | a; }

private:
    std::uint32_t a = 1;
    std::uint32_t b = 0;
};

// Bits of a deflate stream, least significant first; Huffman codes go in
// most significant bit first.
class DeflateBits {
public:
    void Put(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            PutBit((value >> i) & 1u);
    }
    void PutCode(std::uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            PutBit((code >> i) & 1u);
    }
    Bytes Finish()
    {
        if (used > 0)
            bytes.push_back(current);
        return bytes;
    }

private:
    void PutBit(std::uint32_t bit)
    {
        current = static_cast<std::uint8_t>(current | (bit << used));
        if (++used == 8) {
            bytes.push_back(current);
            current = 0;
            used = 0;
        }
    }
    Bytes bytes;
    std::uint8_t current = 0;
    int used = 0;
};

// A literal in the fixed Huffman code of deflate.
inline void PutFixedLiteral(DeflateBits& bits, unsigned symbol)
{
    if (symbol < 144)
        bits.PutCode(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.PutCode(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        bits.PutCode(symbol - 256, 7);
    else
        bits.PutCode(0xC0 + symbol - 280, 8);
}

// A match of length 3..258 at a distance of 1..4 bytes, fixed codes.
inline void PutFixedMatch(DeflateBits& bits, int length, int distance)
{
    static const int base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int code = 28;
    while (base[code] > length)
        --code;
    PutFixedLiteral(bits, static_cast<unsigned>(257 + code));
    bits.Put(static_cast<std::uint32_t>(length - base[code]), extra[code]);
    bits.PutCode(static_cast<std::uint32_t>(distance - 1), 5);  // distance codes 0..3 carry no extra bits
}

}  // namespace pngencoding

// A zlib stream of stored blocks.
inline Bytes StoredZlib(const Bytes& raw)
{
    Bytes out = {0x78, 0x01};
    std::size_t start = 0;
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - start);
        out.push_back(start + length == raw.size() ? 1 : 0);
        out.insert(out.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                               static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(start),
                   raw.begin() + static_cast<std::ptrdiff_t>(start + length));
        start += length;
    } while (start < raw.size());
    pngencoding::Adler32 adler;
    for (std::uint8_t byte : raw)
        adler.Add(byte);
    pngencoding::PutBigEndian(out, adler.Value());
    return out;
}

// The zlib stream of `rows` rows, each a filter byte of 0 and `pixel`
// repeated `width` times (pixel holds 1 to 4 bytes): each row in a few
// matches of the fixed Huffman code.
inline Bytes RepeatedRowsZlib(const Bytes& pixel, std::size_t width, std::size_t rows)
{
    pngencoding::DeflateBits bits;
    bits.Put(1, 1);  // the last block
    bits.Put(1, 2);  // fixed codes
    pngencoding::Adler32 adler;
    const int distance = static_cast<int>(pixel.size());
    for (std::size_t row = 0; row < rows; ++row) {
        pngencoding::PutFixedLiteral(bits, 0);
        for (std::uint8_t byte : pixel)
            pngencoding::PutFixedLiteral(bits, byte);
        const std::size_t total = (width - 1) * pixel.size();
        std::size_t done = 0;
        while (done < total) {
            const std::size_t left = total - done;
            if (left < 3) {
                pngencoding::PutFixedLiteral(bits, pixel[done % pixel.size()]);
                done += 1;
                continue;
            }
            // Never leave 1 or 2 bytes, shorter than any match.
            std::size_t length = std::min<std::size_t>(left, 258);
            if (left - length == 1 || left - length == 2)
                length -= 3;
            pngencoding::PutFixedMatch(bits, static_cast<int>(length), distance);
            done += length;
        }
        adler.Add(0);
        for (std::size_t i = 0; i < width; ++i)
            for (std::uint8_t byte : pixel)
                adler.Add(byte);
    }
    pngencoding::PutFixedLiteral(bits, 256);
    Bytes out = {0x78, 0x01};
    const Bytes deflate = bits.Finish();
    out.insert(out.end(), deflate.begin(), deflate.end());
    pngencoding::PutBigEndian(out, adler.Value());
    return out;
}

struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 8;
    int colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;
    Bytes palette;       // RGB triples; a PLTE chunk when not empty
    Bytes transparency;  // a tRNS chunk when not empty
    Bytes zlib;          // the image data
};

// How the image data is cut into IDAT chunks: chunks of chunkBytes (0: one
// chunk), with empty chunks before the first, and between every two.
struct IdatLayout {
    std::size_t chunkBytes = 0;
    bool emptyFirst = false;
    bool emptyBetween = false;
};

inline Bytes EncodePng(const PngImage& image, const IdatLayout& layout = {})
{
    using pngencoding::PutChunk;
    Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes header;
    pngencoding::PutBigEndian(header, image.width);
    pngencoding::PutBigEndian(header, image.height);
    header.insert(header.end(), {static_cast<std::uint8_t>(image.depth), static_cast<std::uint8_t>(image.colourType),
                                 0, 0, static_cast<std::uint8_t>(image.interlaced ? 1 : 0)});
    PutChunk(png, "IHDR", header);
    if (!image.palette.empty())
        PutChunk(png, "PLTE", image.palette);
    if (!image.transparency.empty())
        PutChunk(png, "tRNS", image.transparency);
    if (layout.emptyFirst)
        PutChunk(png, "IDAT", {});
    const std::size_t step = layout.chunkBytes == 0 ? std::max<std::size_t>(image.zlib.size(), 1) : layout.chunkBytes;
    for (std::size_t start = 0; start < image.zlib.size(); start += step) {
        if (start > 0 && layout.emptyBetween)
            PutChunk(png, "IDAT", {});
        PutChunk(png, "IDAT", image.zlib.data() + start, std::min(step, image.zlib.size() - start));
    }
    PutChunk(png, "IEND", {});
    return png;
}

// The picture as a paletted PNG of 1, 2, 4 or 8 bits an index, with the
// palette it holds (which may end before the largest index), rows unfiltered.
inline Bytes PalettedPng(const PalettedPicture& picture, int depth)
{
    PngImage image;
    image.width = static_cast<std::uint32_t>(picture.width);
    image.height = static_cast<std::uint32_t>(picture.height);
    image.depth = depth;
    image.colourType = 3;
    for (const GifColour& c : picture.palette)
        image.palette.insert(image.palette.end(), {c.r, c.g, c.b});
    Bytes raw;
    const auto rowBytes = static_cast<std::size_t>((picture.width * depth + 7) / 8);
    for (int y = 0; y < picture.height; ++y) {
        Bytes row(rowBytes + 1, 0);  // filter 0 first
        for (int x = 0; x < picture.width; ++x) {
            const int bit = x * depth;
            row[static_cast<std::size_t>(1 + bit / 8)] |=
                static_cast<std::uint8_t>(picture.IndexAt(x, y) << (8 - depth - bit % 8));
        }
        raw.insert(raw.end(), row.begin(), row.end());
    }
    image.zlib = StoredZlib(raw);
    return EncodePng(image);
}

}  // namespace testfiles
