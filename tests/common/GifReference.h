// A reference reader of animated GIFs for the tests, written straight from
// the GIF89a format's rules and apart from the effect's decoder: it decodes
// every frame's LZW data itself and composes the frames as browsers show
// them. For valid files only; it gives up (no frames) on anything else.
//
// The composition: the screen starts transparent; each frame draws its
// pixels but those of its transparent index (from its own graphic control
// block only) into its rectangle; before the next frame, disposal 2 clears
// the rectangle to transparent, disposal 3 (and 4, as browsers read it)
// restores what the rectangle held before the frame, and every other
// disposal keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gif_reference {

using Bytes = std::vector<std::uint8_t>;

struct Animation {
    int width = 0;
    int height = 0;
    std::vector<Bytes> frames;        // RGBA, top row first, transparent as 0, 0, 0, 0
    std::vector<int> delaysMs;
};

namespace detail {

struct Reader {
    const Bytes& bytes;
    std::size_t at = 0;
    bool failed = false;

    std::uint8_t Byte()
    {
        if (at >= bytes.size()) {
            failed = true;
            return 0;
        }
        return bytes[at++];
    }
    int Word()
    {
        const int low = Byte();
        return low | (Byte() << 8);
    }
    Bytes SubBlocks()
    {
        Bytes data;
        for (std::uint8_t length = Byte(); length != 0 && !failed; length = Byte())
            for (int i = 0; i < length; ++i)
                data.push_back(Byte());
        return data;
    }
    Bytes Table(std::uint8_t flags)
    {
        Bytes table;
        if (flags & 0x80)
            for (int i = 0; i < 3 * (2 << (flags & 7)); ++i)
                table.push_back(Byte());
        return table;
    }
};

// The palette indices that LZW data decodes to, at most count of them.
inline Bytes DecodeLzw(int minimumCodeSize, const Bytes& data, std::size_t count)
{
    const int clear = 1 << minimumCodeSize;
    std::vector<Bytes> table;
    auto reset = [&] {
        table.assign(static_cast<std::size_t>(clear) + 2, Bytes());
        for (int i = 0; i < clear; ++i)
            table[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i)};
    };
    reset();
    int width = minimumCodeSize + 1;
    std::size_t bitPosition = 0;
    int previous = -1;
    Bytes indices;
    while (indices.size() < count && bitPosition + static_cast<std::size_t>(width) <= data.size() * 8) {
        int code = 0;
        for (int bit = 0; bit < width; ++bit, ++bitPosition)
            code |= ((data[bitPosition / 8] >> (bitPosition % 8)) & 1) << bit;
        if (code == clear) {
            reset();
            width = minimumCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code == clear + 1)
            break;
        Bytes entry;
        if (code < static_cast<int>(table.size()) && !table[static_cast<std::size_t>(code)].empty())
            entry = table[static_cast<std::size_t>(code)];
        else if (code == static_cast<int>(table.size()) && previous >= 0)
            entry = table[static_cast<std::size_t>(previous)], entry.push_back(entry.front());
        else
            return indices;  // not valid data
        if (previous >= 0 && table.size() < 4096) {
            Bytes added = table[static_cast<std::size_t>(previous)];
            added.push_back(entry.front());
            table.push_back(added);
        }
        if (static_cast<int>(table.size()) == (1 << width) && width < 12)
            ++width;
        indices.insert(indices.end(), entry.begin(), entry.end());
        previous = code;
    }
    indices.resize(std::min(indices.size(), count));
    return indices;
}

// The rows of a height-tall interlaced image in the order its data stores them.
inline std::vector<int> StoredRowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    const int starts[4] = {0, 4, 2, 1};
    const int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int row = interlaced ? starts[pass] : 0; row < height; row += interlaced ? steps[pass] : 1)
            rows.push_back(row);
    return rows;
}

struct Control {
    int disposal = 0;
    int transparent = -1;
    int delayMs = 0;
};

struct Rectangle {
    int left, top, width, height;
};

}  // namespace detail

inline Animation Decode(const Bytes& bytes)
{
    using namespace detail;
    Reader reader{bytes};
    Animation animation;
    if (bytes.size() < 13 || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F')
        return animation;
    reader.at = 6;
    animation.width = reader.Word();
    animation.height = reader.Word();
    const std::uint8_t screenFlags = reader.Byte();
    reader.Word();  // background colour, aspect ratio: browsers use neither
    const Bytes globalTable = reader.Table(screenFlags);
    const std::size_t screenBytes = static_cast<std::size_t>(animation.width) * animation.height * 4;

    Bytes canvas(screenBytes, 0);
    Control control;
    Control previousControl;
    Rectangle previousArea{0, 0, 0, 0};
    Bytes beforePrevious;  // the screen before the previous frame was drawn
    for (;;) {
        const std::uint8_t block = reader.Byte();
        if (reader.failed || block == 0x3B)
            break;
        if (block == 0x21) {
            const std::uint8_t label = reader.Byte();
            const Bytes data = reader.SubBlocks();
            if (label == 0xF9 && data.size() >= 4) {
                control.disposal = (data[0] >> 2) & 7;
                control.transparent = (data[0] & 1) ? data[3] : -1;
                control.delayMs = 10 * (data[1] | (data[2] << 8));
            }
            continue;
        }
        if (block != 0x2C)
            return {};
        const Rectangle area{reader.Word(), reader.Word(), reader.Word(), reader.Word()};
        const std::uint8_t flags = reader.Byte();
        const Bytes localTable = reader.Table(flags);
        const Bytes& table = (flags & 0x80) ? localTable : globalTable;
        const int minimumCodeSize = reader.Byte();
        const Bytes data = reader.SubBlocks();
        if (reader.failed || area.left + area.width > animation.width || area.top + area.height > animation.height)
            return {};

        // Dispose of the previous frame.
        for (int y = 0; y < previousArea.height && !animation.frames.empty(); ++y) {
            for (int x = 0; x < previousArea.width; ++x) {
                const std::size_t at =
                    (static_cast<std::size_t>(previousArea.top + y) * animation.width + previousArea.left + x) * 4;
                for (int c = 0; c < 4; ++c) {
                    if (previousControl.disposal == 2)
                        canvas[at + c] = 0;
                    else if (previousControl.disposal == 3 || previousControl.disposal == 4)
                        canvas[at + c] = beforePrevious[at + c];
                }
            }
        }
        beforePrevious = canvas;

        const Bytes indices =
            DecodeLzw(minimumCodeSize, data, static_cast<std::size_t>(area.width) * area.height);
        const std::vector<int> rows = StoredRowOrder(area.height, (flags & 0x40) != 0);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const int index = indices[i];
            const std::size_t entry = static_cast<std::size_t>(index) * 3;
            if (index == control.transparent || entry + 2 >= table.size())
                continue;
            const int x = area.left + static_cast<int>(i % static_cast<std::size_t>(area.width));
            const int y = area.top + rows[i / static_cast<std::size_t>(area.width)];
            const std::size_t at = (static_cast<std::size_t>(y) * animation.width + x) * 4;
            canvas[at] = table[entry];
            canvas[at + 1] = table[entry + 1];
            canvas[at + 2] = table[entry + 2];
            canvas[at + 3] = 255;
        }
        animation.frames.push_back(canvas);
        animation.delaysMs.push_back(control.delayMs);
        previousControl = control;
        previousArea = area;
        control = Control{};
    }
    return animation;
}

// The frames one after another, bottom row first, as the effect holds them.
inline Bytes BottomRowFirst(const Animation& animation)
{
    Bytes all;
    const std::size_t rowBytes = static_cast<std::size_t>(animation.width) * 4;
    for (const Bytes& frame : animation.frames)
        for (int row = animation.height - 1; row >= 0; --row)
            all.insert(all.end(), frame.begin() + static_cast<std::ptrdiff_t>(row * rowBytes),
                       frame.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowBytes));
    return all;
}

}  // namespace gif_reference
