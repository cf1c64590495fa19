/*
 * Decides how an overlay file is treated without decoding it. The name picks the decoder,
 * PictureWithinLimits bounds the sides and the pixel count, and GifBlockReader walks a GIF once to
 * give the survey that GifFitsBudget weighs.
 */
#include "effect/decoding/OverlayFileRules.h"

#include "effect/decoding/GifBlocks.h"

#include <algorithm>
#include <cstring>

OverlayFileKind OverlayFileKindOf(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    // Only a four-character tail can equal ".gif", so ".jpeg" or a dot in a folder name
    // ("my.dir/clip" gives ".dir/clip") goes straight to the still path.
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
    // The product is taken in 64 bits because 16384 x 16384 would overflow 32. 16384 x 4096 is
    // exactly 8192 x 8192 and passes.
    return width >= 1 && height >= 1 && width <= limit && height <= limit &&
           std::int64_t{width} * height <= kMaxOverlayPixels;
}

bool GifFitsBudget(const GifSurvey& survey, std::int32_t maxTextureSide, std::uint64_t budgetBytes)
{
    if (!PictureWithinLimits(survey.width, survey.height, maxTextureSide) || survey.frameCount < 1)
        return false;
    const std::uint64_t frameBytes =
        static_cast<std::uint64_t>(survey.width) * static_cast<std::uint64_t>(survey.height) * 4u;
    // A 100 x 100 frame is 40,000 bytes but is charged 65,536. The product below cannot overflow:
    // the charge is at most 256 MiB and frameCount is below 2^31.
    const std::uint64_t charge = std::max(frameBytes, kMinGifFrameCharge);
    return charge * static_cast<std::uint64_t>(survey.frameCount) <= budgetBytes;
}

GifSurvey SurveyGif(const std::vector<std::uint8_t>& bytes)
{
    GifBlockReader reader(bytes);
    GifSurvey survey;
    survey.isGif = reader.Screen().isGif;
    survey.width = reader.Screen().width;
    survey.height = reader.Screen().height;
    GifImage image;
    while (reader.NextImage(image))
        survey.frameCount += 1;
    return survey;
}
