// Animated GIFs of any size, LZW-compressed as real encoders write them, for
// timing the overlay decode on large animations. Header only, so the Linux
// benchmark and the Windows programs share it; no OpenGL, no decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gif_maker {

using Bytes = std::vector<std::uint8_t>;

// Codes of a variable width, least significant bit first, in sub-blocks of
// at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(Bytes& out) : out(out) {}

    void Write(int code, int width)
    {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            Put(static_cast<std::uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }

    void Finish()
    {
        if (count > 0)
            Put(static_cast<std::uint8_t>(bits & 0xFF));
        FlushBlock();
        out.push_back(0);
    }

private:
    void Put(std::uint8_t byte)
    {
        block.push_back(byte);
        if (block.size() == 255)
            FlushBlock();
    }

    void FlushBlock()
    {
        if (block.empty())
            return;
        out.push_back(static_cast<std::uint8_t>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
        block.clear();
    }

    Bytes& out;
    Bytes block;
    std::uint32_t bits = 0;
    int count = 0;
};

// The LZW image data of one frame: the minimum code size, then the codes.
// The string table restarts with a clear code when it is full; entries of an
// older table (of this frame or an earlier one) are told apart by their
// generation instead of being wiped, so the table is allocated once a thread.
inline void AppendLzw(const Bytes& indices, int minimumCodeSize, Bytes& out)
{
    out.push_back(static_cast<std::uint8_t>(minimumCodeSize));
    const int clear = 1 << minimumCodeSize;
    struct Entry {
        std::uint32_t generation = 0;
        std::uint16_t code = 0;
    };
    static thread_local std::vector<Entry> table(4096u * 256u);
    static thread_local std::uint32_t generation = 0;
    ++generation;
    int codeWidth = minimumCodeSize + 1;
    int lastCode = clear + 1;
    CodeWriter writer(out);
    writer.Write(clear, codeWidth);
    int current = -1;
    for (std::uint8_t index : indices) {
        if (current < 0) {
            current = index;
            continue;
        }
        Entry& entry = table[static_cast<std::size_t>(current) * 256u + index];
        if (entry.generation == generation) {
            current = entry.code;
            continue;
        }
        writer.Write(current, codeWidth);
        entry = {generation, static_cast<std::uint16_t>(++lastCode)};
        if (lastCode >= (1 << codeWidth))
            ++codeWidth;
        if (lastCode == 4095) {
            writer.Write(clear, codeWidth);
            ++generation;
            codeWidth = minimumCodeSize + 1;
            lastCode = clear + 1;
        }
        current = index;
    }
    if (current >= 0)
        writer.Write(current, codeWidth);
    writer.Write(clear + 1, codeWidth);
    writer.Finish();
}

inline void AppendWord(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// A GIF89a of frameCount full-screen frames over a four-colour palette: a
// checkerboard of 32-pixel squares whose columns shift by 8 pixels a frame,
// each frame shown for delayCentiseconds.
inline Bytes MovingCheckerboardGif(int width, int height, int frameCount, int delayCentiseconds = 4)
{
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    AppendWord(out, width);
    AppendWord(out, height);
    out.insert(out.end(), {0x81, 0, 0});  // global table of 4 colours
    out.insert(out.end(), {255, 40, 40, 40, 200, 40, 40, 40, 255, 255, 255, 255});
    Bytes indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int frame = 0; frame < frameCount; ++frame) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0x04});  // graphic control: keep the frame
        AppendWord(out, delayCentiseconds);
        out.insert(out.end(), {0, 0});
        out.push_back(0x2C);
        AppendWord(out, 0);
        AppendWord(out, 0);
        AppendWord(out, width);
        AppendWord(out, height);
        out.push_back(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(((x + frame * 8) / 32 + y / 32 + frame / 16) % 4);
        AppendLzw(indices, 2, out);
    }
    out.push_back(0x3B);
    return out;
}

// A screencast as recorders optimise it: the whole screen first (the moving
// checkerboard's first frame), then on every frame only a 160 x 120 area
// that changed, kept under the next frames, its unchanged pixels
// transparent. The screen must be larger than the area.
inline Bytes ChangedAreasGif(int width, int height, int frameCount, int delayCentiseconds = 4)
{
    constexpr int kAreaWidth = 160;
    constexpr int kAreaHeight = 120;
    constexpr std::uint8_t kTransparent = 7;
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    AppendWord(out, width);
    AppendWord(out, height);
    out.insert(out.end(), {0x82, 0, 0});  // global table of 8 colours
    for (int i = 0; i < 8; ++i)
        out.insert(out.end(), {static_cast<std::uint8_t>(i * 36), static_cast<std::uint8_t>(255 - i * 30),
                               static_cast<std::uint8_t>(i * 90 % 256)});
    Bytes indices;
    for (int frame = 0; frame < frameCount; ++frame) {
        const bool whole = frame == 0;
        const int areaWidth = whole ? width : kAreaWidth;
        const int areaHeight = whole ? height : kAreaHeight;
        const int left = whole ? 0 : frame * 13 % (width - kAreaWidth);
        const int top = whole ? 0 : frame * 7 % (height - kAreaHeight);
        out.insert(out.end(), {0x21, 0xF9, 4, 0x05});  // graphic control: keep the frame, transparency on
        AppendWord(out, delayCentiseconds);
        out.insert(out.end(), {kTransparent, 0});
        out.push_back(0x2C);
        AppendWord(out, left);
        AppendWord(out, top);
        AppendWord(out, areaWidth);
        AppendWord(out, areaHeight);
        out.push_back(0);
        indices.assign(static_cast<std::size_t>(areaWidth) * static_cast<std::size_t>(areaHeight), 0);
        for (int y = 0; y < areaHeight; ++y) {
            for (int x = 0; x < areaWidth; ++x) {
                const bool changed = whole || (x + y + frame) % 3 != 0;
                indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(areaWidth) + static_cast<std::size_t>(x)] =
                    changed ? static_cast<std::uint8_t>(((left + x + frame * 8) / 32 + (top + y) / 32) % 7)
                            : kTransparent;
            }
        }
        AppendLzw(indices, 3, out);
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace gif_maker
