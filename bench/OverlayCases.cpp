#include "OverlayCases.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include <stb_image_write.h>

#include "tests/common/AnimatedGifMaker.h"
#include "tests/common/BmpEncoding.h"
#include "tests/common/JpegEncoding.h"
#include "tests/common/PngEncoding.h"

namespace bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An RGBA PNG of width x height whose image data is rows of dataWidth
// pixels, each row one pixel repeated: any size in a few bytes a row.
Bytes FlatPng(std::uint32_t width, std::uint32_t height, std::uint32_t dataWidth, std::uint32_t dataRows)
{
    testfiles::PngImage image;
    image.width = width;
    image.height = height;
    image.zlib = testfiles::RepeatedRowsZlib({200, 120, 40, 255}, dataWidth, dataRows);
    return testfiles::EncodePng(image);
}

void AppendToBytes(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A photograph's worth of JPEG: smooth gradients with a fine ripple, so the
// data is neither trivial nor noise.
Bytes GradientJpeg(int width, int height)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(x)) * 3];
            pixel[0] = static_cast<std::uint8_t>(x * 255 / width);
            pixel[1] = static_cast<std::uint8_t>(y * 255 / height);
            pixel[2] = static_cast<std::uint8_t>(((x ^ y) & 15) * 8 + 64);
        }
    }
    Bytes out;
    stbi_write_jpg_to_func(AppendToBytes, &out, width, height, 3, rgb.data(), 90);
    return out;
}

// The JPEG with its scans taken out: a frame that claims a whole picture
// and carries no data for it.
Bytes WithoutScans(const Bytes& jpeg)
{
    Bytes out;
    std::size_t i = 0;
    while (i + 3 < jpeg.size()) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] == 0xD8) {
            out.push_back(jpeg[i++]);
            continue;
        }
        if (jpeg[i + 1] == 0xDA)
            break;  // the scan runs to the end marker
        const std::size_t length = (std::size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(i),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(std::min(jpeg.size(), i + 2 + length)));
        i += 2 + length;
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A flat progressive JPEG of 8192 x 8192 with the given components and
// scan script.
Bytes LargestProgressiveJpeg(std::vector<testfiles::JpegSampling> components, std::vector<testfiles::JpegScan> scans)
{
    return testfiles::EncodeFlatJpeg({8192, 8192, true, std::move(components), std::move(scans)});
}

// Only the first of its three components scanned: the one the others'
// sampling leaves smallest, a sixteenth of the picture.
Bytes OneOfThreeComponentsScanned()
{
    testfiles::JpegScan firstDc;
    firstDc.components = {0};
    firstDc.spectralEnd = 0;
    return LargestProgressiveJpeg({{1, 1}, {4, 4}, {4, 4}}, {firstDc});
}

// A GIF of frameCount frames of one pixel each on a width x height screen.
Bytes TinyFramesGif(int width, int height, int frameCount)
{
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    gif_maker::AppendWord(out, width);
    gif_maker::AppendWord(out, height);
    out.insert(out.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two colours
    for (int frame = 0; frame < frameCount; ++frame) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0, 1, 0, 0, 0});  // graphic control: 10 ms
        out.insert(out.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});
        gif_maker::AppendLzw({1}, 2, out);
    }
    out.push_back(0x3B);
    return out;
}

// A GIF of 8192 x 8192 whose only image, as large as the screen, the decoder
// refuses (no colour table, an LZW code size above 12): 26 bytes.
Bytes OnlyImageRefusedGif()
{
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    gif_maker::AppendWord(out, 8192);
    gif_maker::AppendWord(out, 8192);
    out.insert(out.end(), {0, 0, 0, 0x2C, 0, 0, 0, 0});  // no colour table; the image at 0, 0
    gif_maker::AppendWord(out, 8192);
    gif_maker::AppendWord(out, 8192);
    out.insert(out.end(), {0, 13, 0, 0x3B});  // LZW code size 13, no data
    return out;
}

// A run-length coded (RLE8) BMP of side x side: every pixel a run of its
// own (the most work its codes can ask for), or a file that ends at once
// (every pixel skipped, in a few bytes).
Bytes RunLengthBmp(int side, bool everyPixelCoded)
{
    std::vector<testfiles::GifColour> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 90});
    Bytes codes;
    for (int y = 0; everyPixelCoded && y < side; ++y) {
        for (int x = 0; x < side; ++x)
            codes.insert(codes.end(), {1, static_cast<std::uint8_t>(x ^ y)});
        codes.insert(codes.end(), {0, 0});  // end of line
    }
    codes.insert(codes.end(), {0, 1});  // end of bitmap
    return testfiles::EncodeBmp({8, 40, 1, false}, side, side, palette, codes);
}

// An uncompressed 24-bit BMP of side x side, a gradient.
Bytes PlainBmp(int side)
{
    Bytes rows(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i / 3 % 251);
    return testfiles::EncodeBmp({24, 40, 0, false}, side, side, {}, rows);
}

// The path of name inside folder, holding bytes; empty on failure.
std::string WriteFile(const std::string& folder, const char* name, const Bytes& bytes)
{
    const std::string file = (std::filesystem::path(folder) / name).string();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? file : std::string();
}

std::string Kilobytes(const Bytes& bytes)
{
    return std::to_string(bytes.size() / 1024) + " KiB";
}

}  // namespace

std::vector<OverlayCase> WriteOverlayCases(const std::string& folder, std::string& error)
{
    struct FileToWrite {
        const char* label;
        const char* name;
        Bytes bytes;
        const char* holds;
        LoadTarget target;
    };
    constexpr LoadTarget kRefused = LoadTarget::NormalFramePlus250Ms;
    const Bytes largestJpeg = GradientJpeg(8192, 8192);
    const FileToWrite files[] = {
        {"largest still: JPEG 8192x8192", "largest.jpg", largestJpeg, ", a gradient", LoadTarget::None},
        {"largest still: PNG 8192x8192", "largest.png", FlatPng(8192, 8192, 8192, 8192), ", flat rows",
         LoadTarget::None},
        {"camera JPEG 5000x4000", "camera.jpg", GradientJpeg(5000, 4000), ", a gradient", LoadTarget::None},
        {"largest GIF: 1024x1024, 256 fr.", "largest.gif", gif_maker::MovingCheckerboardGif(1024, 1024, 256),
         ", 1 GiB decoded", LoadTarget::None},
        {"screencast GIF: 640x421, 783 fr.", "screencast.gif", gif_maker::MovingCheckerboardGif(640, 421, 783),
         ", 805 MiB decoded, whole frames", LoadTarget::None},
        {"screencast GIF, changed areas", "screencast-areas.gif", gif_maker::ChangedAreasGif(640, 421, 783),
         ", 805 MiB decoded, 160x120 areas", LoadTarget::None},
        {"refused: PNG 1x1 data for 256 MiB", "inflating.png", FlatPng(1, 1, 1u << 16, 1u << 10), "", kRefused},
        {"refused: JPEG 8192x8192, no scan", "no-scan.jpg", WithoutScans(largestJpeg), "", kRefused},
        {"JPEG 8192x8192 3 comp., 16 passes", "most-passes.jpg",
         LargestProgressiveJpeg({{}, {}, {}}, testfiles::PassesOverEveryBlock(3, 16)), ", flat, the most admitted",
         LoadTarget::None},
        {"refused: JPEG 8192 grey, 694 scans", "every-band-alone.jpg",
         LargestProgressiveJpeg({{}}, testfiles::EveryBandInEveryBit(1, 10)), ", grey, flat", kRefused},
        {"refused: JPEG 8192, 1 of 3 scanned", "one-component-scanned.jpg", OneOfThreeComponentsScanned(), "",
         kRefused},
        {"refused: GIF as .png, no frame", "frameless-gif.png", TinyFramesGif(8192, 8192, 0), ", 8192x8192 screen",
         kRefused},
        {"refused: GIF, only image refused", "refused-image.gif", OnlyImageRefusedGif(), ", 8192x8192 screen",
         kRefused},
        {"GIF as .png, one 1x1 frame", "one-frame-gif.png", TinyFramesGif(8192, 8192, 1), ", 8192x8192 screen",
         LoadTarget::None},
        {"GIF 8192x8192, 4 frames of 1x1", "screen-frames.gif", TinyFramesGif(8192, 8192, 4), ", 1 GiB decoded",
         LoadTarget::None},
        {"GIF 16384 frames of 1x1", "tiny-frames.gif", TinyFramesGif(1, 1, 16384), ", the most admitted",
         LoadTarget::OneSecond},
        {"refused: GIF 200000 fr. of 1x1", "too-many-frames.gif", TinyFramesGif(1, 1, 200000), "", kRefused},
        {"largest BMP: 24-bit 8192x8192", "largest.bmp", PlainBmp(8192), ", uncompressed", LoadTarget::None},
        {"RLE8 BMP 8192x8192, a run a pixel", "dense-rle8.bmp", RunLengthBmp(8192, true), ", every pixel coded",
         LoadTarget::None},
        {"RLE8 BMP 8192x8192, ends at once", "empty-rle8.bmp", RunLengthBmp(8192, false), ", all transparent",
         LoadTarget::None},
    };
    std::vector<OverlayCase> cases = {{"no overlay file", "", "", LoadTarget::None}};
    for (const FileToWrite& file : files) {
        const std::string path = WriteFile(folder, file.name, file.bytes);
        if (path.empty()) {
            error = "can't write " + (std::filesystem::path(folder) / file.name).string();
            return {};
        }
        cases.push_back({file.label, path, Kilobytes(file.bytes) + file.holds, file.target});
    }
    return cases;
}

void PrintOverlayHeader(int width, int height)
{
    std::printf("\nOverlay files at %d x %d, default parameters\n", width, height);
    std::printf("  %-34s %14s %15s   %s\n", "", "first frame ms", "then median ms", "file");
}

void PrintOverlayRow(const OverlayCase& overlayCase, double firstFrameMs, double thenMedianMs)
{
    std::printf("  %-34s %14.2f %15.2f   %s\n", overlayCase.label.c_str(), firstFrameMs, thenMedianMs,
                overlayCase.note.c_str());
}

}  // namespace bench
