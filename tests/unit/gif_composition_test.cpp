// GIF frames composed as browsers show them: made animations, each frame's
// expected pixels written out by hand from the format's rules (disposals,
// transparency from each frame's own control block, local palettes,
// interlacing, rectangles at offsets, blocks between the frames); and
// optimised animations from real encoders against ImageMagick's coalesced
// frames.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayDecoding.h"
#include "tests/common/GifEncoding.h"
#include "tests/unit/overlay_test_files.h"

namespace {

using testfiles::Bytes;
using testfiles::GifColour;
using testfiles::GifFrame;

// The size limit passed to every decode; it is far larger than any picture here, so it never
// constrains them.
constexpr std::int32_t kAnyTextureSide = 16384;
// These are GIF disposal methods. Keep leaves the frame in place, clear empties its rectangle (the
// cases show it becoming transparent), and restore-previous puts back what the frame covered.
constexpr int kKeep = 1;
constexpr int kClear = 2;
constexpr int kRestorePrevious = 3;

// Pictures as text: rows from the top, split by '/'; '.' is transparent, the
// letters are colours.
std::vector<std::string> Rows(const std::string& picture)
{
    // Starting with one empty row means a picture without '/' is a single row, and a trailing '/'
    // adds an empty last row.
    std::vector<std::string> rows(1);
    for (char c : picture) {
        if (c == '/')
            rows.emplace_back();
        else
            rows.back().push_back(c);
    }
    return rows;
}

char Letter(const unsigned char* pixel)
{
    struct Named {
        char letter;
        std::uint8_t r, g, b;
    };
    static const Named colours[] = {{'R', 255, 0, 0},   {'G', 0, 255, 0},   {'B', 0, 0, 255}, {'W', 255, 255, 255},
                                    {'Y', 255, 255, 0}, {'C', 0, 255, 255}, {'M', 255, 0, 255}};
    // Only fully transparent black counts as '.'. Partly transparent pixels, or transparent ones
    // with a colour, become '?', so the expected text fails visibly.
    if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 0)
        return '.';
    for (const Named& named : colours)
        if (pixel[3] == 255 && pixel[0] == named.r && pixel[1] == named.g && pixel[2] == named.b)
            return named.letter;
    return '?';
}

// Frame `frame` of decoded pixels (bottom row first) as text.
std::string Picture(const DecodedOverlay& decoded, int frame)
{
    const std::size_t rowBytes = static_cast<std::size_t>(decoded.width) * 4;
    // Frames lie one after another, each height × rowBytes long. For a 4×3 picture, frame 2 starts
    // at 2 × 3 × 16 = 96 bytes.
    const unsigned char* pixels =
        decoded.pixels.get() + static_cast<std::size_t>(frame) * rowBytes * static_cast<std::size_t>(decoded.height);
    std::string text;
    // Decoded rows are stored bottom row first, so walking from height-1 down to 0 writes the top
    // row first, the same order Rows uses.
    for (int row = decoded.height - 1; row >= 0; --row) {
        for (int x = 0; x < decoded.width; ++x)
            text.push_back(Letter(pixels + static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(x) * 4));
        if (row > 0)
            text.push_back('/');
    }
    return text;
}

// A frame at (left, top) whose indices are given as text: a digit a pixel.
GifFrame Area(int left, int top, const std::string& indices, int disposal = 0)
{
    GifFrame frame;
    const std::vector<std::string> rows = Rows(indices);
    frame.left = left;
    frame.top = top;
    // The width comes from the first row; every row is expected to have the same length.
    frame.width = static_cast<int>(rows.front().size());
    frame.height = static_cast<int>(rows.size());
    for (const std::string& row : rows)
        for (char digit : row)
            frame.indices.push_back(static_cast<std::uint8_t>(digit - '0'));
    frame.disposal = disposal;
    return frame;
}

// These helpers change a copy and return it, so they can be nested around Area.
GifFrame Transparent(GifFrame frame, int index)
{
    frame.transparentIndex = index;
    return frame;
}

GifFrame WithoutControl(GifFrame frame)
{
    frame.graphicControl = false;
    return frame;
}

GifFrame WithPalette(GifFrame frame, std::vector<GifColour> palette)
{
    frame.localPalette = std::move(palette);
    return frame;
}

GifFrame Interlaced(GifFrame frame)
{
    frame.interlaced = true;
    return frame;
}

GifFrame WithBlocksBefore(GifFrame frame, const std::string& comment)
{
    frame.comment = comment;
    // Besides the comment, a looping block is also written before this frame.
    frame.loopBlock = true;
    return frame;
}

const GifColour kYellow = {255, 255, 0};
const GifColour kCyan = {0, 255, 255};

struct Case {
    const char* what;
    int width, height;
    std::vector<GifFrame> frames;
    std::vector<std::string> expected;  // each frame as shown
    // This index is written into the file's background-colour byte.
    int backgroundIndex = 0;
};

// Every frame as an animation, and the first as a still picture.
void ExpectFrames(const Bytes& bytes, const std::vector<std::string>& expected)
{
    // The whole file is decoded as an animation, frame count and every frame checked.
    const DecodedOverlay gif = DecodeAnimatedGif(bytes, kAnyTextureSide);
    ASSERT_TRUE(gif.pixels);
    ASSERT_EQ(gif.frameCount, static_cast<std::int32_t>(expected.size()));
    for (std::size_t frame = 0; frame < expected.size(); ++frame)
        EXPECT_EQ(Picture(gif, static_cast<int>(frame)), expected[frame]) << "frame " << frame;

    // The still decode works on its own copy, so both decodes start from the same bytes.
    Bytes still = bytes;
    const DecodedOverlay first = DecodeStillPicture(still, kAnyTextureSide);
    ASSERT_TRUE(first.pixels);
    // A still picture reports frameCount 0 and must match the animation's first frame.
    EXPECT_EQ(first.frameCount, 0);
    EXPECT_EQ(Picture(first, 0), expected.front()) << "as a still";
}

TEST(GifComposition, FramesComposeAsBrowsersShowThem)
{
    // In the first case, a 4×3 red frame is kept, then a 2×2 green area at (1,1) is shown and
    // cleared, then a blue pixel lands at the top left. That gives "BRRR/R..R/R..R". In the
    // transparency case, frame 3 has no control block, so index 1 shows as opaque green; the
    // transparent index of frame 2 does not carry over. In the interlaced case, the expected rows
    // follow the order the indices are written in, so the decoder must undo the interlaced row
    // order.
    const Case cases[] = {
        {"a kept frame, then a cleared one: the cleared area is transparent",
         4, 3,
         {Area(0, 0, "0000/0000/0000", kKeep), Area(1, 1, "11/11", kClear), Area(0, 0, "2", kKeep)},
         {"RRRR/RRRR/RRRR", "RRRR/RGGR/RGGR", "BRRR/R..R/R..R"}},
        {"restore to previous puts back what the frame covered",
         4, 3,
         {Area(0, 0, "0000/0000/0000", kKeep), Area(1, 0, "11/11", kRestorePrevious), Area(3, 2, "2")},
         {"RRRR/RRRR/RRRR", "RGGR/RGGR/RRRR", "RRRR/RRRR/RRRB"}},
        {"restore to previous after a clear brings back the cleared screen",
         4, 3,
         {Area(0, 0, "0000/0000/0000", kClear), Area(0, 0, "11", kRestorePrevious), Area(3, 0, "2")},
         {"RRRR/RRRR/RRRR", "GG../..../....", "...B/..../...."}},
        {"restore to previous on the first frame: the transparent screen",
         4, 3,
         {Area(0, 0, "11", kRestorePrevious), Area(2, 1, "2")},
         {"GG../..../....", "..../..B./...."}},
        {"restore to previous twice in a row",
         3, 1,
         {Area(0, 0, "000", kKeep), Area(0, 0, "1", kRestorePrevious), Area(1, 0, "2", kRestorePrevious),
          Area(2, 0, "3")},
         {"RRR", "GRR", "RBR", "RRW"}},
        {"clears in a row",
         3, 1,
         {Area(0, 0, "000", kClear), Area(0, 0, "1", kClear), Area(1, 0, "2")},
         {"RRR", "G..", ".B."}},
        {"disposal 4 restores the previous picture; 5 to 7 keep the frame",
         4, 3,
         {Area(0, 0, "0000/0000/0000", kKeep), Area(0, 0, "11/11", 4), Area(3, 2, "2", 5), Area(3, 0, "3", 7),
          Area(0, 2, "2", 6), Area(1, 2, "2")},
         {"RRRR/RRRR/RRRR", "GGRR/GGRR/RRRR", "RRRR/RRRR/RRRB", "RRRW/RRRR/RRRB", "RRRW/RRRR/BRRB",
          "RRRW/RRRR/BBRB"}},
        {"the screen starts transparent, whatever its background colour",
         4, 3,
         {Area(1, 1, "00")},
         {"..../.RR./...."},
         2},
        {"transparency comes from each frame's own control block",
         4, 2,
         {Area(0, 0, "0000/0000", kKeep), Transparent(Area(0, 0, "1111/1221", kKeep), 1),
          WithoutControl(Area(0, 0, "1111/1111")), Transparent(Area(0, 0, "3333"), 2),
          Area(0, 1, "2222")},
         {"RRRR/RRRR", "RRRR/RBBR", "GGGG/GGGG", "WWWW/GGGG", "WWWW/BBBB"}},
        {"a frame without a control block is opaque and kept",
         3, 1,
         {Transparent(Area(0, 0, "000", kClear), 0), WithoutControl(Area(0, 0, "01")), Area(2, 0, "2")},
         {"...", "RG.", "RGB"}},
        {"local palettes, with their own transparency",
         4, 3,
         {Area(0, 0, "0000/0000/0000", kKeep), WithPalette(Area(0, 0, "01/10"), {kYellow, kCyan}),
          Area(2, 1, "2"), Transparent(WithPalette(Area(0, 0, "10"), {kYellow, kCyan}), 0)},
         {"RRRR/RRRR/RRRR", "YCRR/CYRR/RRRR", "YCRR/CYBR/RRRR", "CCRR/CYBR/RRRR"}},
        {"interlaced frames, on the screen and at an offset",
         2, 9,
         {Interlaced(Area(0, 0, "0/1/2/3/0/1/2/3/0")), Interlaced(Area(1, 2, "3/2/1/0/3/2"))},
         {"R./G./B./W./R./G./B./W./R.", "R./G./BW/WB/RG/GR/BW/WB/R."}},
        {"comment and looping blocks between the frames",
         2, 1,
         {WithBlocksBefore(Area(0, 0, "01", kClear), "made by hand"),
          WithBlocksBefore(WithoutControl(Area(1, 0, "2")), "second")},
         {"RG", ".B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = testfiles::EncodeGif(c.width, c.height, testfiles::FourColours(), c.frames);
        // Byte 11 is the logical screen's background index: 6 signature bytes, two 2-byte sizes,
        // then one flags byte.
        bytes[11] = static_cast<std::uint8_t>(c.backgroundIndex);
        ExpectFrames(bytes, c.expected);
        // After both decodes of a case, the decoder arena holds no bytes.
        EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
    }
}

TEST(GifComposition, EachFrameTakesTheDelayOfItsOwnControlBlockOnly)
{
    // Frames without a control block take no delay from the frame before them. Delays are in
    // centiseconds, so 5 becomes 50 ms and 12 becomes 120 ms, and the others stay 0.
    std::vector<GifFrame> frames = {Area(0, 0, "0"), WithoutControl(Area(0, 0, "1")), Area(0, 0, "2"),
                                    WithoutControl(Area(0, 0, "3"))};
    frames[0].delayCentiseconds = 5;
    frames[2].delayCentiseconds = 12;
    const DecodedOverlay gif = DecodeAnimatedGif(testfiles::EncodeGif(1, 1, testfiles::FourColours(), frames),
                                                 kAnyTextureSide);
    ASSERT_TRUE(gif.pixels);
    EXPECT_EQ(gif.delaysMs, (std::vector<std::int32_t>{50, 0, 120, 0}));
}

// A picture file's pixels as RGBA, top row first.
testfiles::Picture PictureFile(const std::filesystem::path& path)
{
    const Bytes bytes = testfiles::ReadBytes(path.string());
    testfiles::Picture picture;
    int channels = 0;
    // Asking for 4 channels gives RGBA bytes whatever the file's own channel count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &picture.width,
                                            &picture.height, &channels, 4);
    // When loading fails, the pixel list stays empty.
    if (pixels == nullptr)
        return picture;
    for (std::size_t i = 0; i < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height); ++i)
        picture.pixels.push_back({pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]});
    stbi_image_free(pixels);
    return picture;
}

// Frames stacked top to bottom against the decoded ones: the same alpha, and
// the same colour wherever a pixel shows.
::testing::AssertionResult SameAsStackedFrames(const testfiles::Picture& stacked, const DecodedOverlay& gif)
{
    // A strip must be one frame wide and frameCount frames tall.
    if (stacked.width != gif.width || stacked.height != gif.height * gif.frameCount)
        return ::testing::AssertionFailure() << stacked.width << "x" << stacked.height << " stacked, " << gif.width
                                             << "x" << gif.height << " x" << gif.frameCount << " decoded";
    const std::size_t rowBytes = static_cast<std::size_t>(gif.width) * 4;
    for (int row = 0; row < stacked.height; ++row) {
        // For frames 10 rows tall, strip row 23 is frame 2, row 3 from the top. That is decoded
        // row 6 from the bottom.
        const int frame = row / gif.height;
        const int rowFromBottom = gif.height - 1 - row % gif.height;
        const unsigned char* decoded = gif.pixels.get() + (static_cast<std::size_t>(frame) * static_cast<std::size_t>(gif.height) +
                                                           static_cast<std::size_t>(rowFromBottom)) * rowBytes;
        for (int x = 0; x < gif.width; ++x) {
            const testfiles::Rgba want = stacked.At(x, row);
            const unsigned char* got = decoded + static_cast<std::size_t>(x) * 4;
            // Alpha must match exactly, but colour is compared only where the expected pixel is
            // not fully transparent.
            const bool same = got[3] == want.a && (want.a == 0 || (got[0] == want.r && got[1] == want.g && got[2] == want.b));
            if (!same)
                return ::testing::AssertionFailure() << "frame " << frame << ", pixel " << x << ", " << row % gif.height
                                                     << " from the top: " << int{got[0]} << " " << int{got[1]} << " "
                                                     << int{got[2]} << " " << int{got[3]} << " decoded";
        }
    }
    return ::testing::AssertionSuccess();
}

// gifsicle -O3 and ImageMagick's optimizers (scripts/make-valid-overlays.sh)
// write transparent animations that keep, clear and restore areas.
TEST(GifComposition, OptimisedAnimationsShowWhatImageMagickCoalescesThemTo)
{
    namespace fs = std::filesystem;
    const fs::path source(ZEV_SOURCE_DIR);
    std::vector<fs::path> strips;
    // Each strip's file stem names the GIF in valid-overlays that it was coalesced from.
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "tests/data/gif-coalesced"))
        strips.push_back(entry.path());
    // Sorting gives the strips a fixed order whatever the directory listing returns.
    std::sort(strips.begin(), strips.end());
    // Requiring at least six strips stops an empty or missing-data directory from passing without
    // checking anything.
    ASSERT_GE(strips.size(), 6u);
    for (const fs::path& strip : strips) {
        const fs::path gifPath = source / "tests/data/valid-overlays" / (strip.stem().string() + ".gif");
        SCOPED_TRACE(gifPath.filename().string());
        const DecodedOverlay gif = DecodeAnimatedGif(testfiles::ReadBytes(gifPath.string()), kAnyTextureSide);
        ASSERT_TRUE(gif.pixels);
        EXPECT_TRUE(SameAsStackedFrames(PictureFile(strip), gif));
    }
}

}  // namespace
