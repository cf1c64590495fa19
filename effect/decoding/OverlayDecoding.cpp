#include "effect/decoding/OverlayDecoding.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <stb_image.h>

#include "effect/decoding/BmpForms.h"
#include "effect/decoding/DecoderGuards.h"
#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/DecoderRewrites.h"
#include "effect/decoding/GifComposition.h"
#include "effect/decoding/OverlayFileRules.h"

namespace {

constexpr int kRgbaChannels = 4;

// Decoded rows come bottom row first while an object of this lives.
class BottomRowFirst {
public:
    BottomRowFirst() { stbi_set_flip_vertically_on_load(1); }
    ~BottomRowFirst() { stbi_set_flip_vertically_on_load(0); }
    BottomRowFirst(const BottomRowFirst&) = delete;
    BottomRowFirst& operator=(const BottomRowFirst&) = delete;
};

// While an object of this lives, the decoder's blocks may grow only as far
// as a valid PNG of this layout needs: its image data gathered (grown by
// doubling), and that data inflated, with room for the stray bytes some
// encoders leave after the picture. Past that, the data is no picture, and
// the decode stops there instead of inflating all of it.
class PngGrowthLimit {
public:
    explicit PngGrowthLimit(const PngLayout& png)
    {
        if (!png.isPng)
            return;
        constexpr std::uint64_t kLeastLimit = std::uint64_t{1} << 20;
        const std::uint64_t limit =
            std::max({2 * PngInflatedBytes(png), 2 * png.imageDataBytes, kLeastLimit});
        TheDecoderArena().LimitGrowth(static_cast<std::size_t>(std::min<std::uint64_t>(limit, SIZE_MAX)));
    }
    ~PngGrowthLimit() { TheDecoderArena().ForgetGrowthLimit(); }
    PngGrowthLimit(const PngGrowthLimit&) = delete;
    PngGrowthLimit& operator=(const PngGrowthLimit&) = delete;
};

// Tells a decode that failed because the system had no memory to give (which
// may pass) from one that failed on what the file holds.
class SystemMemoryWatch {
public:
    SystemMemoryWatch() : refusalsBefore(TheDecoderArena().SystemRefusals()) {}
    bool SawRefusal() const { return TheDecoderArena().SystemRefusals() != refusalsBefore; }

private:
    std::size_t refusalsBefore;
};

// A rewrite of the bytes (DecoderRewrites.h) that found no memory: the
// system's doing, not the file's.
DecodedOverlay OutOfSystemMemory()
{
    DecodedOverlay failed;
    failed.outOfSystemMemory = true;
    return failed;
}

DecodedOverlay FailedDecode(const SystemMemoryWatch& watch)
{
    DecodedOverlay failed;
    failed.outOfSystemMemory = watch.SawRefusal();
    return failed;
}

int ByteCount(const std::vector<std::uint8_t>& bytes)
{
    // Files longer than kMaxOverlayFileBytes are never read, so this fits.
    return static_cast<int>(bytes.size());
}

bool HeaderWithinLimits(const std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), ByteCount(bytes), &width, &height, &channels) == 0)
        return false;
    // A BMP stored top row first reports its height negative here; the
    // decode itself gives it positive.
    const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
    return rows <= INT32_MAX && PictureWithinLimits(width, static_cast<std::int32_t>(rows), maxTextureSide);
}

// A run-length coded BMP, which the decoder would refuse, decoded on its own
// (BmpForms.h).
DecodedOverlay DecodeRunLength(const std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide)
{
    const SystemMemoryWatch watch;
    const RunLengthPicture picture = DecodeRunLengthBmp(bytes, maxTextureSide);
    if (picture.pixels == nullptr)
        return FailedDecode(watch);
    DecodedOverlay still;
    still.pixels.reset(picture.pixels);
    still.width = picture.width;
    still.height = picture.height;
    return still;
}

// The frames of the surveyed GIF bytes, at most frameLimit of them, when
// they hold to the animation's rules.
DecodedOverlay ComposedGif(const std::vector<std::uint8_t>& bytes, const GifSurvey& survey, std::int32_t frameLimit,
                           std::int32_t maxTextureSide, std::uint64_t gifBudgetBytes)
{
    if (!survey.isGif || !GifFitsBudget(survey, maxTextureSide, gifBudgetBytes))
        return {};
    const SystemMemoryWatch watch;
    DecodedOverlay gif = ComposeGifFrames(bytes, std::min(survey.frameCount, frameLimit));
    if (!gif.pixels)
        return FailedDecode(watch);
    return gif;
}

}  // namespace

void DecodedPixelsFree::operator()(unsigned char* pixels) const
{
    DecoderFree(pixels);
}

DecodedOverlay DecodeStillPicture(std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide,
                                  std::uint64_t gifBudgetBytes)
{
    // GIF bytes under any name are held to the animation's rules, and shown
    // as their first frame.
    const GifSurvey gif = SurveyGif(bytes);
    if (gif.isGif) {
        DecodedOverlay first = ComposedGif(bytes, gif, 1, maxTextureSide, gifBudgetBytes);
        first.frameCount = 0;
        first.delaysMs.clear();
        return first;
    }
    if (bytes.empty())
        return {};
    PngLayout png;
    try {
        png = RewriteStillPictureForDecoder(bytes);
    } catch (const std::bad_alloc&) {
        return OutOfSystemMemory();
    }
    if (IsRunLengthBmp(bytes))
        return DecodeRunLength(bytes, maxTextureSide);
    // What the decoder would mishandle is refused before it reads a byte (its
    // header reader already builds tables); a header that claims more than
    // the limits before it allocates for the picture.
    if (!StillPictureIsSafeToDecode(bytes) || !HeaderWithinLimits(bytes, maxTextureSide))
        return {};
    const SystemMemoryWatch watch;
    DecodedOverlay still;
    int channels = 0;
    {
        const BottomRowFirst flip;
        const PngGrowthLimit growth(png);
        still.pixels.reset(stbi_load_from_memory(bytes.data(), ByteCount(bytes), &still.width, &still.height,
                                                 &channels, kRgbaChannels));
    }
    if (!still.pixels || !PictureWithinLimits(still.width, still.height, maxTextureSide))
        return FailedDecode(watch);
    return still;
}

DecodedOverlay DecodeAnimatedGif(const std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide,
                                 std::uint64_t gifBudgetBytes)
{
    return ComposedGif(bytes, SurveyGif(bytes), INT32_MAX, maxTextureSide, gifBudgetBytes);
}
