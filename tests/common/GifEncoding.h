// A tiny GIF encoder for test files: well-formed GIF89a animations whose
// pixel codes are written uncompressed. Shared by the tests and the fuzz
// target's seed maker, so it needs nothing but the standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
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
    // The graphic control block: without it the frame carries no delay, no
    // transparency and no disposal.
    bool graphicControl = true;
    int delayCentiseconds = 0;
    int disposal = 0;
    int transparentIndex = -1;            // -1: no transparent entry
    std::vector<GifColour> localPalette;  // empty: the global table serves
    bool interlaced = false;              // rows stored in the four interlaced passes
    std::string comment;                  // a comment block before the frame's own blocks, when not empty
    bool loopBlock = false;               // the "NETSCAPE2.0" looping block before the frame's own blocks
};

// A frame of one palette entry over the rectangle, kept, without a delay.
inline GifFrame OneColourFrame(int left, int top, int width, int height, std::uint8_t index)
{
    GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.indices.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), index);
    return frame;
}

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

// The table's size bits: it holds 2 << bits entries, at least the palette's.
inline std::uint8_t TableSizeBits(std::size_t entries)
{
    std::uint8_t bits = 0;
    while ((2u << bits) < entries)
        ++bits;
    return bits;
}

inline void PutTable(Bytes& out, const std::vector<GifColour>& palette)
{
    for (unsigned i = 0; i < (2u << TableSizeBits(palette.size())); ++i) {
        const GifColour c = i < palette.size() ? palette[i] : GifColour{0, 0, 0};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
}

// The rows of a width-wide area in the order an interlaced image stores them:
// every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
inline std::vector<std::uint8_t> InterlacedRows(const std::vector<std::uint8_t>& indices, int width)
{
    const int height = width > 0 ? static_cast<int>(indices.size()) / width : 0;
    std::vector<std::uint8_t> stored;
    const int starts[4] = {0, 4, 2, 1};
    const int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = starts[pass]; row < height; row += steps[pass])
            stored.insert(stored.end(), indices.begin() + row * width, indices.begin() + (row + 1) * width);
    return stored;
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

inline void PutFrameExtensions(Bytes& out, const GifFrame& frame)
{
    if (!frame.comment.empty()) {
        out.insert(out.end(), {0x21, 0xFE});
        PutSubBlocks(out, Bytes(frame.comment.begin(), frame.comment.end()));
    }
    if (frame.loopBlock) {
        const char application[] = "NETSCAPE2.0";
        out.insert(out.end(), {0x21, 0xFF, 11});
        out.insert(out.end(), application, application + 11);
        out.insert(out.end(), {3, 1, 0, 0, 0});  // loop for ever
    }
    if (frame.graphicControl) {
        const bool transparent = frame.transparentIndex >= 0;
        out.insert(out.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(frame.disposal << 2 | (transparent ? 1 : 0))});
        PutWord(out, frame.delayCentiseconds);
        out.insert(out.end(), {static_cast<std::uint8_t>(transparent ? frame.transparentIndex : 0), 0});
    }
}

}  // namespace gifencoding

// A well-formed GIF89a: the palette as global colour table (padded to a
// power of two), each frame as its optional comment, looping and graphic
// control blocks, an image block with its optional local table, then the
// trailer. The pixel codes are written uncompressed (a clear code every 100
// pixels keeps the code width at 9 bits).
inline Bytes EncodeGif(int width, int height, const std::vector<GifColour>& palette,
                       const std::vector<GifFrame>& frames)
{
    using gifencoding::PutWord;
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, width);
    PutWord(out, height);
    out.insert(out.end(), {static_cast<std::uint8_t>(0x80 | gifencoding::TableSizeBits(palette.size())), 0, 0});
    gifencoding::PutTable(out, palette);

    for (const GifFrame& frame : frames) {
        gifencoding::PutFrameExtensions(out, frame);
        out.push_back(0x2C);
        PutWord(out, frame.left);
        PutWord(out, frame.top);
        const int frameWidth = frame.width == 0 ? width : frame.width;
        PutWord(out, frameWidth);
        PutWord(out, frame.height == 0 ? height : frame.height);
        const bool local = !frame.localPalette.empty();
        out.push_back(static_cast<std::uint8_t>((local ? 0x80 | gifencoding::TableSizeBits(frame.localPalette.size()) : 0) |
                                                (frame.interlaced ? 0x40 : 0)));
        if (local)
            gifencoding::PutTable(out, frame.localPalette);
        out.push_back(8);  // LZW minimum code size
        const std::vector<std::uint8_t> stored =
            frame.interlaced ? gifencoding::InterlacedRows(frame.indices, frameWidth) : frame.indices;
        gifencoding::PutSubBlocks(out, gifencoding::PixelCodes(stored));
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace testfiles
