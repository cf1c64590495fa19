#include "effect/decoding/DecoderGuards.h"

#include "effect/decoding/ByteCursor.h"
#include "effect/decoding/JpegGuards.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>

namespace {

bool HasPngSignature(const std::vector<std::uint8_t>& bytes)
{
    static const std::uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (bytes.size() < 8)
        return false;
    for (std::size_t i = 0; i < 8; ++i)
        if (bytes[i] != signature[i])
            return false;
    return true;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::uint8_t first, std::uint8_t second)
{
    return bytes.size() >= 2 && bytes[0] == first && bytes[1] == second;
}

}  // namespace

// The decoder reads chunk after chunk, each length, type, data and checksum,
// until the end chunk; a chunk it can't read stops it. It grows its buffer
// for image data to the length a chunk claims before it reads the data.
bool PngIsSafeToDecode(const std::vector<std::uint8_t>& bytes)
{
    constexpr std::uint32_t kImageData = 0x49444154;  // "IDAT"
    constexpr std::uint32_t kImageEnd = 0x49454E44;   // "IEND"
    ByteCursor reader(bytes);
    reader.Skip(8);  // signature
    while (!reader.AtEnd()) {
        const std::uint32_t length = reader.BigEndianLong();
        const std::uint32_t type = reader.BigEndianLong();
        if (type == kImageEnd)
            return true;
        if (type == kImageData && length > reader.Left())
            return false;
        reader.Skip(std::size_t{length} + 4);
    }
    return true;
}

// The decoder reads pixels past the end of the bytes as zeros, one at a
// time, so a header alone makes it fill a whole picture; a file cut short
// still decodes if it holds half of what its pixels take at the least.
bool HoldsHalfOf(std::int64_t available, std::int64_t needed)
{
    return available * 2 >= needed;
}

// A BMP side as the decoder takes it (negative for rows top first), no more
// than a side any picture may have, so the arithmetic stays small.
std::int64_t Side(std::uint32_t field)
{
    constexpr std::int64_t kLongest = 1 << 16;
    return std::min<std::int64_t>(std::abs(std::int64_t{static_cast<std::int32_t>(field)}), kLongest);
}

// The decoder works out the palette's length from the pixel data's offset:
// the room between the headers and the pixels, in entries (its arithmetic,
// the 24 for the oldest header included). Less than no room passes its check
// for an empty palette.
bool BmpIsSafeToDecode(const std::vector<std::uint8_t>& bytes)
{
    constexpr std::int64_t kFileHeaderBytes = 14;
    constexpr std::int64_t kOldestHeaderBytes = 12;
    ByteCursor reader(bytes);
    reader.Skip(10);  // signature, file size, reserved
    const std::int64_t offset = static_cast<std::int32_t>(reader.LittleEndianLong());
    const std::int64_t headerBytes = static_cast<std::int32_t>(reader.LittleEndianLong());
    const bool oldestHeader = headerBytes == kOldestHeaderBytes;
    const std::int64_t width = Side(oldestHeader ? reader.LittleEndianWord() : reader.LittleEndianLong());
    const std::int64_t height = Side(oldestHeader ? reader.LittleEndianWord() : reader.LittleEndianLong());
    reader.Skip(2);  // planes
    const int bitsPerPixel = reader.LittleEndianWord();
    // Rows are padded to four bytes; the pixels start at the offset.
    const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    if (!HoldsHalfOf(static_cast<std::int64_t>(bytes.size()) - offset, height * rowBytes))
        return false;
    if (bitsPerPixel >= 16)  // no palette
        return true;
    const std::int64_t room = offset - kFileHeaderBytes - (oldestHeader ? 24 : headerBytes);
    // Entries of 3 bytes are counted rounding toward zero, of 4 rounding down.
    return oldestHeader ? room > -3 : room >= 0;
}

// A TGA as the decoder reads it: the header, an identifier, the palette,
// then the pixels, plain or in packets of up to 128 pixels, each packet a
// count byte and one or more pixels. Bytes that are no TGA pass: the decoder
// refuses them itself.
bool TgaIsSafeToDecode(const std::vector<std::uint8_t>& bytes)
{
    constexpr std::int64_t kHeaderBytes = 18;
    constexpr std::int64_t kMostPixelsPerPacket = 128;
    ByteCursor reader(bytes);
    const std::int64_t identifierBytes = reader.Byte();
    const bool mapped = reader.Byte() == 1;
    const int imageType = reader.Byte();
    const bool runLength = imageType >= 8;
    const std::int64_t paletteStart = reader.LittleEndianWord();
    const std::int64_t paletteEntries = reader.LittleEndianWord();
    const std::int64_t paletteEntryBytes = (reader.Byte() + 7) / 8;
    reader.Skip(4);  // origin
    const std::int64_t pixels = std::int64_t{reader.LittleEndianWord()} * reader.LittleEndianWord();
    const std::int64_t pixelBytes = (reader.Byte() + 7) / 8;
    const std::int64_t dataStart =
        kHeaderBytes + identifierBytes + (mapped ? paletteStart + paletteEntries * paletteEntryBytes : 0);
    const std::int64_t needed = runLength ? (pixels + kMostPixelsPerPacket - 1) / kMostPixelsPerPacket * (1 + pixelBytes)
                                          : pixels * pixelBytes;
    return HoldsHalfOf(static_cast<std::int64_t>(bytes.size()) - dataStart, needed);
}

bool StillPictureIsSafeToDecode(const std::vector<std::uint8_t>& bytes)
{
    // The decoder tries PNG, BMP, GIF, JPEG and TGA in this order; a GIF
    // needs no look, and a TGA has no signature.
    if (HasPngSignature(bytes))
        return PngIsSafeToDecode(bytes);
    if (StartsWith(bytes, 'B', 'M'))
        return BmpIsSafeToDecode(bytes);
    if (StartsWith(bytes, 'G', 'I'))
        return true;
    if (HasJpegStart(bytes))
        return JpegIsSafeToDecode(bytes);
    return TgaIsSafeToDecode(bytes);
}
