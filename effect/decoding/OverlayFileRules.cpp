#include "effect/decoding/OverlayFileRules.h"

#include "effect/decoding/ByteCursor.h"

#include <algorithm>
#include <cstring>

OverlayFileKind OverlayFileKindOf(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || std::strlen(dot) != 4)
        return OverlayFileKind::StillPicture;
    char extension[5] = {};
    for (int i = 0; i < 4; ++i) {
        const char c = dot[i];
        // ASCII only: the C library's tolower would follow the locale.
        extension[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return std::strcmp(extension, ".gif") == 0 ? OverlayFileKind::AnimatedGif : OverlayFileKind::StillPicture;
}

bool PictureWithinLimits(std::int32_t width, std::int32_t height, std::int32_t maxTextureSide)
{
    const std::int32_t limit = std::min(maxTextureSide, kMaxOverlaySide);
    return width >= 1 && height >= 1 && width <= limit && height <= limit &&
           std::int64_t{width} * height <= kMaxOverlayPixels;
}

bool GifFitsBudget(const GifSurvey& survey, std::int32_t maxTextureSide, std::uint64_t budgetBytes)
{
    if (!PictureWithinLimits(survey.width, survey.height, maxTextureSide) || survey.frameCount < 1)
        return false;
    const std::uint64_t frameBytes =
        static_cast<std::uint64_t>(survey.width) * static_cast<std::uint64_t>(survey.height) * 4u;
    const std::uint64_t charge = std::max(frameBytes, kMinGifFrameCharge);
    return charge * static_cast<std::uint64_t>(survey.frameCount) <= budgetBytes;
}

namespace {

// The survey walks the blocks as the decoder does, rewriting some in place.
class GifWalk {
public:
    explicit GifWalk(std::vector<std::uint8_t>& bytes) : bytes(bytes), cursor(bytes) {}

    ByteCursor& Cursor() { return cursor; }

    // The byte the cursor stands on, for rewriting in place; null past the end.
    std::uint8_t* Here() { return cursor.AtEnd() ? nullptr : &bytes[cursor.Position()]; }

    // A chain of data sub-blocks, up to and including its empty block.
    void SkipSubBlocks()
    {
        while (!cursor.AtEnd()) {
            const std::uint8_t length = cursor.Byte();
            if (length == 0)
                return;
            cursor.Skip(length);
        }
    }

    void SkipColourTable(std::uint8_t flags)
    {
        if (flags & 0x80)
            cursor.Skip(3u * (2u << (flags & 7)));
    }

private:
    std::vector<std::uint8_t>& bytes;
    ByteCursor cursor;
};

constexpr std::uint8_t kImageBlock = 0x2C;
constexpr std::uint8_t kExtensionBlock = 0x21;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kDisposalBits = 0x1C;
constexpr std::uint8_t kRestoreToBackground = 2 << 2;
constexpr std::uint8_t kRestoreToPrevious = 3 << 2;
// The decoder gives up on an image whose LZW code size is above this.
constexpr std::uint8_t kLargestLzwCodeSize = 12;

bool HasGifSignature(ByteCursor& cursor)
{
    const bool gif = cursor.Byte() == 'G' && cursor.Byte() == 'I' && cursor.Byte() == 'F' && cursor.Byte() == '8';
    if (!gif)
        return false;
    const std::uint8_t version = cursor.Byte();
    return (version == '7' || version == '9') && cursor.Byte() == 'a';
}

void RestoreToBackgroundInstead(std::uint8_t* packedFields)
{
    if (packedFields != nullptr && (*packedFields & kDisposalBits) == kRestoreToPrevious)
        *packedFields = static_cast<std::uint8_t>((*packedFields & ~kDisposalBits) | kRestoreToBackground);
}

// The decoder reads a graphic control block of length 4 field by field and
// then its remaining sub-blocks; of any other length it skips just that block
// and reads the next byte as a block type. Followed exactly, so the walk stays
// in step with it even on malformed files.
void SkipExtension(GifWalk& walk)
{
    ByteCursor& cursor = walk.Cursor();
    if (cursor.Byte() == kGraphicControlLabel) {
        const std::uint8_t length = cursor.Byte();
        if (length != 4) {
            cursor.Skip(length);
            return;
        }
        RestoreToBackgroundInstead(walk.Here());
        cursor.Skip(4);  // packed fields, delay, transparent index
    }
    walk.SkipSubBlocks();
}

// False where the decoder would stop reading.
bool SkipImage(GifWalk& walk)
{
    ByteCursor& cursor = walk.Cursor();
    cursor.Skip(8);  // left, top, width, height
    walk.SkipColourTable(cursor.Byte());
    if (cursor.Byte() > kLargestLzwCodeSize)
        return false;
    walk.SkipSubBlocks();
    return true;
}

}  // namespace

GifSurvey SurveyGif(std::vector<std::uint8_t>& bytes)
{
    GifSurvey survey;
    GifWalk walk(bytes);
    ByteCursor& cursor = walk.Cursor();
    if (!HasGifSignature(cursor))
        return survey;
    survey.isGif = true;
    survey.width = cursor.LittleEndianWord();
    survey.height = cursor.LittleEndianWord();
    const std::uint8_t screenFlags = cursor.Byte();
    cursor.Skip(2);  // background index, aspect ratio
    walk.SkipColourTable(screenFlags);

    // Past the end the decoder reads zeros, which end the stream as an
    // unknown block type; so does every block type but these two.
    for (;;) {
        const std::uint8_t blockType = cursor.Byte();
        if (blockType == kExtensionBlock) {
            SkipExtension(walk);
        } else if (blockType == kImageBlock) {
            survey.frameCount += 1;
            if (!SkipImage(walk))
                break;
        } else {
            break;
        }
    }
    return survey;
}
