// Loading the user's overlay file: still pictures and animated GIFs become
// textures with the bottom row first; bad files fail with their log line,
// leave no overlay and keep the load pending.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "effect/FrameRoad.h"
#include "tests/unit/overlay_effect_fixture.h"

namespace {

using testfiles::Bytes;
using testfiles::GifFrame;
using testfiles::Picture;
using testfiles::Rgba;
using testfiles::StillFormat;
using OverlayLoading = testfiles::OverlayEffectTest;

using testfiles::kGifDecodeFailed;
using testfiles::kGifOpenFailed;
using testfiles::kStillFailed;


// A GIF of frames whose body and bottom row take the given palette entries.
struct GifPlan {
    // Palette entry for each frame's body; its size sets the frame count, and bottom and delaysCs
    // must be at least as long.
    std::vector<std::uint8_t> body;
    // Palette entry for each frame's bottom row, which tells whether the texture rows were
    // flipped.
    std::vector<std::uint8_t> bottom;
    // Delays in centiseconds; 5, 0, 12 become the 50, 0, 120 ms that
    // GifsLoadEveryFrameWithItsDelay expects.
    std::vector<int> delaysCs;
};

Bytes GifFrom(const GifPlan& plan, int width = 5, int height = 3)
{
    std::vector<GifFrame> frames;
    for (std::size_t i = 0; i < plan.body.size(); ++i)
        frames.push_back(testfiles::TwoToneFrame(width, height, plan.body[i], plan.bottom[i], plan.delaysCs[i]));
    return testfiles::EncodeGif(width, height, testfiles::FourColours(), frames);
}

// Three frames whose delay of 0 is stored as 0 ms; the frames test expects such a frame to play as
// 100 ms.
const GifPlan kThreeFrames = {{0, 1, 2}, {3, 3, 0}, {5, 0, 12}};

// The state after any failed or empty load: no texture, zero size, no frames, and needsLoad still
// true, so the load stays pending.
void ExpectNoOverlay(const OverlayState& overlay)
{
    EXPECT_EQ(overlay.texture, 0u);
    EXPECT_EQ(overlay.width, 0);
    EXPECT_EQ(overlay.height, 0);
    EXPECT_EQ(overlay.frameCount, 0);
    EXPECT_TRUE(overlay.frameTextures.empty());
    EXPECT_TRUE(overlay.frameDelaysMs.empty());
    EXPECT_TRUE(overlay.needsLoad);
}

// Texel row 0 holds the frame's bottom row, the rows above its body colour.
void ExpectTwoToneFrame(GLuint texture, int width, int height, std::uint8_t body, std::uint8_t bottom)
{
    const std::vector<Rgba> texels = testfiles::Texels(texture);
    // Checked first, so the indexing below cannot go past the end.
    ASSERT_EQ(texels.size(), static_cast<std::size_t>(width * height));
    // Texel row 0 is compared with the bottom colour and every higher row with the body colour; a
    // texture that was not flipped would fail on row 0.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(texels[static_cast<std::size_t>(row * width + x)],
                      testfiles::FourColoursRgba(row == 0 ? bottom : body))
                << "texel " << x << ", row " << row;
}

// The BMP writer stores rows bottom first; a negative height in the header
// says the rows run top first, so they are reversed to match.
bool WriteTopDownBmp(const std::string& path, const Picture& picture)
{
    // Written as 3 channels so each row is width * 3 bytes with no padding for the 16-wide
    // gradient (48 bytes).
    if (!testfiles::WriteStill(path, StillFormat::Bmp, picture, 3))
        return false;
    Bytes bytes = testfiles::ReadBytes(path);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;  // a multiple of 4 here
    // Pixel data begins after the 14-byte file header and the 40-byte info header.
    const std::size_t pixelsAt = 54;
    // Swaps row r with row height-1-r for the top half; with a height of 8, rows 0 to 3 swap with
    // 7 to 4, and an odd middle row would stay.
    for (int row = 0; row < picture.height / 2; ++row)
        std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(pixelsAt + row * rowBytes),
                         bytes.begin() + static_cast<std::ptrdiff_t>(pixelsAt + (row + 1) * rowBytes),
                         bytes.begin() + static_cast<std::ptrdiff_t>(pixelsAt + (picture.height - 1 - row) * rowBytes));
    // The height field at offset 22 is stored little-endian as the two's complement of the height,
    // for example -8.
    const std::uint32_t height = static_cast<std::uint32_t>(-picture.height);
    for (int i = 0; i < 4; ++i)
        bytes[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(height >> (8 * i));
    return testfiles::WriteBytes(path, bytes);
}

TEST_F(OverlayLoading, StillPicturesLoadAtTheirSizeWithTheBottomRowFirst)
{
    const Picture picture = testfiles::GradientPicture();
    // Builds a writer for one format; picture is captured by reference and outlives every case.
    auto written = [&picture](StillFormat format, int channels) {
        return [&picture, format, channels](const std::string& path) {
            return testfiles::WriteStill(path, format, picture, channels);
        };
    };
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
        int channels;   // 3: the file has no alpha
        int tolerance;  // JPEG is lossy
    };
    // JPEG comes from ready-made bytes and gets a tolerance of 10 per channel; the other formats
    // must match exactly.
    const Case cases[] = {
        {"gradient.png", written(StillFormat::Png, 4), 4, 0},
        {"gradient.jpg", [](const std::string& path) { return testfiles::WriteBytes(path, testfiles::GradientJpeg()); },
         3, 10},
        {"gradient.bmp", written(StillFormat::Bmp, 3), 3, 0},
        {"gradient-top-down.bmp", [&picture](const std::string& path) { return WriteTopDownBmp(path, picture); }, 3,
         0},
        {"gradient.tga", written(StillFormat::Tga, 4), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(c.write(path));
        // Cleared so that Log holds only this case's load line.
        host::LogCollector::Clear();

        ChooseAndLoad(path);

        const OverlayState& overlay = effect->overlay;
        ASSERT_NE(overlay.texture, 0u);
        EXPECT_EQ(overlay.width, 16);
        EXPECT_EQ(overlay.height, 8);
        EXPECT_EQ(overlay.frameCount, 0);
        EXPECT_FALSE(overlay.needsLoad);
        EXPECT_EQ(Log(), std::vector<std::string>{"ZevFaceTracker: loaded overlay 16x8 from " + path});

        const std::vector<Rgba> texels = testfiles::Texels(overlay.texture);
        ASSERT_EQ(texels.size(), picture.pixels.size());
        for (int row = 0; row < 8; ++row) {
            for (int x = 0; x < 16; ++x) {
                const Rgba got = texels[static_cast<std::size_t>(row * 16 + x)];
                // Texel row 0 must equal the picture's last row (row 7), which is what
                // bottom-row-first means.
                Rgba want = picture.At(x, 7 - row);
                // A file with no alpha is expected to decode as fully opaque.
                if (c.channels == 3)
                    want.a = 255;
                // The largest difference over the four channels is what gets compared with the
                // tolerance.
                const int worst = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g),
                                            std::abs(got.b - want.b), std::abs(got.a - want.a)});
                ASSERT_LE(worst, c.tolerance) << "texel " << x << ", row " << row;
            }
        }
    }
}

// The decoder's flip is switched on for the overlay's decode only: a decode
// after it gives rows in file order again.
TEST_F(OverlayLoading, LeavesTheDecoderFlipOff)
{
    // stb_image keeps its flip-on-load setting as global state, so a flip left on by the overlay
    // load would affect every later decode.
    const std::string path = folder / "gradient.png";
    ASSERT_TRUE(testfiles::WriteStill(path, StillFormat::Png, testfiles::GradientPicture(), 4));
    ChooseAndLoad(path);
    ASSERT_NE(effect->overlay.texture, 0u);

    const testfiles::Bytes bytes = testfiles::ReadBytes(path);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    // Byte 1 is the green of the first decoded pixel; a flipped decode would give the bottom row's
    // green there.
    EXPECT_EQ(pixels[1], 0) << "the first row decoded should be the top row (green 0)";
    stbi_image_free(pixels);
}

// Binds the texture to read its state and ends by unbinding, so later checks of the binding are
// not disturbed.
void ExpectOverlayTextureFormat(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, GL_RGBA8);
    // A level 1 width of 0 means only level 0 was defined, so there are no mipmaps.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &value);
    EXPECT_EQ(value, 0) << "level 1 should not exist";
    const struct {
        GLenum name;
        GLint want;
    } parameters[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                      {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                      {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                      {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
    for (const auto& parameter : parameters) {
        glGetTexParameteriv(GL_TEXTURE_2D, parameter.name, &value);
        EXPECT_EQ(value, parameter.want) << "parameter 0x" << std::hex << parameter.name;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(OverlayLoading, TexturesAreLinearClampedRgba8WithoutMipmapsAndLeftUnbound)
{
    const std::string still = folder / "still.png";
    const std::string gif = folder / "anim.gif";
    ASSERT_TRUE(testfiles::WriteStill(still, StillFormat::Png, testfiles::GradientPicture(), 4));
    ASSERT_TRUE(testfiles::WriteBytes(gif, GifFrom(kThreeFrames)));

    ChooseAndLoad(still);
    // Read before ExpectOverlayTextureFormat binds anything, so it shows the binding the load left
    // behind.
    EXPECT_EQ(host::BoundTexture2D(), 0u);
    ExpectOverlayTextureFormat(effect->overlay.texture);

    ChooseAndLoad(gif);
    EXPECT_EQ(host::BoundTexture2D(), 0u);
    ASSERT_EQ(effect->overlay.frameTextures.size(), 3u);
    for (GLuint texture : effect->overlay.frameTextures)
        ExpectOverlayTextureFormat(texture);
}

TEST_F(OverlayLoading, GifsLoadEveryFrameWithItsDelay)
{
    // With graphicControl off these frames carry no control block, so no delay is given and 0 ms
    // is expected.
    std::vector<GifFrame> untimedFrames;
    for (int i = 0; i < 2; ++i) {
        untimedFrames.push_back(testfiles::TwoToneFrame(5, 3, 1, 2, 0));
        untimedFrames.back().graphicControl = false;
    }
    // Frames that ask to restore the one before them: the decoder in use
    // mishandles that disposal, which must stay harmless.
    std::vector<GifFrame> restoring;
    // Delays of 4 cs, expected as 40 ms; the bodies 0 to 3 and bottoms 3 to 0 make every frame
    // different.
    for (std::uint8_t i = 0; i < 4; ++i) {
        restoring.push_back(testfiles::TwoToneFrame(5, 3, i, 3 - i, 4));
        restoring.back().disposal = 3;
    }

    const std::vector<testfiles::GifColour>& colours = testfiles::FourColours();
    struct Case {
        const char* what;
        std::string path;
        Bytes bytes;  // empty: the file exists already
        int width, height;
        std::vector<std::int32_t> delays;
    };
    // The sample file is read in place: 24 frames of 14 x 25 at 70 ms each.
    const std::vector<Case> cases = {
        {"scikit-image sample animation", ZEV_TEST_DATA_DIR "/no_time_for_that_tiny.gif", {}, 14, 25,
         std::vector<std::int32_t>(24, 70)},
        {"three timed frames", folder / "three.gif", GifFrom(kThreeFrames), 5, 3, {50, 0, 120}},
        {"frames without timing", folder / "untimed.gif", testfiles::EncodeGif(5, 3, colours, untimedFrames), 5, 3,
         {0, 0}},
        {"frames restoring the previous one", folder / "restoring.gif", testfiles::EncodeGif(5, 3, colours, restoring),
         5, 3, {40, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files made here are written first; the sample file is used as it is.
        if (!c.bytes.empty()) {
            ASSERT_TRUE(testfiles::WriteBytes(c.path, c.bytes));
        }
        host::LogCollector::Clear();

        ChooseAndLoad(c.path);

        const OverlayState& overlay = effect->overlay;
        const auto frames = static_cast<std::int32_t>(c.delays.size());
        ASSERT_EQ(overlay.frameCount, frames);
        EXPECT_EQ(overlay.frameDelaysMs, c.delays);
        EXPECT_EQ(overlay.width, c.width);
        EXPECT_EQ(overlay.height, c.height);
        ASSERT_EQ(overlay.frameTextures.size(), c.delays.size());
        // A set of the names is as large as the frame count only when no two frames share a
        // texture.
        EXPECT_EQ(std::set<std::uint32_t>(overlay.frameTextures.begin(), overlay.frameTextures.end()).size(),
                  c.delays.size())
            << "every frame needs a texture of its own";
        EXPECT_EQ(std::count(overlay.frameTextures.begin(), overlay.frameTextures.end(), 0u), 0);
        // A new GIF starts on frame 0 with no elapsed time, showing frame 0's texture.
        EXPECT_EQ(overlay.texture, overlay.frameTextures[0]);
        EXPECT_EQ(overlay.currentFrame, 0);
        EXPECT_EQ(overlay.frameElapsedMs, 0.0f);
        EXPECT_FALSE(overlay.needsLoad);
        EXPECT_EQ(Log(), std::vector<std::string>{"ZevFaceTracker: loaded GIF " + std::to_string(c.width) + "x" +
                                                  std::to_string(c.height) + ", " + std::to_string(frames) +
                                                  " frames"});
    }
}

TEST_F(OverlayLoading, EachGifFrameTextureHoldsItsFrameBottomRowFirst)
{
    const std::string path = folder / "three.gif";
    ASSERT_TRUE(testfiles::WriteBytes(path, GifFrom(kThreeFrames)));
    ChooseAndLoad(path);
    ASSERT_EQ(effect->overlay.frameCount, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Each frame texture must hold that frame's own colours with the bottom row as texel row
        // 0, not frame 0's pixels again.
        ExpectTwoToneFrame(effect->overlay.frameTextures[i], 5, 3, kThreeFrames.body[i], kThreeFrames.bottom[i]);
    }
}

TEST_F(OverlayLoading, AOneFrameGifStaysStill)
{
    const std::string path = folder / "single.gif";
    // One frame: body 1, bottom 2, delay 0.
    ASSERT_TRUE(testfiles::WriteBytes(path, GifFrom({{1}, {2}, {0}})));
    ChooseAndLoad(path);

    OverlayState& overlay = effect->overlay;
    ASSERT_EQ(overlay.frameCount, 1);
    ASSERT_EQ(overlay.frameTextures.size(), 1u);
    EXPECT_EQ(overlay.texture, overlay.frameTextures[0]);
    // AdvanceGifFrame returns false each of 30 times, so a single frame never steps, whatever time
    // builds up.
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_FALSE(AdvanceGifFrame(overlay));
    EXPECT_EQ(overlay.currentFrame, 0);
    EXPECT_EQ(overlay.texture, overlay.frameTextures[0]);
}

// The name alone picks the path: ".gif" in any case animates, anything else
// is decoded as one still picture (a GIF then shows its first frame).
TEST_F(OverlayLoading, TheExtensionPicksTheDecoder)
{
    const Bytes gif = GifFrom(kThreeFrames);
    // The PNG bytes are made by writing the gradient once and reading the file back.
    ASSERT_TRUE(testfiles::WriteStill(folder / "png-content", StillFormat::Png, testfiles::GradientPicture(), 4));
    const Bytes png = testfiles::ReadBytes(folder / "png-content");

    struct Case {
        const char* name;
        const Bytes& bytes;
        std::int32_t frameCount;  // 0: still
        std::string logLine;
    };
    // Only the name's last extension counts, without regard to case: "picture.PNG" and a bare
    // "picture" are stills, "anim.gif.png" decodes the GIF as a still, and "anim.GIF" and the bare
    // ".gif" animate.
    const Case cases[] = {
        {"picture.PNG", png, 0, "ZevFaceTracker: loaded overlay 16x8 from "},
        {"picture", png, 0, "ZevFaceTracker: loaded overlay 16x8 from "},
        {"anim.gif.png", gif, 0, "ZevFaceTracker: loaded overlay 5x3 from "},
        {"anim.GIF", gif, 3, "ZevFaceTracker: loaded GIF 5x3, 3 frames"},
        {".gif", gif, 3, "ZevFaceTracker: loaded GIF 5x3, 3 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(testfiles::WriteBytes(path, c.bytes));
        host::LogCollector::Clear();

        ChooseAndLoad(path);

        EXPECT_EQ(effect->overlay.frameCount, c.frameCount);
        EXPECT_NE(effect->overlay.texture, 0u);
        // A still's log line ends with its path, while a GIF's line has none.
        const std::string expectedLine = c.frameCount == 0 ? c.logLine + path : c.logLine;
        EXPECT_EQ(Log(), std::vector<std::string>{expectedLine});
    }

    // The GIF under a still-picture name shows its first frame.
    ChooseAndLoad(folder / "anim.gif.png");
    ExpectTwoToneFrame(effect->overlay.texture, 5, 3, kThreeFrames.body[0], kThreeFrames.bottom[0]);
}

// Files made from a good one, byte by byte: headers claiming sizes no texture
// can hold, cut-off data, and names that are not pictures at all.
struct BadFile {
    // What the case shows, used for the trace.
    const char* what;
    // File name inside the test folder; its extension picks the decoder and so which failure line
    // is expected.
    const char* name;
    std::function<bool(const std::string& path)> make;  // null: nothing is made
    // The one line the failed load must log.
    const char* logLine;
};

// Writes size bytes low byte first; 65535 with size 2 gives FF FF.
void PutLittleEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Writes four bytes high byte first, as PNG stores the width at offset 16 and the height at 20.
void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
}

// A good picture file of format, changed by edit.
std::function<bool(const std::string&)> Edited(StillFormat format, std::function<void(Bytes&)> edit)
{
    // Writes a good gradient file, then applies edit to its bytes and writes them back, so each
    // bad file differs from a good one only by that edit.
    return [format, edit](const std::string& path) {
        if (!testfiles::WriteStill(path, format, testfiles::GradientPicture(), 4))
            return false;
        Bytes bytes = testfiles::ReadBytes(path);
        edit(bytes);
        return testfiles::WriteBytes(path, bytes);
    };
}

// The bytes are copied into the lambda, so the writer stays valid after the caller's vector is
// gone.
std::function<bool(const std::string&)> Written(Bytes bytes)
{
    return [bytes](const std::string& path) { return testfiles::WriteBytes(path, bytes); };
}

// 100 frames of one pixel each on a 4096 x 4096 screen: a few kilobytes that
// would decode to 6.4 GB.
Bytes ManyFramesOnAHugeScreen()
{
    // At 4 bytes a pixel each 4096 x 4096 frame is 64 MiB, so 100 frames would need about 6.4 GB
    // if decoded in full.
    std::vector<GifFrame> frames(100);
    for (GifFrame& frame : frames) {
        frame.indices = {1};
        frame.width = 1;
        frame.height = 1;
    }
    return testfiles::EncodeGif(4096, 4096, testfiles::FourColours(), frames);
}

// A one-pixel GIF whose screen, and with imageToo its image, claims another
// size.
Bytes GifClaiming(std::uint32_t width, std::uint32_t height, bool imageToo)
{
    GifFrame frame;
    frame.indices = {1};
    Bytes bytes = testfiles::EncodeGif(1, 1, testfiles::FourColours(), {frame});
    // The logical screen width and height follow the 6-byte signature, at offsets 6 and 8.
    PutLittleEndian(bytes, 6, width, 2);
    PutLittleEndian(bytes, 8, height, 2);
    if (imageToo) {
        // 13 bytes of header and screen descriptor, a table of 4 colours at 3 bytes each, and the
        // 8-byte control block; the image's width and height sit 5 and 7 bytes into its
        // descriptor.
        const std::size_t image = 13 + 3 * 4 + 8;  // after the screen, its table and the control block
        PutLittleEndian(bytes, image + 5, width, 2);
        PutLittleEndian(bytes, image + 7, height, 2);
    }
    return bytes;
}

TEST_F(OverlayLoading, BadFilesFailWithTheirLogLineAndLeaveTheLoadPending)
{
    // Missing files fail to open; an empty or non-GIF file under ".gif" opens but fails to decode;
    // a folder named ".gif" fails to open; headers claiming huge sizes, or sizes their data cannot
    // fill, fail while decoding.
    const std::vector<BadFile> cases = {
        {"missing still picture", "missing.png", nullptr, kStillFailed},
        {"missing GIF", "missing.gif", nullptr, kGifOpenFailed},
        {"empty still picture", "empty.png", Written({}), kStillFailed},
        {"empty GIF", "empty.gif", Written({}), kGifDecodeFailed},
        {"truncated PNG", "truncated.png", Edited(StillFormat::Png, [](Bytes& b) { b.resize(b.size() / 2); }),
         kStillFailed},
        {"PNG under .gif", "picture.gif", Edited(StillFormat::Png, [](Bytes&) {}), kGifDecodeFailed},
        {"text under .gif", "notes.gif", Written({'h', 'e', 'l', 'l', 'o', '\n'}), kGifDecodeFailed},
        {"folder named .png", "folder.png", [](const std::string& p) { return std::filesystem::create_directory(p); },
         kStillFailed},
        {"folder named .gif", "folder.gif", [](const std::string& p) { return std::filesystem::create_directory(p); },
         kGifOpenFailed},
        {"PNG claiming 100000 x 100000", "huge.png", Edited(StillFormat::Png, [](Bytes& b) {
             PutBigEndian(b, 16, 100000);
             PutBigEndian(b, 20, 100000);
         }),
         kStillFailed},
        {"PNG claiming 16384 x 16384 with 16 x 8 pixels of data", "claims.png", Edited(StillFormat::Png, [](Bytes& b) {
             PutBigEndian(b, 16, 16384);
             PutBigEndian(b, 20, 16384);
         }),
         kStillFailed},
        {"BMP claiming 100000 x 100000", "huge.bmp", Edited(StillFormat::Bmp, [](Bytes& b) {
             PutLittleEndian(b, 18, 100000, 4);
             PutLittleEndian(b, 22, 100000, 4);
         }),
         kStillFailed},
        {"TGA claiming 65535 x 65535", "huge.tga", Edited(StillFormat::Tga, [](Bytes& b) {
             PutLittleEndian(b, 12, 65535, 2);
             PutLittleEndian(b, 14, 65535, 2);
         }),
         kStillFailed},
        {"GIF screen of 65535 x 65535", "huge.gif", Written(GifClaiming(65535, 65535, false)), kGifDecodeFailed},
        {"GIF screen of 0 x 0", "empty-screen.gif", Written(GifClaiming(0, 0, true)), kGifDecodeFailed},
        {"GIF of 100 frames on a 4096 x 4096 screen", "long.gif", Written(ManyFramesOnAHugeScreen()),
         kGifDecodeFailed},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / c.name;
        // Missing-file cases make nothing, so the path does not exist.
        if (c.make) {
            ASSERT_TRUE(c.make(path));
        }
        host::LogCollector::Clear();

        ChooseAndLoad(path);

        // Every failure leaves no overlay and keeps needsLoad set, so the next processed frame
        // would try again.
        ExpectNoOverlay(effect->overlay);
        EXPECT_EQ(Log(), std::vector<std::string>{c.logLine});
    }
}

TEST_F(OverlayLoading, AnEmptyPathOnlyReleasesAndLogsNothing)
{
    const std::string path = folder / "three.gif";
    ASSERT_TRUE(testfiles::WriteBytes(path, GifFrom(kThreeFrames)));
    ChooseAndLoad(path);
    // Copied so that deletion can be checked after the empty path clears frameTextures.
    const std::vector<std::uint32_t> frames = effect->overlay.frameTextures;
    host::LogCollector::Clear();

    // An empty path still releases the GIF loaded before, but logs no failure.
    ChooseAndLoad("");
    ExpectNoOverlay(effect->overlay);
    EXPECT_TRUE(Log().empty());
    for (GLuint texture : frames)
        EXPECT_FALSE(glIsTexture(texture));

    // The loaders called directly with an empty or null path log nothing either.
    effect->LoadOverlayGif("");
    effect->LoadOverlayGif(nullptr);
    effect->LoadOverlayImage(nullptr);
    EXPECT_TRUE(Log().empty());
}

TEST_F(OverlayLoading, ALongPathIsLoggedCutTo255Characters)
{
    // 200 'a's for the folder and 100 'b's for the name make the log line longer than 255
    // characters.
    const std::string inner = folder / std::string(200, 'a');
    ASSERT_TRUE(std::filesystem::create_directory(inner));
    const std::string path = inner + "/" + std::string(100, 'b') + ".png";
    ASSERT_TRUE(testfiles::WriteStill(path, StillFormat::Png, testfiles::GradientPicture(), 4));
    host::LogCollector::Clear();

    ChooseAndLoad(path);

    const std::string full = "ZevFaceTracker: loaded overlay 16x8 from " + path;
    ASSERT_GT(full.size(), 255u);
    // The line is cut to exactly its first 255 characters, not dropped.
    EXPECT_EQ(Log(), std::vector<std::string>{full.substr(0, 255)});
}

}  // namespace
