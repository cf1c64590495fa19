// The overlay decode path against hostile files: the guards let every valid
// file through to the same pixels and refuse what the decoder in use
// mishandles, every file that once broke it is refused cleanly, and a decode
// survives every allocation that can fail on it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "effect/decoding/DecoderGuards.h"
#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayDecoding.h"
#include "tests/common/AnimatedGifMaker.h"
#include "tests/common/BmpEncoding.h"
#include "tests/unit/decoder_memory_headroom.h"
#include "tests/unit/overlay_test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Bytes;

constexpr std::int32_t kAnyTextureSide = 16384;

// The segments of the gradient JPEG, by offset: tables, frame, scan.
Bytes GradientPart(std::size_t from, std::size_t to)
{
    const Bytes& jpeg = testfiles::GradientJpeg();
    return Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(from), jpeg.begin() + static_cast<std::ptrdiff_t>(to));
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A Huffman table segment of one DC table (slot 0) with codes codes: 255 of
// length 8 and the rest of length 9, which the code space holds.
Bytes HuffmanSegmentWithCodes(int codes)
{
    const int longer = codes - 255;
    const auto length = static_cast<std::uint16_t>(2 + 17 + codes);
    Bytes segment = {0xFF, 0xC4, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0x00};
    for (int bits = 1; bits <= 16; ++bits)
        segment.push_back(static_cast<std::uint8_t>(bits == 8 ? 255 : bits == 9 ? longer : 0));
    for (int i = 0; i < codes; ++i)
        segment.push_back(static_cast<std::uint8_t>(i));
    return segment;
}

// The gradient JPEG with extra segments right after its start.
Bytes GradientWithSegmentFirst(const Bytes& segment)
{
    const Bytes& jpeg = testfiles::GradientJpeg();
    return Joined({GradientPart(0, 2), segment, GradientPart(2, jpeg.size())});
}

// The gradient JPEG's scan names these tables for its first component.
Bytes GradientWithFirstScanTables(std::uint8_t tables)
{
    Bytes jpeg = testfiles::GradientJpeg();
    constexpr std::size_t kFirstComponentTables = 0x251 + 6;
    jpeg[kFirstComponentTables] = tables;
    return jpeg;
}

// The decoder's own answer for bytes, rows bottom first, as the effect asks.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct ValidFile {
    std::string name;
    Bytes bytes;
};

// Valid files of every format, the JPEGs from several encoders.
std::vector<ValidFile> ValidFiles()
{
    std::vector<ValidFile> files = {{"gradient.jpg", testfiles::GradientJpeg()},
                                    {"256 Huffman codes", GradientWithSegmentFirst(HuffmanSegmentWithCodes(256))}};
    for (const fs::path& path : FilesIn(fs::path(ZEV_SOURCE_DIR) / "tests/fuzz/seeds"))
        files.push_back({path.filename().string(), testfiles::ReadBytes(path.string())});
    const testfiles::ScratchFolder folder;
    const testfiles::StillFormat formats[] = {testfiles::StillFormat::Png, testfiles::StillFormat::Bmp,
                                              testfiles::StillFormat::Tga};
    for (testfiles::StillFormat format : formats) {
        for (int channels : {3, 4}) {
            const std::string path = folder / "still";
            EXPECT_TRUE(testfiles::WriteStill(path, format, testfiles::GradientPicture(), channels));
            files.push_back({"written format " + std::to_string(static_cast<int>(format)) + ", " +
                                 std::to_string(channels) + " channels",
                             testfiles::ReadBytes(path)});
        }
    }
    return files;
}

TEST(DecoderGuards, ValidFilesPassAndDecodeToTheDecodersOwnPixels)
{
    for (const ValidFile& file : ValidFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(StillPictureIsSafeToDecode(file.bytes));
        Bytes bytes = file.bytes;
        const DecodedOverlay decoded = DecodeStillPicture(bytes, kAnyTextureSide);
        ASSERT_TRUE(decoded.pixels);
        const Bytes direct = testfiles::DecodedDirectly(file.bytes);
        ASSERT_EQ(direct.size(), static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height) * 4);
        EXPECT_TRUE(std::equal(direct.begin(), direct.end(), decoded.pixels.get()));
    }
}

// A picture written by stb's writer, cut to the given share of its pixel
// data (the header kept whole).
Bytes WrittenAndCut(testfiles::StillFormat format, std::size_t headerBytes, double share)
{
    const testfiles::ScratchFolder folder;
    const std::string path = folder / "still";
    EXPECT_TRUE(testfiles::WriteStill(path, format, testfiles::GradientPicture(), 4));
    Bytes bytes = testfiles::ReadBytes(path);
    const auto pixelBytes = static_cast<double>(bytes.size() - headerBytes);
    bytes.resize(headerBytes + static_cast<std::size_t>(pixelBytes * share));
    return bytes;
}

TEST(DecoderGuards, RefuseOnlyPastTheLimitOfEachFault)
{
    constexpr std::size_t kTgaHeader = 18;
    constexpr std::size_t kBmpHeaders = 14 + 108;  // 32-bit pictures take the header with masks
    struct Case {
        const char* what;
        Bytes bytes;
        bool safe;
    };
    const Case cases[] = {
        {"Huffman table of 256 codes", GradientWithSegmentFirst(HuffmanSegmentWithCodes(256)), true},
        {"Huffman table of 257 codes", GradientWithSegmentFirst(HuffmanSegmentWithCodes(257)), false},
        {"scan with the defined tables 1 and 1", GradientWithFirstScanTables(0x11), true},
        {"scan with DC table 2, never defined", GradientWithFirstScanTables(0x20), false},
        {"scan with AC table 3, never defined", GradientWithFirstScanTables(0x03), false},
        {"JPEG scan data cut to its first 80 bytes", Joined({GradientPart(0, 0x25F + 80), {0xFF, 0xD9}}), true},
        {"JPEG scan without data", Joined({GradientPart(0, 0x25F), {0xFF, 0xD9}}), false},
        {"TGA with 60% of its pixels", WrittenAndCut(testfiles::StillFormat::Tga, kTgaHeader, 0.6), true},
        {"TGA with 40% of its pixels", WrittenAndCut(testfiles::StillFormat::Tga, kTgaHeader, 0.4), false},
        {"BMP with 60% of its pixels", WrittenAndCut(testfiles::StillFormat::Bmp, kBmpHeaders, 0.6), true},
        {"BMP with 40% of its pixels", WrittenAndCut(testfiles::StillFormat::Bmp, kBmpHeaders, 0.4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StillPictureIsSafeToDecode(c.bytes), c.safe);
    }
}

// Every file here once made the decoder fault (or hold a frame for seconds).
// Each is refused, with all decoder memory given back, except those whose
// fault lies in arithmetic the decoder is now compiled to wrap: they decode.
TEST(OverlayCrashers, EveryFileIsRefusedOnBothPathsOrDecodesCleanly)
{
    const std::set<std::string> decoding = {"jpeg-bit-reader-past-the-scan-data.jpg",
                                            "jpeg-dc-prediction-overflow.jpg"};
    const std::vector<fs::path> files = FilesIn(fs::path(ZEV_SOURCE_DIR) / "tests/data/overlay-crashers");
    ASSERT_GT(files.size(), decoding.size());
    for (const fs::path& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        const Bytes bytes = testfiles::ReadBytes(path.string());
        ASSERT_FALSE(bytes.empty());
        Bytes still = bytes;
        Bytes animation = bytes;
        EXPECT_EQ(static_cast<bool>(DecodeStillPicture(still, kAnyTextureSide).pixels), decoding.count(name) == 1);
        EXPECT_FALSE(DecodeAnimatedGif(animation, kAnyTextureSide).pixels);
        EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
    }
}

// The decoder's out-of-memory paths (the GIF one freed its delay list twice
// in this version) are taken one after another: with every headroom below
// what a decode needs, some allocation fails. Each decode either fails or
// gives the whole picture, and gives all memory back.
TEST(DecoderMemoryFailure, EveryFailedAllocationLeavesADecodeWholeOrEmpty)
{
    std::vector<testfiles::GifFrame> frames(9);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i].indices = {static_cast<std::uint8_t>(i % 4)};
    const Bytes gif = testfiles::EncodeGif(1, 1, testfiles::FourColours(), frames);
    struct Case {
        const char* what;
        Bytes bytes;
        bool animated;
    };
    const std::vector<testfiles::GifColour> palette(16, testfiles::GifColour{1, 2, 3});
    const Bytes runLength =
        testfiles::EncodeBmp({4, 40, 2, false}, 5, 3, palette, {5, 0x12, 0, 2, 1, 1, 3, 0x45, 0, 1});
    const Case cases[] = {{"GIF of nine frames", gif, true},
                          {"gradient JPEG", testfiles::GradientJpeg(), false},
                          {"RLE4 BMP", runLength, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto decode = [&c] {
            Bytes copy = c.bytes;
            return c.animated ? DecodeAnimatedGif(copy, kAnyTextureSide) : DecodeStillPicture(copy, kAnyTextureSide);
        };
        TheDecoderArena().ResetPeak();
        ASSERT_TRUE(decode().pixels);
        const std::size_t needed = TheDecoderArena().PeakBytes();
        int failed = 0;
        for (std::size_t headroom = 0; headroom <= needed; headroom += 8) {
            const DecoderMemoryHeadroom cap(headroom);
            {
                const DecodedOverlay decoded = decode();
                failed += decoded.pixels ? 0 : 1;
                if (decoded.pixels && c.animated) {
                    EXPECT_EQ(decoded.frameCount, 9);
                }
            }
            EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
        }
        EXPECT_GT(failed, 3) << "the headrooms should have failed several allocations";
    }
}

// Colour index of the maker's checkerboard at (x, y) of a frame, top row 0.
int CheckerIndex(int frame, int x, int y)
{
    return ((x + frame * 8) / 32 + y / 32 + frame / 16) % 4;
}

TEST(OverlayDecoding, MadeAnimationsDecodeFrameByFrameWithTheirDelays)
{
    const int width = 70, height = 40, frames = 20;
    std::vector<std::uint8_t> bytes = gif_maker::MovingCheckerboardGif(width, height, frames, 7);
    const DecodedOverlay gif = DecodeAnimatedGif(bytes, kAnyTextureSide);
    ASSERT_TRUE(gif.pixels);
    ASSERT_EQ(gif.width, width);
    ASSERT_EQ(gif.height, height);
    ASSERT_EQ(gif.frameCount, frames);
    EXPECT_EQ(gif.delaysMs, std::vector<std::int32_t>(frames, 70));

    // Index 0 is the only colour with a red of 255 and a blue of 40.
    const auto at = [&](int frame, int x, int row) {
        return (static_cast<std::size_t>(frame) * height * width + static_cast<std::size_t>(row) * width + x) * 4;
    };
    for (int frame = 0; frame < frames; ++frame) {
        for (int row = 0; row < height; ++row) {
            const int y = height - 1 - row;  // rows come bottom first
            for (int x = 0; x < width; ++x) {
                const unsigned char* pixel = gif.pixels.get() + at(frame, x, row);
                const bool red = pixel[0] == 255 && pixel[2] == 40;
                ASSERT_EQ(red, CheckerIndex(frame, x, y) == 0) << "frame " << frame << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
