// What a file may make the decoder do: bytes that claim far more work than
// any valid file of their size (data that inflates past its picture, a JPEG
// frame without a scan, a bit of a progressive coefficient coded twice, GIF
// bytes under a still picture's name) are refused before the work, while the
// valid forms next to them still decode.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "effect/decoding/DecoderGuards.h"
#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/DecoderRewrites.h"
#include "effect/decoding/OverlayDecoding.h"
#include "tests/common/GifEncoding.h"
#include "tests/common/JpegEncoding.h"
#include "tests/common/PngEncoding.h"
#include "tests/unit/decoder_memory_headroom.h"
#include "tests/unit/overlay_test_files.h"

namespace {

using testfiles::Bytes;

constexpr std::int32_t kAnyTextureSide = 16384;
constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(PngInflatedBytes, AFilterByteAndThePackedPixelsOfEveryRowOfEveryPass)
{
    struct Case {
        std::uint32_t width, height;
        std::uint8_t depth, colourType;
        bool interlaced;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {1, 1, 8, 6, false, 5},
        {3, 2, 8, 2, false, 2 * (1 + 9)},
        {10, 1, 1, 0, false, 1 + 2},       // 10 bits in 2 bytes
        {9, 1, 4, 3, false, 1 + 5},        // 36 bits in 5 bytes
        {2, 2, 16, 4, false, 2 * (1 + 8)},
        {1, 1, 8, 6, true, 5},             // the first pass only
        // 8 x 8 RGB, passes of 1x1, 1x1, 2x1, 2x2, 4x2, 4x4, 8x4 pixels
        {8, 8, 8, 2, true, 4 + 4 + 7 + 2 * 7 + 2 * 13 + 4 * 13 + 4 * 25},
        {0, 5, 8, 6, false, 0},
        {5, 5, 8, 5, false, 0},  // no such colour type
    };
    for (const Case& c : cases) {
        PngLayout layout;
        layout.isPng = true;
        layout.width = c.width;
        layout.height = c.height;
        layout.bitDepth = c.depth;
        layout.colourType = c.colourType;
        layout.interlaced = c.interlaced;
        EXPECT_EQ(PngInflatedBytes(layout), c.bytes) << c.width << "x" << c.height << " depth " << int{c.depth};
    }
}

// A 1 x 1 RGBA PNG whose image data inflates to rows of `rowPixels` pixels.
Bytes TinyPngInflatingTo(std::size_t rowPixels, std::size_t rows)
{
    testfiles::PngImage image;
    image.width = 1;
    image.height = 1;
    image.zlib = testfiles::RepeatedRowsZlib({10, 20, 30, 255}, rowPixels, rows);
    return testfiles::EncodePng(image);
}

TEST(PngInflation, DataThatInflatesFarPastItsPictureIsRefusedWithoutInflatingIt)
{
    // 256 MiB of pixels in a few hundred kilobytes.
    Bytes bytes = TinyPngInflatingTo(std::size_t{1} << 20, 64);
    ASSERT_LT(bytes.size(), 4 * kMiB);
    TheDecoderArena().ResetPeak();
    EXPECT_FALSE(DecodeStillPicture(bytes, kAnyTextureSide).pixels);
    EXPECT_LT(TheDecoderArena().PeakBytes(), 8 * kMiB);
    EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
}

TEST(PngInflation, ValidPicturesDecodeWhateverTheirDataCompressesTo)
{
    struct Case {
        const char* what;
        std::uint32_t side;
        std::size_t dataRows;
    };
    const Case cases[] = {
        {"stray rows after the picture, as some encoders leave", 64, 96},
        {"4096 x 4096 from a few kilobytes: 64 MiB inflated", 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfiles::PngImage image;
        image.width = c.side;
        image.height = c.side;
        image.zlib = testfiles::RepeatedRowsZlib({10, 20, 30, 255}, c.side, c.dataRows);
        Bytes bytes = testfiles::EncodePng(image);
        const DecodedOverlay decoded = DecodeStillPicture(bytes, kAnyTextureSide);
        ASSERT_TRUE(decoded.pixels);
        EXPECT_EQ(decoded.height, static_cast<std::int32_t>(c.side));
        EXPECT_EQ(decoded.pixels.get()[0], 10);
    }
}

// The segments of a JPEG, each from its marker to the next segment's marker
// (a scan with its coded data).
std::vector<Bytes> JpegSegments(const Bytes& jpeg)
{
    std::vector<Bytes> segments;
    std::size_t start = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        const bool marker = jpeg[i] == 0xFF && jpeg[i + 1] != 0x00 && !(jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7) &&
                            jpeg[i + 1] != 0xFF;
        if (!marker)
            continue;
        segments.emplace_back(jpeg.begin() + static_cast<std::ptrdiff_t>(start),
                              jpeg.begin() + static_cast<std::ptrdiff_t>(i));
        start = i;
        // Skip the segment's own bytes; scans end at the next marker.
        if (jpeg[i + 1] != 0xDA && jpeg[i + 1] != 0xD9 && i + 3 < jpeg.size())
            i += 1 + ((std::size_t{jpeg[i + 2]} << 8) | jpeg[i + 3]);
    }
    segments.emplace_back(jpeg.begin() + static_cast<std::ptrdiff_t>(start), jpeg.end());
    return segments;
}

bool IsScan(const Bytes& segment)
{
    return segment.size() > 1 && segment[1] == 0xDA;
}

Bytes Joined(const std::vector<Bytes>& parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Bytes CommittedSeed(const char* name)
{
    return testfiles::ReadBytes((std::filesystem::path(ZEV_SOURCE_DIR) / "tests/fuzz/seeds" / name).string());
}

TEST(JpegProgression, EachBitOfEachCoefficientMayBeCodedOnce)
{
    const Bytes progressive = CommittedSeed("progressive-444.jpg");
    const std::vector<Bytes> segments = JpegSegments(progressive);
    ASSERT_EQ(Joined(segments), progressive);
    std::vector<Bytes> scans;
    std::vector<Bytes> withoutScans;
    for (const Bytes& segment : segments)
        (IsScan(segment) ? scans : withoutScans).push_back(segment);
    ASSERT_GE(scans.size(), 3u);

    // The frame's segments up to its end marker, with the scans given.
    const auto withScans = [&](std::vector<Bytes> chosen) {
        std::vector<Bytes> parts(withoutScans.begin(), withoutScans.end() - 1);
        parts.insert(parts.end(), chosen.begin(), chosen.end());
        parts.push_back(withoutScans.back());
        return Joined(parts);
    };
    std::vector<Bytes> repeatedFirst = scans;
    repeatedFirst.push_back(scans.front());
    std::vector<Bytes> repeatedLast = scans;
    repeatedLast.push_back(scans.back());
    std::vector<Bytes> reversed(scans.rbegin(), scans.rend());

    EXPECT_TRUE(JpegIsSafeToDecode(progressive));
    EXPECT_TRUE(JpegIsSafeToDecode(withScans(scans)));
    EXPECT_TRUE(JpegIsSafeToDecode(withScans({scans.front()})));  // cut short after its first scan
    EXPECT_FALSE(JpegIsSafeToDecode(withScans(repeatedFirst)));
    EXPECT_FALSE(JpegIsSafeToDecode(withScans(repeatedLast)));
    EXPECT_FALSE(JpegIsSafeToDecode(withScans(reversed)));
    EXPECT_FALSE(JpegIsSafeToDecode(withScans({})));
}

TEST(JpegProgression, ASequentialFrameWithoutAScanIsRefused)
{
    const std::vector<Bytes> segments = JpegSegments(testfiles::GradientJpeg());
    std::vector<Bytes> withoutScan;
    for (const Bytes& segment : segments)
        if (!IsScan(segment))
            withoutScan.push_back(segment);
    ASSERT_LT(withoutScan.size(), segments.size());
    Bytes bytes = Joined(withoutScan);
    EXPECT_FALSE(JpegIsSafeToDecode(bytes));
    EXPECT_FALSE(DecodeStillPicture(bytes, kAnyTextureSide).pixels);
}

// A flat JPEG frame of the largest size, with these components and scans.
Bytes LargestJpeg(bool progressive, std::vector<testfiles::JpegSampling> components,
                  std::vector<testfiles::JpegScan> scans)
{
    return testfiles::EncodeFlatJpeg({8192, 8192, progressive, std::move(components), std::move(scans)});
}

// Each of these the decoder takes for seconds and up to 844 MiB; the guards
// refuse them before it holds anything.
TEST(JpegScanWork, FramesScannedFarTooOftenOrNotAtAllAreRefusedAtOnce)
{
    const std::vector<testfiles::JpegSampling> smallFirst = {{1, 1}, {4, 4}, {4, 4}};
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"grey, every AC band alone in 11 bits: 694 passes",
         LargestJpeg(true, {{}}, testfiles::EveryBandInEveryBit(1, 10))},
        {"4:4:4, a pass a coefficient: 64 passes",
         LargestJpeg(true, {{}, {}, {}}, testfiles::PassesOverEveryBlock(3, 64))},
        {"progressive, only the DC of a sixteenth of the picture",
         LargestJpeg(true, smallFirst, {{{0}, 0, 0, 0, 0}})},
        {"sequential, only a sixteenth of the picture", LargestJpeg(false, smallFirst, {{{0}, 0, 63, 0, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.bytes.size(), kMiB);
        Bytes bytes = c.bytes;
        TheDecoderArena().ResetPeak();
        EXPECT_FALSE(DecodeStillPicture(bytes, kAnyTextureSide).pixels);
        EXPECT_EQ(TheDecoderArena().PeakBytes(), 0u);
    }
}

// A GIF of `frames` frames of 1 x 1 pixel on a screen of the given size.
Bytes GifOfTinyFrames(int screenWidth, int screenHeight, int frames)
{
    std::vector<testfiles::GifFrame> list(static_cast<std::size_t>(frames));
    for (testfiles::GifFrame& frame : list) {
        frame.width = 1;
        frame.height = 1;
        frame.indices = {1};
    }
    return testfiles::EncodeGif(screenWidth, screenHeight, testfiles::FourColours(), list);
}

TEST(GifRules, HoldForGifBytesOnBothPaths)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"one frame", GifOfTinyFrames(4, 4, 1), true},
        {"no frame, large screen", GifOfTinyFrames(4096, 4096, 0), false},
        {"16384 tiny frames", GifOfTinyFrames(1, 1, 16384), true},
        {"16385 tiny frames", GifOfTinyFrames(1, 1, 16385), false},
        {"a screen past the pixel limit", GifOfTinyFrames(8192, 8193, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes still = c.bytes;
        Bytes animation = c.bytes;
        EXPECT_EQ(static_cast<bool>(DecodeStillPicture(still, kAnyTextureSide).pixels), c.decodes);
        EXPECT_EQ(static_cast<bool>(DecodeAnimatedGif(animation, kAnyTextureSide).pixels), c.decodes);
        EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
    }
}

TEST(DecodeFailure, TheLimitIsTheFilesDoingNotTheSystems)
{
    Bytes bytes = GifOfTinyFrames(64, 64, 3);
    const DecoderMemoryHeadroom limit(1024);
    const DecodedOverlay decoded = DecodeAnimatedGif(bytes, kAnyTextureSide);
    EXPECT_FALSE(decoded.pixels);
    EXPECT_FALSE(decoded.outOfSystemMemory);
}

}  // namespace
