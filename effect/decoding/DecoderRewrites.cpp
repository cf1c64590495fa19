#include "effect/decoding/DecoderRewrites.h"

#include <algorithm>
#include <cstddef>

#include "effect/decoding/ByteCursor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t BigEndianLongAt(const Bytes& bytes, std::size_t position)
{
    ByteCursor cursor(bytes, position);
    return cursor.BigEndianLong();
}

std::uint32_t LittleEndianLongAt(const Bytes& bytes, std::size_t position)
{
    ByteCursor cursor(bytes, position);
    return cursor.LittleEndianLong();
}

int LittleEndianWordAt(const Bytes& bytes, std::size_t position)
{
    ByteCursor cursor(bytes, position);
    return cursor.LittleEndianWord();
}

void AppendBigEndianLong(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendLittleEndian(Bytes& out, std::uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void WriteLittleEndianLongAt(Bytes& bytes, std::size_t position, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// ---------------------------------------------------------------- PNG

constexpr std::uint32_t kHeaderChunk = 0x49484452;     // "IHDR"
constexpr std::uint32_t kPaletteChunk = 0x504C5445;    // "PLTE"
constexpr std::uint32_t kImageDataChunk = 0x49444154;  // "IDAT"
constexpr std::uint32_t kEndChunk = 0x49454E44;        // "IEND"
constexpr std::uint8_t kPalettedColour = 3;
constexpr std::uint32_t kFullPaletteBytes = 256 * 3;
constexpr std::size_t kSignatureBytes = 8;
// Length, type and checksum around a chunk's data.
constexpr std::size_t kChunkFrameBytes = 12;

bool HasPngSignature(const Bytes& bytes)
{
    static const std::uint8_t signature[kSignatureBytes] = {137, 80, 78, 71, 13, 10, 26, 10};
    return bytes.size() >= kSignatureBytes && std::equal(signature, signature + kSignatureBytes, bytes.begin());
}

// Length and type in front of a chunk's data.
constexpr std::size_t kChunkHeaderBytes = 8;

struct PngChunk {
    std::size_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t type = 0;
    std::size_t fileBytes = 0;
    // Past its checksum, or the end of the file where that is cut off: the
    // decoder reads a missing checksum as 0.
    std::size_t End() const { return std::min(start + kChunkFrameBytes + length, fileBytes); }
};

void ReadPngHeader(const Bytes& bytes, const PngChunk& chunk, PngLayout& layout)
{
    if (chunk.length != 13 || layout.width != 0)
        return;
    ByteCursor cursor(bytes, chunk.start + 8);
    layout.width = cursor.BigEndianLong();
    layout.height = cursor.BigEndianLong();
    layout.bitDepth = cursor.Byte();
    layout.colourType = cursor.Byte();
    cursor.Skip(2);  // compression, filter
    layout.interlaced = cursor.Byte() == 1;
}

bool PaletteToFill(const PngLayout& layout, const PngChunk& chunk)
{
    return layout.colourType == kPalettedColour && chunk.length < kFullPaletteBytes && chunk.length % 3 == 0;
}

// The chunks the decoder reads, up to the end chunk or the first whose data
// runs past the bytes; each is passed to visit(chunk) until it answers false.
template <typename Visit>
std::size_t WalkPngChunks(const Bytes& bytes, Visit visit)
{
    std::size_t position = kSignatureBytes;
    while (position + kChunkHeaderBytes <= bytes.size()) {
        PngChunk chunk{position, BigEndianLongAt(bytes, position), BigEndianLongAt(bytes, position + 4), bytes.size()};
        if (chunk.length > bytes.size() - position - kChunkHeaderBytes || !visit(chunk))
            break;
        position = chunk.End();
        if (chunk.type == kEndChunk)
            break;
    }
    return position;
}

PngLayout SurveyPng(const Bytes& bytes, bool& needsRewrite)
{
    PngLayout layout;
    layout.isPng = true;
    needsRewrite = false;
    WalkPngChunks(bytes, [&](const PngChunk& chunk) {
        if (chunk.type == kHeaderChunk)
            ReadPngHeader(bytes, chunk, layout);
        else if (chunk.type == kImageDataChunk)
            layout.imageDataBytes += chunk.length;
        needsRewrite = needsRewrite || (chunk.type == kImageDataChunk && chunk.length == 0) ||
                       (chunk.type == kPaletteChunk && PaletteToFill(layout, chunk));
        return true;
    });
    return layout;
}

void AppendFilledPalette(const Bytes& bytes, const PngChunk& chunk, Bytes& out)
{
    AppendBigEndianLong(out, kFullPaletteBytes);
    AppendBigEndianLong(out, kPaletteChunk);
    const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(chunk.start + 8);
    out.insert(out.end(), data, data + chunk.length);
    out.insert(out.end(), kFullPaletteBytes - chunk.length, 0);
    AppendBigEndianLong(out, 0);  // the decoder checks no sums
}

void RewritePng(Bytes& bytes, const PngLayout& layout)
{
    Bytes out(bytes.begin(), bytes.begin() + kSignatureBytes);
    out.reserve(bytes.size() + kFullPaletteBytes);
    const std::size_t end = WalkPngChunks(bytes, [&](const PngChunk& chunk) {
        if (chunk.type == kPaletteChunk && PaletteToFill(layout, chunk))
            AppendFilledPalette(bytes, chunk, out);
        else if (!(chunk.type == kImageDataChunk && chunk.length == 0))
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(chunk.start),
                       bytes.begin() + static_cast<std::ptrdiff_t>(chunk.End()));
        return true;
    });
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end());
    bytes.swap(out);
}

int PngChannels(std::uint8_t colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// A filter byte and the packed pixels of every row of a width x height
// picture; nothing when it has no pixels.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel)
{
    if (width == 0 || height == 0)
        return 0;
    return height * (1 + (width * bitsPerPixel + 7) / 8);
}

// ---------------------------------------------------------------- BMP

constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::uint32_t kOldestInfoBytes = 12;
constexpr std::uint32_t kCommonInfoBytes = 40;
constexpr std::size_t kOffsetField = 10;

bool IsWindowsInfoSize(std::uint32_t size)
{
    return size == 40 || size == 56 || size == 108 || size == 124;
}

std::uint32_t EntriesADepthIndexes(int bitsPerPixel)
{
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ? 1u << bitsPerPixel : 0u;
}

// The oldest form: 3-byte palette entries from right after its header up to
// the pixels, which start at the offset.
void RewriteOldestBmp(Bytes& bytes, std::uint32_t offset)
{
    const std::size_t paletteStart = kBmpFileHeaderBytes + kOldestInfoBytes;
    const int bitsPerPixel = LittleEndianWordAt(bytes, paletteStart - 2);
    const std::uint32_t indexable = EntriesADepthIndexes(bitsPerPixel);
    if (offset < paletteStart || offset > bytes.size() || (bitsPerPixel != 24 && indexable == 0))
        return;
    const std::uint32_t room = offset - static_cast<std::uint32_t>(paletteStart);
    const std::uint32_t entries = std::min(room / 3, indexable);
    if (indexable != 0 && entries == 0)
        return;  // a paletted picture without a palette; the decoder refuses it
    const std::uint32_t gap = room - entries * 3;
    const std::uint32_t newOffset = static_cast<std::uint32_t>(kBmpFileHeaderBytes) + kCommonInfoBytes +
                                    indexable * 4 + gap;

    Bytes out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kBmpFileHeaderBytes));
    WriteLittleEndianLongAt(out, kOffsetField, newOffset);
    AppendLittleEndian(out, kCommonInfoBytes, 4);
    AppendLittleEndian(out, static_cast<std::uint32_t>(LittleEndianWordAt(bytes, 18)), 4);  // width
    AppendLittleEndian(out, static_cast<std::uint32_t>(LittleEndianWordAt(bytes, 20)), 4);  // height
    AppendLittleEndian(out, static_cast<std::uint32_t>(LittleEndianWordAt(bytes, 22)), 2);  // planes
    AppendLittleEndian(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
    out.insert(out.end(), 4 * 4, 0);  // no compression, image size, resolution
    AppendLittleEndian(out, entries, 4);
    AppendLittleEndian(out, 0, 4);  // important colours
    for (std::uint32_t i = 0; i < indexable; ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            out.push_back(i < entries ? bytes[paletteStart + i * 3 + c] : 0);
        out.push_back(0);
    }
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset - gap), bytes.end());
    bytes.swap(out);
}

// The common forms: 4-byte entries after the header, as many as fit before
// the pixels; missing ones are filled in before the pixels.
void FillWindowsBmpPalette(Bytes& bytes, std::uint32_t offset, std::uint32_t infoBytes)
{
    const std::size_t paletteStart = kBmpFileHeaderBytes + infoBytes;
    const std::uint32_t indexable = EntriesADepthIndexes(LittleEndianWordAt(bytes, kBmpFileHeaderBytes + 14));
    if (indexable == 0 || offset < paletteStart || offset > bytes.size())
        return;
    const std::uint32_t entries = (offset - static_cast<std::uint32_t>(paletteStart)) / 4;
    if (entries == 0 || entries >= indexable)
        return;
    const std::uint32_t missingBytes = (indexable - entries) * 4;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(paletteStart + entries * 4), missingBytes, 0);
    WriteLittleEndianLongAt(bytes, kOffsetField, offset + missingBytes);
}

void RewriteBmp(Bytes& bytes)
{
    if (bytes.size() < kBmpFileHeaderBytes + kOldestInfoBytes)
        return;
    const std::uint32_t offset = LittleEndianLongAt(bytes, kOffsetField);
    const std::uint32_t infoBytes = LittleEndianLongAt(bytes, kBmpFileHeaderBytes);
    if (infoBytes == kOldestInfoBytes)
        RewriteOldestBmp(bytes, offset);
    else if (IsWindowsInfoSize(infoBytes) && bytes.size() >= kBmpFileHeaderBytes + infoBytes)
        FillWindowsBmpPalette(bytes, offset, infoBytes);
}

}  // namespace

PngLayout RewriteStillPictureForDecoder(std::vector<std::uint8_t>& bytes)
{
    if (HasPngSignature(bytes)) {
        bool needsRewrite = false;
        const PngLayout layout = SurveyPng(bytes, needsRewrite);
        if (needsRewrite)
            RewritePng(bytes, layout);
        return layout;
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        RewriteBmp(bytes);
    return {};
}

std::uint64_t PngInflatedBytes(const PngLayout& layout)
{
    const std::uint64_t bitsPerPixel = std::uint64_t{layout.bitDepth} * PngChannels(layout.colourType);
    if (!layout.isPng || bitsPerPixel == 0)
        return 0;
    if (!layout.interlaced)
        return RowBytes(layout.width, layout.height, bitsPerPixel);
    // The seven passes of Adam7: where each starts and how far it steps.
    static const int kStartX[7] = {0, 4, 0, 2, 0, 1, 0};
    static const int kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const std::uint64_t columns = (std::uint64_t{layout.width} + kStepX[pass] - 1 - kStartX[pass]) / kStepX[pass];
        const std::uint64_t rows = (std::uint64_t{layout.height} + kStepY[pass] - 1 - kStartY[pass]) / kStepY[pass];
        total += RowBytes(columns, rows, bitsPerPixel);
    }
    return total;
}
