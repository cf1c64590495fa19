#include "effect/decoding/DecoderRewrites.h"

#include <algorithm>
#include <cstddef>

#include "effect/decoding/BmpForms.h"
#include "effect/decoding/ByteCursor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t BigEndianLongAt(const Bytes& bytes, std::size_t position)
{
    ByteCursor cursor(bytes, position);
    return cursor.BigEndianLong();
}

void AppendBigEndianLong(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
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

// A palette of no entries is left as it is: no valid file has one, and the
// decoder refuses it.
bool PaletteToFill(const PngLayout& layout, const PngChunk& chunk)
{
    return layout.colourType == kPalettedColour && chunk.length > 0 && chunk.length < kFullPaletteBytes &&
           chunk.length % 3 == 0;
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
    RewriteBmpForDecoder(bytes);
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
