// Valid overlay files chosen as "Overlay Image" through plugMain, as a host
// drives it: camera-sized pictures and a GIF of more than 512 MiB decoded
// load, every variant of the valid corpus loads with the effect's line, and
// on the astronaut's face every BMP form the decoder in use misreads or does
// not read (an OS/2 BMP whose pixels use the end of its palette among them)
// is drawn in the colours it holds, transparent where run-length codes skip
// pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "tests/common/BmpEncoding.h"
#include "tests/common/BmpReference.h"
#include "tests/common/FlatPictures.h"
#include "tests/common/GifEncoding.h"
#include "tests/common/OverlaySeeds.h"
#include "tests/host/face_overlay_fixture.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Bytes;


Bytes ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// "WxH" as the file's header says (for a BMP as the format's rules read it:
// the decoder reads some of its forms only rewritten).
std::string Size(const Bytes& bytes)
{
    if (bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        const testfiles::ReferencePicture bmp = testfiles::BmpByTheRules(bytes);
        return std::to_string(bmp.width) + "x" + std::to_string(bmp.height);
    }
    int width = 0, height = 0, channels = 0;
    EXPECT_NE(stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels), 0);
    return std::to_string(width) + "x" + std::to_string(std::abs(height));
}

class OverlayValidFiles : public overlay_frames::OverlayFrames {
protected:
    // The lines of the frame that loads bytes, written to path.
    std::vector<std::string> LinesForFile(const std::string& path, const Bytes& bytes)
    {
        EXPECT_TRUE(overlay_frames::WriteFile(path, bytes)) << path;
        Choose(path);
        return OutcomeOfFrames(1);
    }

    static std::string StillLine(const Bytes& bytes, const std::string& path)
    {
        return "ZevFaceTracker: loaded overlay " + Size(bytes) + " from " + path;
    }
};

// Photographs as cameras and phones write them, past 4096 x 4096 pixels:
// each its own test, as each takes seconds under the sanitizers.
struct CameraPicture {
    const char* name;
    Bytes (*make)();
};

// Names the case when a test fails, instead of its bytes.
void PrintTo(const CameraPicture& picture, std::ostream* out)
{
    *out << picture.name;
}

class CameraSizedPicture : public OverlayValidFiles, public ::testing::WithParamInterface<CameraPicture> {};

TEST_P(CameraSizedPicture, Loads)
{
    const Bytes bytes = GetParam().make();
    const std::string path = Scratch(GetParam().name);
    EXPECT_EQ(LinesForFile(path, bytes), std::vector<std::string>{StillLine(bytes, path)});
}

INSTANTIATE_TEST_SUITE_P(
    OverlayValidFiles, CameraSizedPicture,
    ::testing::Values(CameraPicture{"Jpeg5000x4000.jpg", [] { return testfiles::FlatGreyJpeg(5000, 4000); }},
                      CameraPicture{"Png5000x3400.png",
                                    [] { return testfiles::FlatRgbPng(5000, 3400, {90, 160, 220}); }}),
    [](const ::testing::TestParamInfo<CameraPicture>& info) {
        return fs::path(info.param.name).stem().string();
    });

// 130 frames of a 1024 x 1024 screen are 520 MiB decoded; each frame draws
// a small square, so the file is small.
TEST_F(OverlayValidFiles, AGifOfMoreThan512MiBDecodedLoads)
{
    constexpr int kSide = 1024;
    constexpr int kFrames = 130;
    std::vector<testfiles::GifFrame> frames(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        testfiles::GifFrame& frame = frames[static_cast<std::size_t>(i)];
        frame.left = i * 7;
        frame.top = i * 5;
        frame.width = 16;
        frame.height = 16;
        frame.indices.assign(16 * 16, static_cast<std::uint8_t>(i % 4));
        frame.delayCentiseconds = 4;
    }
    const std::vector<testfiles::GifColour> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    EXPECT_EQ(LinesForFile(Scratch("long.gif"), testfiles::EncodeGif(kSide, kSide, colours, frames)),
              std::vector<std::string>{"ZevFaceTracker: loaded GIF 1024x1024, 130 frames"});
}

// The committed files from real encoders and the generated variants, each
// under its own name.
TEST_F(OverlayValidFiles, EveryVariantOfTheCorpusLoads)
{
    const std::map<std::string, int> gifFrames = {{"gif-four-frames-disposals.gif", 4},
                                                  {"gif-one-frame.gif", 1},
                                                  {"gif-600-small-frames.gif", 600},
                                                  {"gif-300-frames-lzw.gif", 300},
                                                  {"gif-optimised-disposals.gif", 6},
                                                  {"gif-local-palettes-interlaced.gif", 4},
                                                  {"gif-imagemagick-whole-frames.gif", 14},
                                                  {"gif-gifsicle-O3.gif", 14},
                                                  {"gif-gifsicle-O3-interlaced.gif", 14},
                                                  {"gif-imagemagick-optimize.gif", 14},
                                                  {"gif-imagemagick-optimize-plus.gif", 17},
                                                  {"gif-imagemagick-optimize-transparency.gif", 14}};
    std::vector<testfiles::OverlaySeed> corpus = testfiles::OverlaySeeds();
    const fs::path committed = fs::path(ZEV_SOURCE_DIR) / "tests/data/valid-overlays";
    for (const fs::directory_entry& entry : fs::directory_iterator(committed))
        corpus.push_back({entry.path().filename().string(), ReadFile(entry.path()), {}});
    for (const testfiles::OverlaySeed& file : corpus) {
        SCOPED_TRACE(file.name);
        const bool gif = fs::path(file.name).extension() == ".gif";
        ASSERT_TRUE(!gif || gifFrames.count(file.name) == 1) << "a GIF new to this test";
        const std::string path = Scratch(file.name);
        const std::string line = gif ? "ZevFaceTracker: loaded GIF " + Size(file.bytes) + ", " +
                                           std::to_string(gifFrames.at(file.name)) + " frames"
                                     : StillLine(file.bytes, path);
        EXPECT_EQ(LinesForFile(path, file.bytes), std::vector<std::string>{line});
    }
}

// The astronaut photograph with her face found, nothing drawn on it but the
// user's overlay: the fixture's instance, on frames of the photograph.
class OverlayOnTheFace : public overlay_frames::FaceOverlayFrames {
protected:
    // The output of a frame with the overlay file, written under name.
    std::vector<std::uint8_t> OutputWith(const std::string& name, const Bytes& bytes)
    {
        EXPECT_TRUE(overlay_frames::WriteFile(Scratch(name), bytes));
        Choose(Scratch(name));
        OutcomeOfFrames(1);
        return target->ReadPixels();
    }

    // Output pixels of exactly the colour, after a frame with the overlay
    // file, written under name.
    int PixelsOfColourWith(const std::string& name, const Bytes& bytes, testfiles::GifColour colour)
    {
        return overlay_frames::PixelsOfColour(OutputWith(name, bytes), colour);
    }
};

// The decoder in use reads four palette entries fewer than an OS/2 BMP
// holds (none at all at 1 bit): a picture in its last entry, blue, among
// entries of yellow, covers the face in blue as the same picture in the
// Windows form does.
TEST_F(OverlayOnTheFace, AnOs2BitmapShowsTheLastEntryOfItsPalette)
{
    constexpr testfiles::GifColour kBlue = {0, 0, 255};
    const auto lastEntryPicture = [&](int bits) {
        testfiles::PalettedPicture picture;
        picture.width = 8;
        picture.height = 8;
        picture.palette.assign(static_cast<std::size_t>(1) << bits, testfiles::GifColour{255, 255, 0});
        picture.palette.back() = kBlue;
        picture.indices.assign(64, static_cast<std::uint8_t>(picture.palette.size() - 1));
        return picture;
    };
    const int windowsForm =
        PixelsOfColourWith("windows.bmp", testfiles::EncodePalettedBmp(lastEntryPicture(8), {8, 40, 0, false}), kBlue);
    ASSERT_GT(windowsForm, 1000) << "the picture should cover the face";
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const Bytes os2 = testfiles::EncodePalettedBmp(lastEntryPicture(bits), {bits, 12, 0, false});
        EXPECT_EQ(PixelsOfColourWith("os2-" + std::to_string(bits) + ".bmp", os2, kBlue), windowsForm);
    }
}

// An 8 x 8 picture all of one colour in each BMP form that the decoder in
// use refuses or misreads as written: each covers the face in that colour as
// the common form does.
TEST_F(OverlayOnTheFace, EveryBmpFormShowsItsTrueColour)
{
    constexpr testfiles::GifColour kBlue = {0, 0, 255};
    testfiles::SkippingPicture blue;
    blue.picture.width = 8;
    blue.picture.height = 8;
    blue.picture.palette.assign(16, testfiles::GifColour{255, 255, 0});
    blue.picture.palette[9] = kBlue;
    blue.picture.indices.assign(64, 9);
    blue.skipped.assign(64, false);
    testfiles::PalettedPicture fullPalette = blue.picture;
    fullPalette.palette.resize(256, testfiles::GifColour{255, 255, 0});
    // 64 pixels of one 16- or 32-bit value.
    const auto masked = [](const testfiles::BmpPlan& plan, std::uint32_t value) {
        Bytes pixels;
        for (int i = 0; i < 64; ++i)
            testfiles::bmpencoding::PutLittleEndian(pixels, value, plan.bitsPerPixel / 8);
        return testfiles::EncodeBmp(plan, 8, 8, {}, pixels);
    };
    const std::array<std::uint32_t, 4> m565 = {0xF800, 0x07E0, 0x001F, 0};
    const std::array<std::uint32_t, 4> m555 = {0x7C00, 0x03E0, 0x001F, 0};
    const std::array<std::uint32_t, 4> m8888 = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const std::array<std::uint32_t, 4> m888 = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    struct Form {
        const char* name;
        Bytes bytes;
    };
    const Form forms[] = {
        {"rle8.bmp", testfiles::EncodeRunLengthBmp(blue, 8)},
        {"rle4.bmp", testfiles::EncodeRunLengthBmp(blue, 4)},
        {"rgb565-header52.bmp", masked({16, 52, 3, false, 0, m565}, 0x001F)},
        {"rgb555-header56.bmp", masked({16, 56, 3, false, 0, m555}, 0x001F)},
        {"argb8888-header56.bmp", masked({32, 56, 3, false, 0, m8888}, 0xFF0000FF)},
        {"xrgb8888-header52.bmp", masked({32, 52, 3, false, 0, m888}, 0x000000FF)},
        {"os2-8bit-gap.bmp", testfiles::EncodePalettedBmp(fullPalette, {8, 12, 0, false, 6})},
        {"os2-short-header.bmp", testfiles::EncodePalettedBmp(blue.picture, {4, 16, 0, false})},
        {"os2-full-header.bmp", testfiles::EncodePalettedBmp(blue.picture, {4, 64, 0, false})},
        {"windows-gap.bmp", testfiles::EncodePalettedBmp(blue.picture, {24, 40, 0, false, 2})},
    };
    const int windowsForm =
        PixelsOfColourWith("windows.bmp", testfiles::EncodePalettedBmp(blue.picture, {4, 40, 0, false}), kBlue);
    ASSERT_GT(windowsForm, 1000) << "the picture should cover the face";
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        EXPECT_EQ(PixelsOfColourWith(form.name, form.bytes, kBlue), windowsForm);
    }
}

// Where run-length codes skip pixels, the photograph shows through, as
// through a picture that is transparent there.
TEST_F(OverlayOnTheFace, ARunLengthBitmapShowsThePhotographWhereItSkipsPixels)
{
    testfiles::SkippingPicture picture;
    picture.picture = testfiles::StripesOfLastEntries(8, 8, 256, 5);
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x)
            picture.skipped.push_back(row < 3 || (row == 5 && x >= 2 && x < 6));  // the top, and a hole
    const std::vector<std::uint8_t> seeThrough = OutputWith(
        "transparent.bmp", testfiles::EncodeRgbaBmp(8, 8, picture.TrueRgbaBottomRowFirst()));
    const std::vector<std::uint8_t> runLength = OutputWith("skipping.bmp", testfiles::EncodeRunLengthBmp(picture, 8));
    const std::vector<std::uint8_t> opaque =
        OutputWith("opaque.bmp", testfiles::EncodePalettedBmp(picture.picture, {8, 40, 0, false}));
    ASSERT_NE(seeThrough, opaque) << "the transparent part should show";
    EXPECT_TRUE(runLength == seeThrough);
}

}  // namespace
