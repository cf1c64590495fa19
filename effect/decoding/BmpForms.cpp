#include "effect/decoding/BmpForms.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "effect/decoding/ByteCursor.h"
#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayFileRules.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kOffsetField = 10;

// Info header forms, by their length.
constexpr std::uint32_t kOldestInfoBytes = 12;  // OS/2 1.x: 16-bit sides, 3-byte palette entries
constexpr std::uint32_t kShortOs2InfoBytes = 16;
constexpr std::uint32_t kCommonInfoBytes = 40;
constexpr std::uint32_t kRgbMasksInfoBytes = 52;
constexpr std::uint32_t kRgbaMasksInfoBytes = 56;
constexpr std::uint32_t kFullOs2InfoBytes = 64;
constexpr std::uint32_t kMaskedInfoBytes = 108;
constexpr std::uint32_t kLatestInfoBytes = 124;

// Fields of the 40-byte form and of every longer one.
constexpr std::size_t kWidthField = kFileHeaderBytes + 4;
constexpr std::size_t kHeightField = kFileHeaderBytes + 8;
constexpr std::size_t kPlanesField = kFileHeaderBytes + 12;
constexpr std::size_t kDepthField = kFileHeaderBytes + 14;
constexpr std::size_t kCompressionField = kFileHeaderBytes + 16;
constexpr std::size_t kEntriesUsedField = kFileHeaderBytes + 32;
// The oldest form's, 16 bits each.
constexpr std::size_t kOldestWidthField = kFileHeaderBytes + 4;
constexpr std::size_t kOldestHeightField = kFileHeaderBytes + 6;
constexpr std::size_t kOldestPlanesField = kFileHeaderBytes + 8;
constexpr std::size_t kOldestDepthField = kFileHeaderBytes + 10;

constexpr std::uint32_t kPlain = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;
constexpr std::uint32_t kColourMasks = 3;

constexpr std::uint32_t kCommonMasksBytes = 12;  // after a 40-byte header with colour masks
constexpr std::uint32_t kEntryBytes = 4;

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

void WriteLittleEndianAt(Bytes& bytes, std::size_t position, std::uint32_t value, std::size_t byteCount = 4)
{
    for (std::size_t i = 0; i < byteCount; ++i)
        bytes[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t EntriesADepthIndexes(int bitsPerPixel)
{
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ? 1u << bitsPerPixel : 0u;
}

// The fields of the 40-byte form, read from a header of that form or longer.
struct BmpInfo {
    std::uint32_t offset = 0;  // where the pixels start
    std::uint32_t infoBytes = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative for rows top first
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;

    std::size_t PaletteStart() const { return kFileHeaderBytes + infoBytes; }
};

BmpInfo ReadInfo(const Bytes& bytes)
{
    BmpInfo info;
    info.offset = LittleEndianLongAt(bytes, kOffsetField);
    info.infoBytes = LittleEndianLongAt(bytes, kFileHeaderBytes);
    info.width = static_cast<std::int32_t>(LittleEndianLongAt(bytes, kWidthField));
    info.height = static_cast<std::int32_t>(LittleEndianLongAt(bytes, kHeightField));
    info.bitsPerPixel = LittleEndianWordAt(bytes, kDepthField);
    // The short OS/2 form ends before the compression, which is then none.
    info.compression = info.infoBytes > kShortOs2InfoBytes ? LittleEndianLongAt(bytes, kCompressionField) : kPlain;
    return info;
}

bool IsRunLength(const BmpInfo& info)
{
    return (info.compression == kRunLength8 && info.bitsPerPixel == 8) ||
           (info.compression == kRunLength4 && info.bitsPerPixel == 4);
}

// ---------------------------------------------------------------- header forms

// The oldest form: 3-byte palette entries from right after its header, as
// many as its depth indexes and the room before the pixels holds; what lies
// between them and the pixels is dropped.
void RewriteOldestBmp(Bytes& bytes)
{
    const std::uint32_t offset = LittleEndianLongAt(bytes, kOffsetField);
    const std::size_t paletteStart = kFileHeaderBytes + kOldestInfoBytes;
    const int bitsPerPixel = LittleEndianWordAt(bytes, kOldestDepthField);
    const std::uint32_t indexable = EntriesADepthIndexes(bitsPerPixel);
    if (offset < paletteStart || offset > bytes.size() || (bitsPerPixel != 24 && indexable == 0))
        return;
    const std::uint32_t entries = std::min((offset - static_cast<std::uint32_t>(paletteStart)) / 3, indexable);
    if (indexable != 0 && entries == 0)
        return;  // a paletted picture without a palette; the decoder refuses it

    Bytes out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kFileHeaderBytes));
    out.resize(kFileHeaderBytes + kCommonInfoBytes, 0);
    WriteLittleEndianAt(out, kOffsetField, static_cast<std::uint32_t>(out.size()) + entries * kEntryBytes);
    WriteLittleEndianAt(out, kFileHeaderBytes, kCommonInfoBytes);
    const auto oldest = [&bytes](std::size_t field) {
        return static_cast<std::uint32_t>(LittleEndianWordAt(bytes, field));
    };
    WriteLittleEndianAt(out, kWidthField, oldest(kOldestWidthField));
    WriteLittleEndianAt(out, kHeightField, oldest(kOldestHeightField));
    WriteLittleEndianAt(out, kPlanesField, oldest(kOldestPlanesField), 2);
    WriteLittleEndianAt(out, kDepthField, static_cast<std::uint32_t>(bitsPerPixel), 2);
    WriteLittleEndianAt(out, kEntriesUsedField, entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const auto entry = bytes.begin() + static_cast<std::ptrdiff_t>(paletteStart + i * 3);
        out.insert(out.end(), entry, entry + 3);
        out.push_back(0);
    }
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
    bytes.swap(out);
}

bool IsFormToReplace(std::uint32_t infoBytes)
{
    return infoBytes == kShortOs2InfoBytes || infoBytes == kRgbMasksInfoBytes || infoBytes == kRgbaMasksInfoBytes ||
           infoBytes == kFullOs2InfoBytes;
}

// What the decoder can read once the header is in a form it knows: OS/2 2.x
// numbers its own codings from 3 on (Huffman, 24-bit runs), which it can't.
bool DecodableOnceReplaced(const BmpInfo& info)
{
    const bool os2 = info.infoBytes == kShortOs2InfoBytes || info.infoBytes == kFullOs2InfoBytes;
    if (info.compression == kColourMasks)
        return !os2 && (info.bitsPerPixel == 16 || info.bitsPerPixel == 32);
    return info.compression == kPlain || IsRunLength(info);
}

// The forms that begin as the 40-byte one does, followed by masks (52, 56)
// or by fields the decoder has no use for (OS/2 2.x, the short form ending
// early): the 108-byte form where the masks are used, with the alpha mask
// where the header has one, else the 40-byte form. Palette and pixels follow
// unchanged.
void ReplaceInfoHeader(Bytes& bytes)
{
    const BmpInfo info = ReadInfo(bytes);
    if (info.offset < info.PaletteStart() || info.offset > bytes.size() || !DecodableOnceReplaced(info))
        return;
    const std::uint32_t newInfoBytes = info.compression == kColourMasks ? kMaskedInfoBytes : kCommonInfoBytes;
    const std::size_t kept = std::min(info.infoBytes, newInfoBytes);
    const std::size_t header = kFileHeaderBytes + kept;
    Bytes out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header));
    out.resize(kFileHeaderBytes + newInfoBytes, 0);
    WriteLittleEndianAt(out, kOffsetField, info.offset - info.infoBytes + newInfoBytes);
    WriteLittleEndianAt(out, kFileHeaderBytes, newInfoBytes);
    WriteLittleEndianAt(out, kCompressionField, info.compression);
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(info.PaletteStart()), bytes.end());
    bytes.swap(out);
}

// ---------------------------------------------------------------- palette and gap

// Where the pixels of a picture without a palette start, as the decoder
// expects them: right after the headers (and the masks of the 40-byte form).
std::size_t UnpalettedPixelsStart(const BmpInfo& info)
{
    const bool masksAfterHeader = info.infoBytes == kCommonInfoBytes && info.compression == kColourMasks;
    return info.PaletteStart() + (masksAfterHeader ? kCommonMasksBytes : 0);
}

// 4-byte entries after the header, as many as fit before the pixels:
// missing ones are filled in, and room past the last entry the depth
// indexes is dropped; a picture without a palette loses the bytes between
// its headers and its pixels.
void FitPaletteToDepth(Bytes& bytes)
{
    const BmpInfo info = ReadInfo(bytes);
    if (info.offset < info.PaletteStart() || info.offset > bytes.size())
        return;
    const std::uint32_t indexable = EntriesADepthIndexes(info.bitsPerPixel);
    std::size_t pixelsStart = UnpalettedPixelsStart(info);
    if (indexable == 0 && info.bitsPerPixel != 16 && info.bitsPerPixel != 24 && info.bitsPerPixel != 32)
        return;  // no depth the decoder reads
    if (indexable != 0) {
        const std::uint32_t entries = (info.offset - static_cast<std::uint32_t>(info.PaletteStart())) / kEntryBytes;
        if (entries == 0)
            return;  // a paletted picture without a palette; the decoder refuses it
        pixelsStart = info.PaletteStart() + std::size_t{indexable} * kEntryBytes;
        if (entries < indexable) {
            const std::uint32_t missingBytes = (indexable - entries) * kEntryBytes;
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(info.PaletteStart() + entries * kEntryBytes),
                         missingBytes, 0);
            WriteLittleEndianAt(bytes, kOffsetField, info.offset + missingBytes);
            return;
        }
    }
    if (info.offset <= pixelsStart)
        return;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(pixelsStart),
                bytes.begin() + static_cast<std::ptrdiff_t>(info.offset));
    WriteLittleEndianAt(bytes, kOffsetField, static_cast<std::uint32_t>(pixelsStart));
}

// ---------------------------------------------------------------- run-length coding

// Red, green, blue and alpha: a decoded pixel.
using Colour = std::array<std::uint8_t, 4>;
using Palette = std::array<Colour, 256>;

constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

// The entries the file holds, opaque; an index past them shows opaque black.
Palette ReadPalette(const Bytes& bytes, const BmpInfo& info)
{
    Palette palette;
    palette.fill({0, 0, 0, 255});
    const std::size_t room = (info.offset - info.PaletteStart()) / kEntryBytes;
    const std::size_t entries = std::min<std::size_t>(room, EntriesADepthIndexes(info.bitsPerPixel));
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = &bytes[info.PaletteStart() + i * kEntryBytes];  // blue, green, red
        palette[i] = {entry[2], entry[1], entry[0], 255};
    }
    return palette;
}

// The picture that run-length codes draw, RGBA with the bottom row first
// (the codes' own order), every pixel transparent until a code puts it.
class RunLengthCanvas {
public:
    RunLengthCanvas(unsigned char* pixels, const BmpInfo& info, const Palette& palette)
        : pixels(pixels), palette(palette), width(info.width), height(info.height)
    {
    }

    bool PastTheLastRow() const { return y >= height; }

    // count pixels from the position on, pixel i of colour index indexOf(i);
    // those past the end of the row are cut. The position moves past all of
    // them.
    template <typename IndexOf>
    void Put(std::int64_t count, IndexOf indexOf)
    {
        const std::int64_t shown = std::clamp<std::int64_t>(width - x, 0, count);
        if (y < height && shown > 0) {
            unsigned char* pixel = pixels + (y * width + x) * 4;
            for (std::int64_t i = 0; i < shown; ++i, pixel += 4)
                std::memcpy(pixel, palette[indexOf(i)].data(), 4);
        }
        x += count;
    }

    void EndLine()
    {
        x = 0;
        y += 1;
    }

    void Move(std::int64_t right, std::int64_t up)
    {
        x += right;
        y += up;
    }

private:
    unsigned char* const pixels;
    const Palette& palette;
    const std::int64_t width;
    const std::int64_t height;
    std::int64_t x = 0;
    std::int64_t y = 0;  // rows from the bottom
};

// Count pixels given in full, byte by byte (RLE8) or two to a byte, high
// half first (RLE4), padded to an even number of bytes; as many as the data
// still holds are put.
void PutAbsoluteRun(const Bytes& bytes, ByteCursor& data, std::uint8_t count, bool fourBits, RunLengthCanvas& canvas)
{
    const std::size_t runBytes = fourBits ? (count + 1u) / 2 : count;
    const std::size_t held = std::min(runBytes, data.Left());
    const std::uint8_t* run = bytes.data() + data.Position();
    const auto pixels = static_cast<std::int64_t>(fourBits ? std::min<std::size_t>(count, held * 2) : held);
    if (fourBits)
        canvas.Put(pixels, [run](std::int64_t i) { return (run[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 15; });
    else
        canvas.Put(pixels, [run](std::int64_t i) { return run[i]; });
    data.Skip(runBytes + runBytes % 2);
}

void DrawRunLengthCodes(const Bytes& bytes, const BmpInfo& info, RunLengthCanvas& canvas)
{
    const bool fourBits = info.compression == kRunLength4;
    ByteCursor data(bytes, info.offset);
    while (!canvas.PastTheLastRow() && data.Left() >= 2) {
        const std::uint8_t count = data.Byte();
        const std::uint8_t code = data.Byte();
        if (count > 0) {  // one index (RLE8), or two taking turns (RLE4), count times
            canvas.Put(count, [code, fourBits](std::int64_t i) {
                return fourBits ? (code >> (i % 2 == 0 ? 4 : 0)) & 15 : code;
            });
        } else if (code == kEndOfLine) {
            canvas.EndLine();
        } else if (code == kEndOfBitmap) {
            return;
        } else if (code == kDelta) {
            if (data.Left() < 2)
                return;
            const std::uint8_t right = data.Byte();
            canvas.Move(right, data.Byte());
        } else {
            PutAbsoluteRun(bytes, data, code, fourBits, canvas);
        }
    }
}

}  // namespace

void RewriteBmpForDecoder(std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < kFileHeaderBytes + kOldestInfoBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return;
    const std::uint32_t infoBytes = LittleEndianLongAt(bytes, kFileHeaderBytes);
    if (infoBytes == kOldestInfoBytes)
        RewriteOldestBmp(bytes);
    else if (IsFormToReplace(infoBytes))
        ReplaceInfoHeader(bytes);
    const std::uint32_t formNow = LittleEndianLongAt(bytes, kFileHeaderBytes);
    const bool known = formNow == kCommonInfoBytes || formNow == kMaskedInfoBytes || formNow == kLatestInfoBytes;
    if (known && bytes.size() >= kFileHeaderBytes + formNow)
        FitPaletteToDepth(bytes);
}

bool IsRunLengthBmp(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < kFileHeaderBytes + kCommonInfoBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint32_t infoBytes = LittleEndianLongAt(bytes, kFileHeaderBytes);
    const std::uint32_t compression = LittleEndianLongAt(bytes, kCompressionField);
    return (infoBytes == kCommonInfoBytes || infoBytes == kMaskedInfoBytes || infoBytes == kLatestInfoBytes) &&
           (compression == kRunLength8 || compression == kRunLength4);
}

RunLengthPicture DecodeRunLengthBmp(const std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide)
{
    const BmpInfo info = ReadInfo(bytes);
    // Rows top first are not allowed with run-length coding.
    if (!IsRunLength(info) || info.height <= 0 || !PictureWithinLimits(info.width, info.height, maxTextureSide))
        return {};
    if (info.offset < info.PaletteStart() + kEntryBytes || info.offset > bytes.size())
        return {};  // no palette, or no data at all
    const Palette palette = ReadPalette(bytes, info);
    const std::size_t pixelBytes = static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4;
    auto* pixels = static_cast<unsigned char*>(DecoderAllocate(pixelBytes));  // zeroed: transparent
    if (pixels == nullptr)
        return {};
    RunLengthCanvas canvas(pixels, info, palette);
    DrawRunLengthCodes(bytes, info, canvas);
    return {pixels, info.width, info.height};
}
