// Hostile overlay files chosen as "Overlay Image" through plugMain, one per
// kind of fault the image decoder in use has: each is refused with the
// effect's failure line, or loads (what decodes within the limits and does
// no harm), and none stops the host (the suite runs
// under the sanitizers too).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Parameter index that SetText uses to choose the overlay file in OverlayLinesFor.
constexpr std::uint32_t kOverlayImage = 0;
// Side of the square input texture and target framebuffer, so the grey buffer made in SetUp holds
// 64 * 64 * 4 = 16384 bytes.
constexpr std::uint32_t kFrameSide = 64;
// OverlayLinesFor keeps this line because it starts with "ZevFaceTracker: failed to"; every case
// built as a still picture expects it.
constexpr char kStillFailed[] = "ZevFaceTracker: failed to load overlay image";
// The table gives the same frameless GIF bytes this line under a .gif name and kStillFailed under
// a .png name, so only the file's extension separates the two outcomes.
constexpr char kGifDecodeFailed[] = "ZevFaceTracker: failed to decode GIF";

// Copies the characters without a terminating zero, so header text can be spliced between binary
// fields by Joined.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Concatenates the parts in the order given; an empty list gives an empty vector.
Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Keeps the lowest size bytes of value, least significant first: LittleEndian(4096, 2) gives
// {0x00, 0x10}, and bits above 8 * size are dropped. size must stay between 1 and 4, because a
// 32-bit value cannot be shifted by 32 or more.
Bytes LittleEndian(std::uint32_t value, int size)
{
    Bytes bytes;
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

// Gives the same bytes as LittleEndian in reverse order: BigEndian(13, 4) gives {0, 0, 0, 13}.
Bytes BigEndian(std::uint32_t value, int size)
{
    Bytes bytes;
    for (int i = size - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

Bytes CommittedFile(const char* folder, const std::string& name)
{
    std::ifstream file(fs::path(ZEV_SOURCE_DIR) / folder / name, std::ios::binary);
    // A file that cannot be opened leaves the stream failed and yields an empty vector, which the
    // ASSERT_FALSE in the test loop then reports.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes CrasherFile(const std::string& name)
{
    return CommittedFile("tests/data/overlay-crashers", name);
}

// Formats the decoder would read, but that are not compiled in.
Bytes SixteenBitPnm()
{
    // The header declares a maximum sample value of 65535, so each sample takes two bytes and the
    // 2 x 2 pixels need the 8 bytes that follow.
    return Joined({Text("P5\n2 2\n65535\n"), Bytes(8, 0xAB)});
}

Bytes HdrWithCutRun()
{
    // The text header announces 2 rows of 16 pixels, and only six bytes of pixel data follow it.
    return Joined({Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 16\n"), {2, 2, 0, 16, 0x80 + 40, 7}});
}

Bytes Psd()
{
    // The numeric fields use BigEndian because the format stores its numbers most significant byte
    // first.
    return Joined({Text("8BPS"), BigEndian(1, 2), Bytes(6, 0), BigEndian(3, 2), BigEndian(4, 4), BigEndian(4, 4),
                   BigEndian(8, 2), BigEndian(3, 2), Bytes(12, 0), BigEndian(1, 2), Bytes(40, 0x11)});
}

Bytes Pic()
{
    Bytes pic = Joined({{0x53, 0x80, 0xF6, 0x34}, Bytes(84, 0), Text("PICT"), BigEndian(4, 2), BigEndian(4, 2)});
    pic.resize(pic.size() + 8, 0);
    return pic;
}

// A GIF screen of width x height with no image at all.
Bytes GifWithoutFrames(std::uint32_t width, std::uint32_t height)
{
    // The screen descriptor flags are zero, so no colour table follows, and the 0x3B trailer comes
    // straight after it, leaving a screen with no image. Width and height get two bytes each, so
    // any value above 65535 would be cut.
    return Joined({Text("GIF89a"), LittleEndian(width, 2), LittleEndian(height, 2), {0, 0, 0, 0x3B}});
}

// A GIF screen of width x height holding one pixel: a picture as large costs
// little to store, and decodes within the limits.
Bytes GifOfOnePixel(std::uint32_t width, std::uint32_t height)
{
    // Image separator 0x2C, then left and top as four zero bytes together, a 1 x 1 size, and flags
    // 0, which means no local palette.
    const Bytes image = Joined({{0x2C}, LittleEndian(0, 4), LittleEndian(1, 2), LittleEndian(1, 2), {0}});
    // Minimum code size 2: clear (4), pixel 1, end (5), in 3-bit codes.
    const Bytes pixels = {2, 2, 0x4C, 0x01, 0};
    // Flags 0x80 with size field 0 announce a global table of 2^(0+1) = 2 colours, which the six
    // bytes after it supply as black and white.
    return Joined({Text("GIF89a"), LittleEndian(width, 2), LittleEndian(height, 2), {0x80, 0, 0},
                   {0, 0, 0, 255, 255, 255}, image, pixels, {0x3B}});
}

// Headers that claim a 4096 x 4096 picture, with (almost) no data behind.
Bytes RunLengthTgaHeaderOnly()
{
    // Image type 10 with 24 bits per pixel. The header adds up to 3 + 9 + 2 + 2 + 2 = 18 bytes,
    // and no pixel bytes follow.
    return Joined({{0, 0, 10}, Bytes(9, 0), LittleEndian(4096, 2), LittleEndian(4096, 2), {24, 0}});
}

Bytes BmpHeaderOnly()
{
    // The file size field and the pixel offset are both 54, which is exactly the length of these
    // fields (2 + 6 * 4 + 2 * 2 + 24), so the file ends where the 4096 x 4096 x 24-bit pixels
    // would begin.
    return Joined({Text("BM"), LittleEndian(54, 4), LittleEndian(0, 4), LittleEndian(54, 4), LittleEndian(40, 4),
                   LittleEndian(4096, 4), LittleEndian(4096, 4), LittleEndian(1, 2), LittleEndian(24, 2),
                   Bytes(24, 0)});
}

Bytes PngWithTinyData()
{
    // Colour type 6 at 8 bits decodes to 4096 * 4096 * 4 = 67108864 bytes, against the eight
    // compressed bytes below.
    const Bytes header = Joined({Text("IHDR"), BigEndian(4096, 4), BigEndian(4096, 4), {8, 6, 0, 0, 0}});
    const Bytes data = Joined({Text("IDAT"), {0x78, 0x01, 0x01, 0x01, 0x00, 0xFE, 0xFF, 0x00}});
    // Each chunk is a big-endian length, its type, its data and a checksum field, written here as
    // zero; the lengths 13, 8 and 0 count only the data.
    return Joined({{137, 80, 78, 71, 13, 10, 26, 10}, BigEndian(13, 4), header, BigEndian(0, 4), BigEndian(8, 4), data,
                   BigEndian(0, 4), BigEndian(0, 4), Text("IEND"), BigEndian(0, 4)});
}

// A paletted PNG of 1 x 1 whose palette chunk has no entries.
Bytes PngWithEmptyPalette()
{
    // Colour type 3 makes the single pixel an index into the palette.
    const Bytes header = Joined({Text("IHDR"), BigEndian(1, 4), BigEndian(1, 4), {8, 3, 0, 0, 0}});
    // A stored block of the row (filter 0, index 0) and its checksum.
    const Bytes data =
        Joined({Text("IDAT"), {0x78, 0x01, 0x01, 0x02, 0x00, 0xFD, 0xFF, 0x00, 0x00}, BigEndian(0x20001, 4)});
    // The palette chunk's length is 0. The data chunk's length of 13 is its 9 compressed bytes
    // plus the 4-byte checksum that follows them.
    return Joined({{137, 80, 78, 71, 13, 10, 26, 10}, BigEndian(13, 4), header, BigEndian(0, 4), BigEndian(0, 4),
                   Text("PLTE"), BigEndian(0, 4), BigEndian(13, 4), data, BigEndian(0, 4), BigEndian(0, 4),
                   Text("IEND"), BigEndian(0, 4)});
}

// A progressive frame of 4096 x 4096 grey pixels whose only scan has no data.
Bytes ProgressiveJpegWithoutData()
{
    const Bytes quantisation = Joined({{0xFF, 0xDB, 0x00, 0x43, 0x00}, Bytes(64, 1)});
    // Height and width are both 0x1000 = 4096, and the frame has one component.
    const Bytes frame = {0xFF, 0xC2, 0x00, 0x0B, 8, 0x10, 0x00, 0x10, 0x00, 1, 1, 0x11, 0};
    const Bytes huffman = Joined({{0xFF, 0xC4, 0x00, 0x14, 0x00, 1}, Bytes(15, 0), {0}});
    // End-of-image follows this scan header at once, so the scan carries no entropy-coded bytes.
    const Bytes scan = {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 0, 0};
    return Joined({{0xFF, 0xD8}, quantisation, frame, huffman, scan, {0xFF, 0xD9}});
}

// what labels the case in SCOPED_TRACE, name is the file's name in the temporary folder (its
// extension chooses the decoder path), and logLine is the single overlay line expected.
struct HostileFile {
    const char* what;
    const char* name;
    Bytes bytes;
    std::string logLine;
};

// Every test gets its own GL context, freshly loaded library, temporary folder and frame textures.
class OverlayHostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is created first because the texture and framebuffer made at the end of
        // SetUp are GL objects.
        ASSERT_TRUE(context.Create()) << context.Error();
        ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
        plugin.InstallLogCollector();
        std::string pattern = (fs::path(testing::TempDir()) / "zev-hostile-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so the string then holds the created
        // folder's name; on failure it returns null.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        const std::vector<std::uint8_t> grey(kFrameSide * kFrameSide * 4, 128);
        input = std::make_unique<host::Texture>(kFrameSide, kFrameSide, grey.data());
        target = std::make_unique<host::Framebuffer>(kFrameSide, kFrameSide);
    }

    void TearDown() override
    {
        // The GL objects are released before the instance state is torn down and while the context
        // member still exists.
        target.reset();
        input.reset();
        // SetUp can stop before Load succeeds, so Deinitialise runs only for a loaded library.
        if (plugin.IsLoaded())
            plugin.Deinitialise();
        // The collector's lines are cleared so that none carry over into the next test.
        host::LogCollector::Clear();
        std::filesystem::remove_all(folder);
        if (!context.IsCreated())
            return;
        // GL errors gathered by the debug output during the test are turned into failures of this
        // test.
        for (const std::string& error : context.DebugErrors())
            ADD_FAILURE() << "GL error: " << error;
    }

    // The overlay lines an instance logs on its first frame with the file.
    std::vector<std::string> OverlayLinesFor(const std::string& path)
    {
        const host::FFGLViewportStruct viewport = {0, 0, kFrameSide, kFrameSide};
        // Each file gets a new instance, which is destroyed when this function returns.
        host::Instance instance(plugin, viewport);
        EXPECT_TRUE(instance.Valid());
        // Clearing after construction drops the instance's creation lines, so only lines from
        // SetText and the frame are left.
        host::LogCollector::Clear();
        EXPECT_EQ(instance.SetText(kOverlayImage, path.c_str()), host::FF_SUCCESS);
        target->Bind();
        const host::FFGLTextureStruct record = input->Record();
        EXPECT_EQ(instance.ProcessFrame(&record, target->Name()), host::FF_SUCCESS);
        std::vector<std::string> lines;
        // rfind(prefix, 0) == 0 is a prefix test, so cascade search lines and other log output are
        // left out.
        for (const std::string& line : host::LogCollector::Lines())
            if (line.rfind("ZevFaceTracker: failed to", 0) == 0 || line.rfind("ZevFaceTracker: loaded", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    host::HeadlessGLContext context;
    host::PluginLibrary plugin;
    fs::path folder;
    std::unique_ptr<host::Texture> input;
    std::unique_ptr<host::Framebuffer> target;
};

TEST_F(OverlayHostileFiles, EachIsRefusedWithItsLineOrLoads)
{
    const std::vector<HostileFile> cases = {
        {"16-bit PNM", "pnm.png", SixteenBitPnm(), kStillFailed},
        {"HDR with a cut run", "hdr.png", HdrWithCutRun(), kStillFailed},
        {"PSD", "psd.png", Psd(), kStillFailed},
        {"PIC", "pic.png", Pic(), kStillFailed},
        {"JPEG whose Huffman table has more than 256 codes", "dht.jpg",
         CrasherFile("jpeg-dht-over-256-symbols.jpg"), kStillFailed},
        {"JPEG whose scan names a DC table never defined", "dc.jpg",
         CrasherFile("jpeg-scan-with-undefined-dc-table.jpg"), kStillFailed},
        {"progressive JPEG whose AC scan names a table never defined", "ac.jpg",
         CrasherFile("jpeg-progressive-ac-scan-with-undefined-table.jpg"), kStillFailed},
        {"PNG whose first data chunk is empty", "idat.png", CrasherFile("png-empty-first-image-data.png"),
         kStillFailed},
        {"BMP without room for its palette", "palette.bmp", CrasherFile("bmp-paletted-without-palette-room.bmp"),
         kStillFailed},
        {"PNG whose palette chunk has no entries", "plte.png", PngWithEmptyPalette(), kStillFailed},
        {"GIF of a 16384 x 16384 screen without frames", "empty.gif", GifWithoutFrames(16384, 16384),
         kGifDecodeFailed},
        {"the same GIF as a still picture", "empty-gif.png", GifWithoutFrames(16384, 16384), kStillFailed},
        {"GIF of a 4096 x 4096 screen without frames", "empty-4096.gif", GifWithoutFrames(4096, 4096),
         kGifDecodeFailed},
        {"progressive JPEG of 4096 x 4096 without data", "progressive.jpg", ProgressiveJpegWithoutData(),
         kStillFailed},
        {"sequential JPEG of 4096 x 4096 without data", "sequential.jpg",
         CrasherFile("jpeg-4096-without-scan-data.jpg"), kStillFailed},
        {"progressive JPEG that codes one of its three components", "one-component.jpg",
         CommittedFile("tests/fuzz/cost-seeds", "jpeg-1024-one-of-three-components-scanned.jpg"), kStillFailed},
        {"JPEG that codes each AC band alone in each bit", "every-band.jpg",
         CommittedFile("tests/fuzz/cost-seeds", "jpeg-1024-every-band-alone-in-3-bits.jpg"), kStillFailed},
        {"PNG of 4096 x 4096 with eight bytes of data", "tiny.png", PngWithTinyData(), kStillFailed},
        {"run-length TGA of 4096 x 4096 without data", "rle.tga", RunLengthTgaHeaderOnly(), kStillFailed},
        {"BMP of 4096 x 4096 without data", "header.bmp", BmpHeaderOnly(), kStillFailed},
        {"GIF of one pixel on a 4096 x 4096 screen", "pixel.gif", GifOfOnePixel(4096, 4096),
         "ZevFaceTracker: loaded GIF 4096x4096, 1 frames"},
    };
    // All cases write into the one temporary folder under distinct names. A failed ASSERT ends the
    // whole loop, while a failed EXPECT moves on to the next case.
    for (const HostileFile& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = folder / c.name;
        {
            // The surrounding block closes the stream, flushing the bytes to disk before the
            // plug-in opens the path.
            ASSERT_FALSE(c.bytes.empty());
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
            ASSERT_TRUE(file);
        }
        // Exactly one overlay line must appear and match, so a missing line or an extra one both
        // fail.
        EXPECT_EQ(OverlayLinesFor(path.string()), std::vector<std::string>{c.logLine});
    }
}

}  // namespace
