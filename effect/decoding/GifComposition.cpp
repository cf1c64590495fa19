#include "effect/decoding/GifComposition.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <stb_image.h>

#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/GifBlocks.h"

namespace {

constexpr std::size_t kRgba = 4;

std::size_t Size(std::int32_t value)
{
    return static_cast<std::size_t>(value);
}

// One composed frame: RGBA, bottom row first, addressed by rows from the top
// as the file's rectangles are.
class Canvas {
public:
    Canvas(unsigned char* pixels, std::int32_t width, std::int32_t height)
        : pixels(pixels), width(Size(width)), height(Size(height))
    {
    }

    unsigned char* At(std::size_t left, std::size_t rowFromTop) const
    {
        return pixels + ((height - 1 - rowFromTop) * width + left) * kRgba;
    }

private:
    unsigned char* pixels;
    std::size_t width;
    std::size_t height;
};

std::size_t RowBytes(const GifImage& image)
{
    return Size(image.width) * kRgba;
}

// Each row of the image's rectangle on the canvas, with its row from the top
// of the rectangle.
template <typename EachRow>
void ForEachRow(const GifImage& image, const Canvas& canvas, EachRow eachRow)
{
    for (std::size_t row = 0; row < Size(image.height); ++row)
        eachRow(canvas.At(Size(image.left), Size(image.top) + row), row);
}

// What the image's rectangle holds before the image is drawn; null when the
// decoder's memory can't hold it.
DecodedPixels SavedArea(const GifImage& image, const Canvas& canvas)
{
    DecodedPixels saved(static_cast<unsigned char*>(DecoderAllocate(RowBytes(image) * Size(image.height))));
    if (saved)
        ForEachRow(image, canvas, [&](const unsigned char* row, std::size_t r) {
            std::memcpy(saved.get() + r * RowBytes(image), row, RowBytes(image));
        });
    return saved;
}

void Dispose(const GifImage& image, const unsigned char* saved, const Canvas& canvas)
{
    if (image.disposal == GifDisposal::Clear)
        ForEachRow(image, canvas, [&](unsigned char* row, std::size_t) { std::memset(row, 0, RowBytes(image)); });
    else if (image.disposal == GifDisposal::RestorePrevious)
        ForEachRow(image, canvas, [&](unsigned char* row, std::size_t r) {
            std::memcpy(row, saved + r * RowBytes(image), RowBytes(image));
        });
}

// The decoder gives every pixel of a frame either opaque (alpha 255) or all
// zero: transparent palette entries and pixels the data never reaches. So a
// pixel is drawn when any of its bytes is not zero.
void Draw(const GifImage& image, const unsigned char* framePixels, const Canvas& canvas)
{
    ForEachRow(image, canvas, [&](unsigned char* row, std::size_t r) {
        const unsigned char* source = framePixels + r * RowBytes(image);
        for (std::size_t x = 0; x < RowBytes(image); x += kRgba) {
            std::uint32_t drawn = 0;
            std::uint32_t shown = 0;
            std::memcpy(&drawn, source + x, kRgba);
            std::memcpy(&shown, row + x, kRgba);
            shown = drawn != 0 ? drawn : shown;
            std::memcpy(row + x, &shown, kRgba);
        }
    });
}

void PutWord(std::vector<std::uint8_t>& out, std::int32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The span's bytes as the decoder reads them: zeros past the end.
void PutSpan(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes, GifSpan span)
{
    const std::size_t inside = std::min(span.end, bytes.size());
    if (span.start < inside)
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(span.start),
                   bytes.begin() + static_cast<std::ptrdiff_t>(inside));
    out.resize(out.size() + (span.end - std::max(span.start, inside)), 0);
}

// The image alone, as a GIF that the decoder reads exactly as it reads the
// image inside the animation: the rectangle as its screen (one pixel at the
// least, which an empty rectangle leaves untouched), the same colour tables
// and descriptor flags, only the image's own transparency, its data; and no
// background colour, which the decoder would lay under the pixels that the
// frame leaves transparent.
void WriteSingleFrameGif(const std::vector<std::uint8_t>& bytes, const GifScreen& screen, const GifImage& image,
                         std::vector<std::uint8_t>& gif)
{
    constexpr std::uint8_t kTransparencyFlag = 0x01;
    gif.assign({'G', 'I', 'F', '8', '9', 'a'});
    PutWord(gif, std::max(image.width, 1));
    PutWord(gif, std::max(image.height, 1));
    gif.insert(gif.end(), {screen.tableFlags, 0, 0});  // no background colour, no aspect ratio
    PutSpan(gif, bytes, screen.globalTable);
    if (image.hasControl)
        gif.insert(gif.end(), {0x21, 0xF9, 4, image.transparent ? kTransparencyFlag : std::uint8_t{0}, 0, 0,
                               image.transparentIndex, 0});
    gif.push_back(0x2C);
    PutWord(gif, 0);
    PutWord(gif, 0);
    PutWord(gif, image.width);
    PutWord(gif, image.height);
    gif.push_back(image.descriptorFlags);
    PutSpan(gif, bytes, image.localTable);
    PutSpan(gif, bytes, image.data);
    gif.push_back(0x3B);
}

// The frame's own pixels, top row first; null when the decoder refuses them.
DecodedPixels DecodeAlone(const std::vector<std::uint8_t>& gif)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // The one-frame GIF is at most a few bytes longer than the file.
    return DecodedPixels(stbi_load_from_memory(gif.data(), static_cast<int>(gif.size()), &width, &height, &channels,
                                               static_cast<int>(kRgba)));
}

}  // namespace

DecodedOverlay ComposeGifFrames(const std::vector<std::uint8_t>& bytes, std::int32_t frameLimit)
{
    GifBlockReader reader(bytes);
    const GifScreen& screen = reader.Screen();
    const std::size_t frameBytes = Size(screen.width) * Size(screen.height) * kRgba;
    DecodedOverlay gif;
    // Zeroed: the first frame starts on a transparent screen.
    gif.pixels.reset(static_cast<unsigned char*>(DecoderAllocate(frameBytes * Size(frameLimit))));
    if (!gif.pixels)
        return {};
    gif.width = screen.width;
    gif.height = screen.height;

    std::vector<std::uint8_t> singleFrame;
    DecodedPixels saved;
    GifImage image;
    GifImage previous;
    while (gif.frameCount < frameLimit && reader.NextImage(image)) {
        unsigned char* frame = gif.pixels.get() + Size(gif.frameCount) * frameBytes;
        const Canvas canvas(frame, screen.width, screen.height);
        if (gif.frameCount > 0) {
            std::memcpy(frame, frame - frameBytes, frameBytes);
            Dispose(previous, saved.get(), canvas);
        }
        saved.reset();
        if (image.disposal == GifDisposal::RestorePrevious) {
            saved = SavedArea(image, canvas);
            if (!saved)
                return {};
        }
        WriteSingleFrameGif(bytes, screen, image, singleFrame);
        const std::size_t refusalsBefore = TheDecoderArena().Refusals();
        const DecodedPixels pixels = DecodeAlone(singleFrame);
        if (!pixels && TheDecoderArena().Refusals() != refusalsBefore)
            return {};  // a frame cut short for want of memory is no frame
        if (!pixels)
            break;
        Draw(image, pixels.get(), canvas);
        gif.delaysMs.push_back(image.delayMs);
        gif.frameCount += 1;
        previous = image;
    }
    if (gif.frameCount == 0)
        return {};
    return gif;
}
