#include "effect/decoding/GifBlocks.h"

namespace {

constexpr std::uint8_t kImageBlock = 0x2C;
constexpr std::uint8_t kExtensionBlock = 0x21;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kColourTableFlag = 0x80;
constexpr std::uint8_t kColourTableSizeBits = 0x07;
constexpr std::uint8_t kTransparencyFlag = 0x01;
// The decoder gives up on an image whose LZW code size is above this.
constexpr std::uint8_t kLargestLzwCodeSize = 12;
constexpr std::int32_t kMsPerDelayUnit = 10;

bool HasGifSignature(ByteCursor& cursor)
{
    const bool gif = cursor.Byte() == 'G' && cursor.Byte() == 'I' && cursor.Byte() == 'F' && cursor.Byte() == '8';
    if (!gif)
        return false;
    const std::uint8_t version = cursor.Byte();
    return (version == '7' || version == '9') && cursor.Byte() == 'a';
}

GifDisposal DisposalOf(std::uint8_t packedFields)
{
    switch ((packedFields >> 2) & 7) {
    case 2:
        return GifDisposal::Clear;
    case 3:
    case 4:
        return GifDisposal::RestorePrevious;
    default:
        return GifDisposal::Keep;
    }
}

}  // namespace

GifBlockReader::GifBlockReader(const std::vector<std::uint8_t>& bytes) : cursor(bytes)
{
    if (!HasGifSignature(cursor)) {
        ended = true;
        return;
    }
    screen.isGif = true;
    screen.width = cursor.LittleEndianWord();
    screen.height = cursor.LittleEndianWord();
    const std::uint8_t flags = cursor.Byte();
    cursor.Skip(2);  // background index, aspect ratio
    screen.globalTable = Table(flags);
    if (flags & kColourTableFlag)
        screen.tableFlags = flags & (kColourTableFlag | kColourTableSizeBits);
}

// Past the end the decoder reads zeros, which end the stream as an unknown
// block type; so does every block type but these two.
bool GifBlockReader::NextImage(GifImage& image)
{
    while (!ended) {
        const std::uint8_t blockType = cursor.Byte();
        if (blockType == kExtensionBlock) {
            SkipExtension();
        } else if (blockType == kImageBlock) {
            if (ReadImage(image))
                return true;
            ended = true;
        } else {
            ended = true;
        }
    }
    return false;
}

// The decoder reads a graphic control block of length 4 field by field and
// then its remaining sub-blocks; of any other length it skips just that block
// (which then sets nothing) and reads the next byte as a block type. Followed
// exactly, so the reader stays in step with it even on malformed files.
void GifBlockReader::SkipExtension()
{
    if (cursor.Byte() == kGraphicControlLabel) {
        const std::uint8_t length = cursor.Byte();
        if (length != 4) {
            cursor.Skip(length);
            return;
        }
        ReadControlExtension();
    }
    SkipSubBlocks();
}

void GifBlockReader::ReadControlExtension()
{
    const std::uint8_t packedFields = cursor.Byte();
    control.hasControl = true;
    control.delayMs = kMsPerDelayUnit * cursor.LittleEndianWord();
    control.transparentIndex = cursor.Byte();
    control.transparent = (packedFields & kTransparencyFlag) != 0;
    control.disposal = DisposalOf(packedFields);
}

bool GifBlockReader::ReadImage(GifImage& image)
{
    image = control;
    control = GifImage{};  // the next image has none of its own yet
    image.left = cursor.LittleEndianWord();
    image.top = cursor.LittleEndianWord();
    image.width = cursor.LittleEndianWord();
    image.height = cursor.LittleEndianWord();
    if (image.left + image.width > screen.width || image.top + image.height > screen.height)
        return false;
    image.descriptorFlags = cursor.Byte();
    image.localTable = Table(image.descriptorFlags);
    if (!(image.descriptorFlags & kColourTableFlag) && screen.tableFlags == 0)
        return false;
    image.data.start = cursor.Position();
    const std::uint8_t codeSize = cursor.Byte();
    if (codeSize > kLargestLzwCodeSize || !FirstCodeAccepted(codeSize))
        return false;
    image.data.end = cursor.Position();
    return true;
}

// The data as the decoder reads it up to its first code (which must clear
// the code table, or end the data at once), then the rest of its sub-blocks.
bool GifBlockReader::FirstCodeAccepted(std::uint8_t codeSize)
{
    const int codeBits = codeSize + 1;
    std::uint32_t bits = 0;
    int validBits = 0;
    std::size_t leftInBlock = 0;
    while (validBits < codeBits) {
        if (leftInBlock == 0) {
            leftInBlock = cursor.Byte();
            if (leftInBlock == 0)
                return true;  // no code at all: an image without pixels
        }
        --leftInBlock;
        bits |= static_cast<std::uint32_t>(cursor.Byte()) << validBits;
        validBits += 8;
    }
    cursor.Skip(leftInBlock);
    SkipSubBlocks();
    const std::uint32_t clear = 1u << codeSize;
    const std::uint32_t code = bits & ((1u << codeBits) - 1);
    return code == clear || code == clear + 1;
}

GifSpan GifBlockReader::Table(std::uint8_t flags)
{
    GifSpan table{cursor.Position(), cursor.Position()};
    if (flags & kColourTableFlag) {
        table.end += 3u * (2u << (flags & kColourTableSizeBits));
        cursor.Skip(table.end - table.start);
    }
    return table;
}

// A chain of data sub-blocks, up to and including its empty block (past the
// end of the bytes, the zero the decoder reads there).
void GifBlockReader::SkipSubBlocks()
{
    for (;;) {
        const std::uint8_t length = cursor.Byte();
        if (length == 0)
            return;
        cursor.Skip(length);
    }
}
