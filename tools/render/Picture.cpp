/*
 * Decodes PNG or JPEG files with stb_image into 4-byte RGBA pixels, fits them centred on opaque
 * black into a frame, turns rows over, and writes PNGs with stb_image_write. LoadPicture reads the
 * whole file itself before decoding, so it can put read failures in plain words, and only then
 * hands the bytes to the decoder. FitPicture resizes with stb_image_resize and lays each pixel
 * over black. FlipRows and WritePng work on the packed rows of any Picture. Each function reports
 * failure as a returned false with a message, never as an exception.
 */
#include "tools/render/Picture.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

namespace render {
namespace {

// Every Picture here holds four bytes per pixel, and the decoder is asked for this many channels,
// so grey or RGB files still come out as RGBA.
constexpr int kChannels = 4;

std::size_t ByteCount(int width, int height)
{
    // Each side is widened to size_t before multiplying, so 16384 x 16384 x 4 (past 2^30) can't
    // overflow int. Called with a height of 1 it gives a row's length; called with a row index it
    // gives that row's offset.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
}

// The side that keeps the aspect ratio when the other is scaled by `scale`,
// at least 1 and never past the frame.
int ScaledSide(int side, double scale, int limit)
{
    // Example: a 1000x1000 picture in a 1280x720 frame has scale 0.72, so each side rounds to 720.
    // The clamp stops rounding from giving 0, or one pixel past the frame.
    const long scaled = std::lround(side * scale);
    return static_cast<int>(std::clamp<long>(scaled, 1, limit));
}

// Lays a straight-alpha pixel over opaque black.
void OverBlack(const std::uint8_t* source, std::uint8_t* target)
{
    const unsigned alpha = source[3];
    for (int c = 0; c < 3; ++c)
        target[c] = static_cast<std::uint8_t>((source[c] * alpha + 127) / 255);
    target[3] = 255;
}

// The system's reason for errno, with the commonest one in plain words.
std::string SystemReason(int number)
{
    return number == ENOENT ? "no such file" : std::strerror(number);
}

// The whole file; false, with the reason, when it can't be read.
bool ReadWholeFile(const std::string& path, std::vector<stbi_uc>& bytes, std::string& reason)
{
    // With the error code ignored, a path that can't be examined just counts as not a folder, and
    // fopen then reports the real reason.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        reason = "it is a folder";
        return false;
    }
    // errno is cleared first, so a stale value isn't reported when fopen fails without setting it.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = errno != 0 ? SystemReason(errno) : "it can't be opened";
        return false;
    }
    stbi_uc chunk[65536];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    const bool failed = std::ferror(file) != 0;
    // errno is read straight after ferror, before fclose gets a chance to change it.
    const int number = errno;
    std::fclose(file);
    if (failed)
        reason = number != 0 ? SystemReason(number) : "it can't be read";
    return !failed;
}

}  // namespace

bool LoadPicture(const std::string& path, Picture& picture, std::string& error)
{
    std::vector<stbi_uc> bytes;
    std::string reason;
    if (!ReadWholeFile(path, bytes, reason)) {
        error = "can't read the picture \"" + path + "\": " + reason;
        return false;
    }
    // stbi_load_from_memory takes the length as an int, so anything larger can't be passed to it.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "can't read the picture \"" + path + "\": it is over 2 GiB";
        return false;
    }
    int width = 0, height = 0, channelsInFile = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                            &channelsInFile, kChannels);
    if (pixels == nullptr) {
        const char* decoderReason = stbi_failure_reason();
        error = "can't read the picture \"" + path + "\": no PNG or JPEG that can be decoded (" +
                (decoderReason != nullptr ? decoderReason : "unknown reason") + ")";
        return false;
    }
    picture.width = width;
    picture.height = height;
    // Because four channels were requested, the decoder's buffer holds exactly width x height x 4
    // bytes, whatever the file held.
    picture.rgba.assign(pixels, pixels + ByteCount(width, height));
    stbi_image_free(pixels);
    return true;
}

Picture FitPicture(const Picture& source, int width, int height)
{
    Picture frame;
    frame.width = width;
    frame.height = height;
    // The frame starts as opaque black: all bytes zero, then every fourth byte (alpha) set to 255.
    frame.rgba.assign(ByteCount(width, height), 0);
    for (std::size_t i = 3; i < frame.rgba.size(); i += kChannels)
        frame.rgba[i] = 255;
    // An empty source gives a plain black frame, and this return keeps the division below from
    // using a zero side.
    if (source.width < 1 || source.height < 1)
        return frame;

    // Taking the smaller ratio makes both sides fit, with one of them filling the frame.
    const double scale = std::min(static_cast<double>(width) / source.width,
                                  static_cast<double>(height) / source.height);
    const int fittedWidth = ScaledSide(source.width, scale, width);
    const int fittedHeight = ScaledSide(source.height, scale, height);
    std::vector<std::uint8_t> fitted(ByteCount(fittedWidth, fittedHeight));
    stbir_resize_uint8(source.rgba.data(), source.width, source.height, 0, fitted.data(), fittedWidth,
                       fittedHeight, 0, kChannels);

    // The leftover space is split in half; integer division puts any odd pixel on the right or
    // bottom. For example, 1280 - 720 = 560 gives left = 280.
    const int left = (width - fittedWidth) / 2;
    const int top = (height - fittedHeight) / 2;
    for (int row = 0; row < fittedHeight; ++row) {
        const std::uint8_t* from = &fitted[ByteCount(fittedWidth, row)];
        std::uint8_t* to = &frame.rgba[ByteCount(width, top + row) + ByteCount(left, 1)];
        for (int column = 0; column < fittedWidth; ++column)
            OverBlack(from + column * kChannels, to + column * kChannels);
    }
    return frame;
}

void FlipRows(Picture& picture)
{
    const std::size_t rowBytes = ByteCount(picture.width, 1);
    // Rows are swapped in pairs from both ends toward the middle, so with an odd height the middle
    // row stays where it is.
    for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.rgba.begin() + static_cast<long>(rowBytes * top),
                         picture.rgba.begin() + static_cast<long>(rowBytes * (top + 1)),
                         picture.rgba.begin() + static_cast<long>(rowBytes * bottom));
}

bool WritePng(const std::string& path, const Picture& picture, std::string& error)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // A folder that can't be created is not reported here; it shows up as a failed write below.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    // The size is checked first so the writer never reads past the vector. The stride is width x 4
    // because rows are packed without gaps.
    if (picture.rgba.size() != ByteCount(picture.width, picture.height) ||
        stbi_write_png(path.c_str(), picture.width, picture.height, kChannels, picture.rgba.data(),
                       picture.width * kChannels) == 0) {
        error = "can't write the PNG \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace render
