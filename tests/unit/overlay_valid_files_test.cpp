// Valid overlay files of every format and variant through the effect's decode
// path: the guards refuse none of them, and each decodes to the decoder's own
// pixels, or, where the decoder in use reads the file wrong, to its pixels
// for the same picture in a form it reads right, and to the colours the
// file's palette holds; every BMP to what the format's rules give
// (tests/common/BmpReference.h); each GIF to its frames as browsers compose
// them. The corpus: every seed of the fuzz target
// (tests/common/OverlaySeeds.h), its committed JPEGs, and the files from real
// encoders in tests/data/valid-overlays (scripts/make-valid-overlays.sh).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayDecoding.h"
#include "tests/common/BmpEncoding.h"
#include "tests/common/BmpReference.h"
#include "tests/common/GifReference.h"
#include "tests/common/OverlaySeeds.h"
#include "tests/common/PngEncoding.h"
#include "tests/unit/overlay_test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Bytes;

constexpr std::int32_t kAnyTextureSide = 16384;

std::string Extension(const std::string& name)
{
    return fs::path(name).extension().string();
}

std::vector<testfiles::OverlaySeed> CommittedFiles(const char* folder)
{
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ZEV_SOURCE_DIR) / folder))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<testfiles::OverlaySeed> files;
    for (const fs::path& path : paths)
        files.push_back({path.filename().string(), testfiles::ReadBytes(path.string()), {}});
    return files;
}

std::vector<testfiles::OverlaySeed> Corpus()
{
    std::vector<testfiles::OverlaySeed> corpus = testfiles::OverlaySeeds();
    for (const char* folder : {"tests/fuzz/seeds", "tests/data/valid-overlays"}) {
        const std::vector<testfiles::OverlaySeed> committed = CommittedFiles(folder);
        corpus.insert(corpus.end(), committed.begin(), committed.end());
    }
    return corpus;
}

// Where two decodes first differ, for a message that points at the pixel.
::testing::AssertionResult SamePixels(const Bytes& expected, const DecodedOverlay& decoded)
{
    const std::size_t frames = decoded.frameCount > 0 ? static_cast<std::size_t>(decoded.frameCount) : 1;
    const std::size_t size =
        static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height) * 4 * frames;
    if (size != expected.size())
        return ::testing::AssertionFailure() << decoded.width << "x" << decoded.height << " x" << frames
                                             << " decoded, " << expected.size() << " bytes expected";
    const auto* pixels = decoded.pixels.get();
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), pixels);
    if (mismatch.first == expected.end())
        return ::testing::AssertionSuccess();
    const auto at = static_cast<std::size_t>(mismatch.first - expected.begin());
    const std::size_t pixel = at / 4;
    return ::testing::AssertionFailure()
           << "pixel " << pixel % static_cast<std::size_t>(decoded.width) << ", row from the bottom "
           << pixel / static_cast<std::size_t>(decoded.width) % static_cast<std::size_t>(decoded.height) << ", frame "
           << pixel / (static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height))
           << ", channel " << at % 4 << ": " << int{*mismatch.second} << " decoded, " << int{*mismatch.first}
           << " expected";
}

void ExpectStillDecodesTo(const Bytes& file, const Bytes& expected)
{
    Bytes bytes = file;  // the decode rewrites them
    const DecodedOverlay decoded = DecodeStillPicture(bytes, kAnyTextureSide);
    ASSERT_TRUE(decoded.pixels) << "not decoded";
    EXPECT_EQ(decoded.frameCount, 0);
    EXPECT_TRUE(SamePixels(expected, decoded));
}

// Every frame as browsers compose them, worked out from the file's blocks by
// the tests' own reader.
void ExpectGifDecodesFrameByFrame(const testfiles::OverlaySeed& file)
{
    const gif_reference::Animation expected = gif_reference::Decode(file.bytes);
    ASSERT_FALSE(expected.frames.empty()) << "the reference reader refuses it";
    const DecodedOverlay gif = DecodeAnimatedGif(file.bytes, kAnyTextureSide);
    ASSERT_TRUE(gif.pixels) << "not decoded";
    EXPECT_EQ(gif.frameCount, static_cast<std::int32_t>(expected.frames.size()));
    EXPECT_EQ(gif.delaysMs, std::vector<std::int32_t>(expected.delaysMs.begin(), expected.delaysMs.end()));
    EXPECT_TRUE(SamePixels(gif_reference::BottomRowFirst(expected), gif));
}

// What a still file must decode to: the decoder's own pixels for it, or for
// its equivalent where it has one; for a BMP the decoder does not read at
// all, what the format's rules give.
Bytes ExpectedStill(const testfiles::OverlaySeed& file)
{
    const Bytes direct = testfiles::DecodedDirectly(file.sameAs.empty() ? file.bytes : file.sameAs);
    if (direct.empty() && Extension(file.name) == ".bmp")
        return testfiles::BmpByTheRules(file.bytes).rgba;
    return direct;
}

TEST(ValidOverlayFiles, EveryStillPassesTheGuardsAndDecodesToItsPixels)
{
    std::map<std::string, int> decodedOfKind;
    for (const testfiles::OverlaySeed& file : Corpus()) {
        const std::string kind = Extension(file.name);
        if (kind == ".gif")
            continue;
        SCOPED_TRACE(file.name);
        ExpectStillDecodesTo(file.bytes, ExpectedStill(file));
        EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
        decodedOfKind[kind] += 1;
    }
    // The committed folders are part of the corpus.
    EXPECT_GE(decodedOfKind[".jpg"], 40);
    EXPECT_GE(decodedOfKind[".png"], 40);
    EXPECT_GE(decodedOfKind[".bmp"], 15);
    EXPECT_GE(decodedOfKind[".tga"], 12);
}

// Every BMP of the corpus, whatever its header, depth and coding, shows what
// the format's rules give, worked out apart from any decoder.
TEST(ValidOverlayFiles, EveryBmpShowsWhatTheFormatsRulesGive)
{
    std::set<std::string> forms;
    for (const testfiles::OverlaySeed& file : Corpus()) {
        if (Extension(file.name) != ".bmp")
            continue;
        SCOPED_TRACE(file.name);
        const testfiles::ReferencePicture truth = testfiles::BmpByTheRules(file.bytes);
        ASSERT_FALSE(truth.rgba.empty()) << "the rules refuse it";
        ExpectStillDecodesTo(file.bytes, truth.rgba);
        // Header form and coding; the two shortest forms hold no coding.
        const int headerBytes = file.bytes[14];
        forms.insert(std::to_string(headerBytes) + "/" + std::to_string(headerBytes > 16 ? file.bytes[30] : 0));
    }
    // 12, 16, 40, 52, 56, 64, 108, 124 bytes; plain, RLE8, RLE4, masks.
    for (const char* form : {"12/0", "16/0", "40/0", "40/1", "40/2", "40/3", "52/3", "56/3", "56/2", "64/0",
                             "108/3", "108/1", "124/1"})
        EXPECT_EQ(forms.count(form), 1u) << "no file of header form and coding " << form;
}

// Long animations of small frames among them, and optimised transparent
// animations from real encoders; a GIF under another name is decoded as its
// first frame.
TEST(ValidOverlayFiles, EveryGifDecodesFrameByFrameAsBrowsersComposeItAndAsAStill)
{
    int gifs = 0;
    for (const testfiles::OverlaySeed& file : Corpus()) {
        if (Extension(file.name) != ".gif")
            continue;
        SCOPED_TRACE(file.name);
        ExpectGifDecodesFrameByFrame(file);
        gif_reference::Animation first = gif_reference::Decode(file.bytes);
        first.frames.resize(1);
        ExpectStillDecodesTo(file.bytes, gif_reference::BottomRowFirst(first));
        EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
        gifs += 1;
    }
    EXPECT_GE(gifs, 4);
}

// The decoder in use reads four entries fewer than an OS/2 BMP holds (none
// at all at 1 bit), and leaves an index past a PNG's palette to whatever
// its stack held: each pixel here uses the end of its palette, at sides
// that leave part of a byte and padding on every row.
TEST(ValidOverlayFiles, PalettedPicturesShowTheirTrueColours)
{
    struct Case {
        const char* what;
        testfiles::PalettedPicture picture;
        int bits;
        bool png;
    };
    const auto pastPalette = [](int width, int height, int bits, int entries) {
        testfiles::PalettedPicture picture = testfiles::StripesOfLastEntries(width, height, 1 << bits, 1 << bits);
        picture.palette.resize(static_cast<std::size_t>(entries));
        return picture;
    };
    const Case cases[] = {
        {"OS/2 BMP, 1 bit", testfiles::StripesOfLastEntries(33, 3, 2, 2), 1, false},
        {"OS/2 BMP, 4 bits", testfiles::StripesOfLastEntries(33, 3, 16, 4), 4, false},
        {"OS/2 BMP, 8 bits", testfiles::StripesOfLastEntries(33, 3, 256, 4), 8, false},
        {"OS/2 BMP, 24 bits", testfiles::StripesOfLastEntries(33, 3, 256, 7), 24, false},
        {"PNG, 8 bits, index past 240 entries", pastPalette(33, 3, 8, 240), 8, true},
        {"PNG, 4 bits, index past 3 entries", pastPalette(33, 3, 4, 3), 4, true},
        {"PNG, 1 bit, index past 1 entry", pastPalette(33, 3, 1, 1), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = c.png ? testfiles::PalettedPng(c.picture, c.bits)
                                  : testfiles::EncodePalettedBmp(c.picture, {c.bits, 12, 0, false});
        ExpectStillDecodesTo(bytes, c.picture.TrueRgbaBottomRowFirst());
    }
}

}  // namespace
