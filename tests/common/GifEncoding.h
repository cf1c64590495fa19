// A tiny GIF encoder for test files: well-formed GIF89a animations whose
// pixel codes are written uncompressed. Shared by the tests and the fuzz
// target's seed maker, so it needs nothing but the standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testfiles {

using Bytes = std::vector<std::uint8_t>;

struct GifColour {
    std::uint8_t r, g, b;
};

struct GifFrame {
    std::vector<std::uint8_t> indices;  // palette index per pixel of the area, top row first
    int left = 0;
    int top = 0;
    int width = 0;  // 0: the whole logical screen
    int height = 0;
    bool graphicControl = true;  // without it the frame carries no delay
    int delayCentiseconds = 0;
    int disposal = 0;
};

namespace gifencoding {

constexpr int kCodeBits = 9;          // LZW minimum code size 8, plus one
constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
constexpr int kPixelsPerClear = 100;  // well before the code width would grow

inline void PutWord(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

class BitWriter {
public:
    void Put(unsigned code)
    {
        accumulator |= code << used;
        used += kCodeBits;
        while (used >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(accumulator & 0xFF));
            accumulator >>= 8;
            used -= 8;
        }
    }
    Bytes Finish()
    {
        if (used > 0)
            bytes.push_back(static_cast<std::uint8_t>(accumulator & 0xFF));
        return bytes;
    }

private:
    Bytes bytes;
    unsigned accumulator = 0;
    int used = 0;
};

inline Bytes PixelCodes(const std::vector<std::uint8_t>& indices)
{
    BitWriter writer;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % kPixelsPerClear == 0)
            writer.Put(kClearCode);
        writer.Put(indices[i]);
    }
    if (indices.empty())
        writer.Put(kClearCode);
    writer.Put(kEndCode);
    return writer.Finish();
}

inline void PutSubBlocks(Bytes& out, const Bytes& data)
{
    for (std::size_t start = 0; start < data.size(); start += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - start);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                   data.begin() + static_cast<std::ptrdiff_t>(start + length));
    }
    out.push_back(0);
}

}  // namespace gifencoding

// A well-formed GIF89a: the palette as global colour table (padded to a
// power of two), each frame as an optional graphic control block and an
// image block, then the trailer. The pixel codes are written uncompressed
// (a clear code every 100 pixels keeps the code width at 9 bits).
inline Bytes EncodeGif(int width, int height, const std::vector<GifColour>& palette,
                       const std::vector<GifFrame>& frames)
{
    using gifencoding::PutWord;
    int sizeBits = 0;  // the table holds 2 << sizeBits entries
    while ((2u << sizeBits) < palette.size())
        ++sizeBits;

    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, width);
    PutWord(out, height);
    out.insert(out.end(), {static_cast<std::uint8_t>(0x80 | sizeBits), 0, 0});
    for (unsigned i = 0; i < (2u << sizeBits); ++i) {
        const GifColour c = i < palette.size() ? palette[i] : GifColour{0, 0, 0};
        out.insert(out.end(), {c.r, c.g, c.b});
    }

    for (const GifFrame& frame : frames) {
        if (frame.graphicControl) {
            out.insert(out.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(frame.disposal << 2)});
            PutWord(out, frame.delayCentiseconds);
            out.insert(out.end(), {0, 0});
        }
        out.push_back(0x2C);
        PutWord(out, frame.left);
        PutWord(out, frame.top);
        PutWord(out, frame.width == 0 ? width : frame.width);
        PutWord(out, frame.height == 0 ? height : frame.height);
        out.push_back(0);  // no local table, not interlaced
        out.push_back(8);  // LZW minimum code size
        gifencoding::PutSubBlocks(out, gifencoding::PixelCodes(frame.indices));
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace testfiles
