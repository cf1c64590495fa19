// The BMP forms the decoder in use refuses or misreads, through the effect's
// decode path: run-length codes, each one and at every edge (cut runs,
// deltas past the end, data that stops early); colour masks in the 52- and
// 56-byte headers and the OS/2 2.x headers; bytes between the palette and
// the pixels. Each decodes to the colours its picture holds, written out in
// the cases themselves, or is refused where no valid file is like it. Also
// the PNG palette chunk of no entries, which is refused.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayDecoding.h"
#include "tests/common/BmpEncoding.h"
#include "tests/common/PalettedPicture.h"
#include "tests/common/PngEncoding.h"

namespace {

using testfiles::Bytes;
using testfiles::GifColour;

constexpr std::int32_t kAnyTextureSide = 16384;

// Sixteen colours far apart, 'a' to 'p'.
const std::vector<GifColour>& Letters()
{
    static const std::vector<GifColour> colours = [] {
        std::vector<GifColour> list;
        for (int i = 0; i < 16; ++i)
            list.push_back({static_cast<std::uint8_t>(i * 16 + 8), static_cast<std::uint8_t>(255 - i * 13),
                            static_cast<std::uint8_t>(i % 2 == 0 ? 30 : 220)});
        return list;
    }();
    return colours;
}

std::uint8_t L(char letter)
{
    return static_cast<std::uint8_t>(letter - 'a');
}

// Two indices a byte, as RLE4 packs them.
std::uint8_t L2(char high, char low)
{
    return static_cast<std::uint8_t>(L(high) << 4 | L(low));
}

// Rows top first: '.' transparent, '#' opaque black, a letter its colour.
// RGBA, rows bottom first, as a decode gives them.
Bytes Rgba(const std::vector<std::string>& rows)
{
    Bytes rgba;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        for (char c : *row) {
            if (c == '.')
                rgba.insert(rgba.end(), {0, 0, 0, 0});
            else if (c == '#')
                rgba.insert(rgba.end(), {0, 0, 0, 255});
            else
                rgba.insert(rgba.end(), {Letters()[L(c)].r, Letters()[L(c)].g, Letters()[L(c)].b, 255});
        }
    }
    return rgba;
}

// The decode's pixels, empty when it fails; all decoder memory given back.
Bytes Decoded(Bytes bytes, int& width, int& height)
{
    Bytes pixels;
    {
        const DecodedOverlay decoded = DecodeStillPicture(bytes, kAnyTextureSide);
        if (decoded.pixels) {
            width = decoded.width;
            height = decoded.height;
            pixels.assign(decoded.pixels.get(), decoded.pixels.get() + std::size_t{4} * width * height);
        }
    }
    EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
    return pixels;
}

void ExpectDecodesTo(const Bytes& bytes, const std::vector<std::string>& rows)
{
    int width = 0, height = 0;
    const Bytes pixels = Decoded(bytes, width, height);
    ASSERT_FALSE(pixels.empty()) << "not decoded";
    ASSERT_EQ(height, static_cast<int>(rows.size()));
    ASSERT_EQ(width, static_cast<int>(rows[0].size()));
    EXPECT_EQ(pixels, Rgba(rows));
}

struct RunLengthCase {
    const char* what;
    int bits;  // 8: RLE8, 4: RLE4
    Bytes codes;
    std::vector<std::string> rows;
    std::size_t paletteEntries = 16;
};

// The first entries of the letters' colours.
std::vector<GifColour> LetterPalette(std::size_t entries)
{
    return {Letters().begin(), Letters().begin() + static_cast<std::ptrdiff_t>(entries)};
}

Bytes RunLengthFile(const RunLengthCase& c)
{
    const std::vector<GifColour> palette = LetterPalette(c.paletteEntries);
    const testfiles::BmpPlan plan = {c.bits, 40, c.bits == 8 ? 1u : 2u, false};
    return testfiles::EncodeBmp(plan, static_cast<int>(c.rows[0].size()), static_cast<int>(c.rows.size()), palette,
                                c.codes);
}

TEST(RunLengthBmp, EveryCodeDrawsAsTheFormatSays)
{
    const std::uint8_t a = L('a'), b = L('b'), c = L('c'), d = L('d'), e = L('e'), f = L('f'), g = L('g'), h = L('h');
    const RunLengthCase cases[] = {
        {"runs and an end of line", 8, {4, a, 0, 0, 2, b, 2, c, 0, 1}, {"bbcc", "aaaa"}},
        {"an absolute run of odd length, padded", 8, {0, 3, a, b, c, 0, 2, d, 0, 1}, {"abcdd"}},
        {"an absolute run of even length", 8, {0, 4, a, b, c, d, 0, 1}, {"abcd"}},
        {"RLE4: a run takes two indices in turn", 4, {5, L2('a', 'b'), 0, 1}, {"ababa"}},
        {"RLE4: absolute runs, padded to whole words",
         4,
         {0, 5, L2('a', 'b'), L2('c', 'd'), L2('e', 'a'), 0, 0, 0, 0, 3, L2('f', 'g'), L2('h', 'a'), 0, 1},
         {"fgh..", "abcde"}},
        {"an end of line leaves the rest of the row transparent", 8, {2, a, 0, 0, 1, b, 0, 1}, {"b...", "aa.."}},
        {"a delta along the row and up", 8, {1, a, 0, 2, 2, 1, 1, b, 0, 1}, {"....", "...b", "a..."}},
        {"a delta past the last row ends the picture", 8, {3, a, 0, 2, 0, 5, 3, b}, {"...", "aaa"}},
        {"a delta past the end of the row cuts the rest of it",
         8,
         {1, a, 0, 2, 9, 0, 2, b, 0, 0, 1, c, 0, 1},
         {"c..", "a.."}},
        {"an early end of the bitmap", 8, {3, a, 0, 1, 3, b}, {"...", "...", "aaa"}},
        {"an end of the bitmap at once: all transparent", 8, {0, 1}, {"..", ".."}},
        {"data that ends without an end of the bitmap", 8, {3, a, 0, 0, 1, b}, {"b..", "aaa"}},
        {"data cut inside a code", 8, {2, a, 3}, {"aa."}},
        {"an absolute run cut by the end of the data", 8, {0, 5, a, b}, {"ab..."}},
        {"RLE4: an absolute run cut by the end of the data", 4, {0, 5, L2('a', 'b')}, {"ab..."}},
        {"a run past the end of the row is cut, and nothing wraps to the row below",
         8,
         {1, b, 0, 0, 5, a, 1, c, 0, 1},
         {"aaa", "b.."}},
        {"an absolute run past the end of the row is cut, its data passed over whole",
         8,
         {1, f, 0, 0, 0, 5, a, b, c, d, e, 0, 0, 0, 1, g, 0, 1},
         {"g..", "abc", "f.."}},
        {"codes past the last row are ignored", 8, {2, a, 0, 0, 2, b, 0, 1}, {"aa"}},
        {"an index past the palette shows opaque black", 8, {2, a, 2, h, 0, 1}, {"aa##"}, 4},
        {"RLE4: an index past the palette shows opaque black", 4, {4, L2('b', 'h'), 0, 1}, {"b#b#"}, 4},
    };
    for (const RunLengthCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectDecodesTo(RunLengthFile(c), c.rows);
    }
}

// Files of a form that no valid file has, or past the limits, are refused
// before any memory is taken for their pictures.
TEST(RunLengthBmp, WhatNoValidFileHoldsIsLeftToTheDecoderToRefuse)
{
    const auto file = [](int bits, std::uint32_t compression, int width, int height, std::size_t entries) {
        return testfiles::EncodeBmp({bits, 40, compression, height < 0}, width, height < 0 ? -height : height,
                                    LetterPalette(entries), {2, 0, 0, 1});
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::int32_t maxTextureSide;
    };
    const Case cases[] = {
        {"rows top first", file(8, 1, 2, -2, 16), kAnyTextureSide},
        {"RLE8 of 4-bit indices", file(4, 1, 2, 2, 16), kAnyTextureSide},
        {"RLE4 of 8-bit indices", file(8, 2, 2, 2, 16), kAnyTextureSide},
        {"no palette", file(8, 1, 2, 2, 0), kAnyTextureSide},
        {"a side past the texture's", file(8, 1, 2049, 1, 16), 2048},
        {"past the picture limit", file(8, 1, 8192, 8193, 16), kAnyTextureSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.bytes;
        TheDecoderArena().ResetPeak();
        EXPECT_FALSE(DecodeStillPicture(bytes, c.maxTextureSide).pixels);
        EXPECT_LT(TheDecoderArena().PeakBytes(), std::size_t{1} << 20) << "memory taken for the picture";
        EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
    }
}

// A run-length file a few bytes long may claim the largest picture: it costs
// what a valid one of that size does (a valid one may skip every pixel),
// no more memory than its picture.
TEST(RunLengthBmp, AFewBytesOfALargePictureDecodeToItsSkippedPixels)
{
    constexpr int kSide = 4096;
    Bytes bytes = testfiles::EncodeBmp({8, 40, 1, false}, kSide, kSide, Letters(), {2, L('b'), 0, 1});
    TheDecoderArena().ResetPeak();
    const DecodedOverlay decoded = DecodeStillPicture(bytes, kAnyTextureSide);
    ASSERT_TRUE(decoded.pixels);
    const std::size_t pictureBytes = std::size_t{4} * kSide * kSide;
    EXPECT_LT(TheDecoderArena().PeakBytes(), pictureBytes + (std::size_t{1} << 20));
    const unsigned char* bottomLeft = decoded.pixels.get();
    EXPECT_EQ(Bytes(bottomLeft, bottomLeft + 12), Rgba({"bb."}));
    std::size_t opaque = 0;
    for (std::size_t i = 3; i < pictureBytes; i += 4)
        opaque += decoded.pixels.get()[i] != 0 ? 1 : 0;
    EXPECT_EQ(opaque, 2u);
}

// Pixels as 16- or 32-bit values, rows of `width` as stored, each padded to
// 4 bytes, in a header form with masks.
Bytes MaskedBmp(const testfiles::BmpPlan& plan, int width, const std::vector<std::uint32_t>& values)
{
    Bytes pixels;
    for (std::size_t i = 0; i < values.size(); ++i) {
        testfiles::bmpencoding::PutLittleEndian(pixels, values[i], plan.bitsPerPixel / 8);
        if ((i + 1) % static_cast<std::size_t>(width) == 0)
            pixels.resize((pixels.size() + 3) / 4 * 4, 0);
    }
    const int height = static_cast<int>(values.size()) / width;
    return testfiles::EncodeBmp(plan, width, height, {}, pixels);
}

// Each channel's bits widened to 8 by repeating them: 5 bits of 16 are 132,
// 6 bits of 32 are 130.
TEST(MaskedBmp, MasksInEveryHeaderFormGiveTheirColours)
{
    using Masks = std::array<std::uint32_t, 4>;
    const Masks m565 = {0xF800, 0x07E0, 0x001F, 0};
    const Masks m555 = {0x7C00, 0x03E0, 0x001F, 0};
    const Masks m1555 = {0x7C00, 0x03E0, 0x001F, 0x8000};
    const Masks m8888 = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const Masks m888 = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    const std::vector<std::uint32_t> primaries565 = {0xF800, 0x07E0, 0x001F, 0x8410};
    const Bytes rgb565 = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 132, 130, 132, 255};
    struct Case {
        const char* what;
        testfiles::BmpPlan plan;
        std::vector<std::uint32_t> values;  // one row, or rows of 2 where said
        Bytes rgba;                         // rows bottom first
        int width = 0;                      // 0: one row
    };
    const Case cases[] = {
        {"5-6-5 in 52 bytes", {16, 52, 3, false, 0, m565}, primaries565, rgb565},
        {"5-6-5 in 56 bytes", {16, 56, 3, false, 0, m565}, primaries565, rgb565},
        {"5-6-5 in 56 bytes, rows of 2 top first",
         {16, 56, 3, true, 0, m565},
         primaries565,
         {0, 0, 255, 255, 132, 130, 132, 255, 255, 0, 0, 255, 0, 255, 0, 255},
         2},
        {"5-5-5 in 52 bytes", {16, 52, 3, false, 0, m555}, {0x7C00, 0x4210}, {255, 0, 0, 255, 132, 132, 132, 255}},
        {"1-5-5-5 with alpha in 56 bytes",
         {16, 56, 3, false, 0, m1555},
         {0xFC00, 0x03E0},
         {255, 0, 0, 255, 0, 255, 0, 0}},
        {"8-8-8-8 with alpha in 56 bytes", {32, 56, 3, false, 0, m8888}, {0x80102030}, {0x10, 0x20, 0x30, 0x80}},
        {"8-8-8 in 52 bytes, the fourth byte no alpha", {32, 52, 3, false, 0, m888}, {0xAA102030},
         {0x10, 0x20, 0x30, 255}},
        {"8-8-8 in 56 bytes, an alpha mask of none", {32, 56, 3, false, 0, m888}, {0xAA102030},
         {0x10, 0x20, 0x30, 255}},
        {"no masks in 52 bytes: 5-5-5", {16, 52, 0, false, 0, m565}, {0x7C00}, {255, 0, 0, 255}},
        {"a gap after the masks of the 40-byte form", {16, 40, 3, false, 6, m565}, primaries565, rgb565},
        {"a gap before 32-bit pixels", {32, 108, 3, false, 10, m8888}, {0x80102030}, {0x10, 0x20, 0x30, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int width = 0, height = 0;
        const int rowWidth = c.width > 0 ? c.width : static_cast<int>(c.values.size());
        EXPECT_EQ(Decoded(MaskedBmp(c.plan, rowWidth, c.values), width, height), c.rgba);
    }
}

// Paletted and 24-bit pictures in the OS/2 forms and with bytes between the
// palette (or the header) and the pixels: the colours their palettes hold.
TEST(PalettedBmp, EveryHeaderFormAndGapShowsThePalettesColours)
{
    struct Case {
        const char* what;
        testfiles::BmpPlan plan;
        int entries;
    };
    const Case cases[] = {
        {"OS/2, 8 bits, a gap of one byte", {8, 12, 0, false, 1}, 256},
        {"OS/2, 8 bits, a gap of 6 bytes", {8, 12, 0, false, 6}, 256},
        {"OS/2, 4 bits, a gap of 100 bytes", {4, 12, 0, false, 100}, 16},
        {"OS/2, 24 bits, a gap", {24, 12, 0, false, 5}, 256},
        {"Windows, 8 bits, a gap of one entry", {8, 40, 0, false, 4}, 256},
        {"Windows, 4 bits, a gap", {4, 40, 0, false, 9}, 16},
        {"Windows, 24 bits, a gap", {24, 40, 0, false, 2}, 256},
        {"Windows, 8 bits in 56 bytes", {8, 56, 0, false}, 256},
        {"OS/2 2.x short form, 8 bits", {8, 16, 0, false}, 256},
        {"OS/2 2.x short form, 24 bits", {24, 16, 0, false}, 256},
        {"OS/2 2.x full form, 1 bit", {1, 64, 0, false}, 2},
        {"OS/2 2.x full form, 8 bits, a gap", {8, 64, 0, false, 3}, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testfiles::PalettedPicture picture =
            testfiles::StripesOfLastEntries(13, 3, c.entries, std::min(c.entries, 5));
        int width = 0, height = 0;
        EXPECT_EQ(Decoded(testfiles::EncodePalettedBmp(picture, c.plan), width, height),
                  picture.TrueRgbaBottomRowFirst());
    }
}

// A paletted PNG of 2 x 1 pixels of index 0, whose palette chunk holds
// `entries` entries.
Bytes PalettedPngWithEntries(std::size_t entries)
{
    testfiles::PngImage image;
    image.width = 2;
    image.height = 1;
    image.colourType = 3;
    image.palette.assign(entries * 3, 90);
    image.zlib = testfiles::StoredZlib({0, 0, 0});
    Bytes png = testfiles::EncodePng(image);
    if (entries == 0) {  // the encoder leaves an empty palette out
        Bytes chunk;
        testfiles::pngencoding::PutChunk(chunk, "PLTE", Bytes{});
        constexpr std::size_t kAfterHeader = 8 + 12 + 13;
        png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
    }
    return png;
}

TEST(PngPalette, AChunkOfNoEntriesIsRefusedAndOneOfAnyOtherCountShows)
{
    for (std::size_t entries : {0u, 1u, 255u, 256u}) {
        SCOPED_TRACE(std::to_string(entries) + " entries");
        int width = 0, height = 0;
        const Bytes pixels = Decoded(PalettedPngWithEntries(entries), width, height);
        if (entries == 0)
            EXPECT_TRUE(pixels.empty());
        else
            EXPECT_EQ(pixels, Bytes({90, 90, 90, 255, 90, 90, 90, 255}));
    }
}

}  // namespace
