#include "tests/common/OverlaySeeds.h"

#include <algorithm>
#include <array>
#include <functional>

// Only the writer is compiled here, kept to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tests/common/AnimatedGifMaker.h"
#include "tests/common/BmpEncoding.h"
#include "tests/common/GifEncoding.h"
#include "tests/common/PalettedPicture.h"
#include "tests/common/PngEncoding.h"

namespace testfiles {
namespace {

constexpr int kWidth = 13;  // odd sides show padding and partial bytes
constexpr int kHeight = 7;

using Seeds = std::vector<OverlaySeed>;

// Samples of channels per pixel, each a different value.
Bytes Samples(int channels)
{
    Bytes samples;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c)
                samples.push_back(static_cast<std::uint8_t>(x * 19 + y * 37 + c * 71));
    return samples;
}

void AppendWriter(void* context, void* data, int size)
{
    auto* bytes = static_cast<Bytes*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

using StbWrite = std::function<int(stbi_write_func*, void*, const Bytes&, int)>;

void AddWritten(Seeds& seeds, const std::string& name, int channels, const StbWrite& write)
{
    Bytes bytes;
    if (write(AppendWriter, &bytes, Samples(channels), channels) != 0)
        seeds.push_back({name, bytes, {}});
}

void AddStbSeeds(Seeds& seeds)
{
    for (int channels = 1; channels <= 4; ++channels) {
        const std::string suffix = std::to_string(channels) + "ch";
        AddWritten(seeds, "stb-" + suffix + ".png", channels, [](stbi_write_func* f, void* c, const Bytes& s, int n) {
            return stbi_write_png_to_func(f, c, kWidth, kHeight, n, s.data(), kWidth * n);
        });
        AddWritten(seeds, "stb-" + suffix + ".bmp", channels, [](stbi_write_func* f, void* c, const Bytes& s, int n) {
            return stbi_write_bmp_to_func(f, c, kWidth, kHeight, n, s.data());
        });
        for (int rle = 0; rle <= 1; ++rle) {
            AddWritten(seeds, "stb-" + suffix + (rle ? "-rle" : "") + ".tga", channels,
                       [rle](stbi_write_func* f, void* c, const Bytes& s, int n) {
                           stbi_write_tga_with_rle = rle;
                           return stbi_write_tga_to_func(f, c, kWidth, kHeight, n, s.data());
                       });
        }
        for (int quality : {50, 95}) {  // 4:2:0 below quality 90, 4:4:4 above
            AddWritten(seeds, "stb-" + suffix + "-q" + std::to_string(quality) + ".jpg", channels,
                       [quality](stbi_write_func* f, void* c, const Bytes& s, int n) {
                           return stbi_write_jpg_to_func(f, c, kWidth, kHeight, n, s.data(), quality);
                       });
        }
    }
}

// ---------------------------------------------------------------- PNG

struct PngPlan {
    int depth;
    int colourType;
    bool interlaced;
    bool transparency;
};

int SamplesPerPixel(int colourType)
{
    static const int samples[7] = {1, 0, 3, 1, 2, 0, 4};
    return samples[colourType];
}

// Rows of width pixels, the filter byte cycling through 0..4 from row to row.
void PutRows(Bytes& raw, const PngPlan& plan, int width, int height, int& filter)
{
    const int bitsPerRow = width * SamplesPerPixel(plan.colourType) * plan.depth;
    const int rowBytes = (bitsPerRow + 7) / 8;
    for (int y = 0; y < height; ++y) {
        raw.push_back(static_cast<std::uint8_t>(filter));
        filter = (filter + 1) % 5;
        for (int i = 0; i < rowBytes; ++i)
            raw.push_back(static_cast<std::uint8_t>((i * 29 + y * 53) & (plan.colourType == 3 ? 0x33 : 0xFF)));
    }
}

// Adam7: the passes' rows one after another, each pass its own rows.
Bytes RawImage(const PngPlan& plan)
{
    Bytes raw;
    int filter = 0;
    if (!plan.interlaced) {
        PutRows(raw, plan, kWidth, kHeight, filter);
        return raw;
    }
    static const int xStart[7] = {0, 4, 0, 2, 0, 1, 0}, yStart[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int xStep[7] = {8, 8, 4, 4, 2, 2, 1}, yStep[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < 7; ++pass) {
        const int width = (kWidth - xStart[pass] + xStep[pass] - 1) / xStep[pass];
        const int height = (kHeight - yStart[pass] + yStep[pass] - 1) / yStep[pass];
        if (width > 0 && height > 0)
            PutRows(raw, plan, width, height, filter);
    }
    return raw;
}

PngImage PlannedPng(const PngPlan& plan)
{
    PngImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.depth = plan.depth;
    image.colourType = plan.colourType;
    image.interlaced = plan.interlaced;
    if (plan.colourType == 3) {
        for (int i = 0; i < (1 << plan.depth); ++i)
            image.palette.insert(image.palette.end(), {static_cast<std::uint8_t>(i * 40),
                                                       static_cast<std::uint8_t>(255 - i),
                                                       static_cast<std::uint8_t>(i * 7)});
    }
    if (plan.transparency)
        image.transparency =
            plan.colourType == 3 ? Bytes{0, 128, 255} : Bytes(SamplesPerPixel(plan.colourType) * 2u, 0);
    image.zlib = StoredZlib(RawImage(plan));
    return image;
}

std::string PngName(const PngPlan& plan)
{
    return "png-" + std::to_string(plan.depth) + "bit-type" + std::to_string(plan.colourType) +
           (plan.interlaced ? "-adam7" : "") + (plan.transparency ? "-trns" : "");
}

// Every bit depth of every colour type, each plain and interlaced.
void AddPngTypes(Seeds& seeds)
{
    const PngPlan plans[] = {
        {1, 0, false, false}, {2, 0, false, false}, {4, 0, false, true}, {8, 0, true, false},
        {16, 0, false, true}, {8, 2, false, true},  {16, 2, true, false}, {1, 3, false, false},
        {2, 3, true, true},   {4, 3, false, false}, {8, 3, false, true},  {8, 4, true, false},
        {16, 4, false, false}, {8, 6, true, false}, {16, 6, false, false},
    };
    for (PngPlan plan : plans) {
        seeds.push_back({PngName(plan) + ".png", EncodePng(PlannedPng(plan)), {}});
        plan.interlaced = !plan.interlaced;
        seeds.push_back({PngName(plan) + ".png", EncodePng(PlannedPng(plan)), {}});
    }
}

// The ways writers cut the image data: many tiny chunks, and empty ones
// first or in between (which the format allows anywhere in the sequence);
// each the same picture as its data in one chunk.
void AddPngChunkLayouts(Seeds& seeds)
{
    const PngImage rgba = PlannedPng({8, 6, false, false});
    const PngImage interlacedPalette = PlannedPng({4, 3, true, true});
    const auto add = [&seeds](const char* name, const PngImage& image, const IdatLayout& layout) {
        seeds.push_back({name, EncodePng(image, layout), EncodePng(image)});
    };
    add("png-idat-empty-first.png", rgba, {0, true, false});
    add("png-idat-one-byte-chunks.png", rgba, {1, false, false});
    add("png-idat-empty-between.png", rgba, {7, false, true});
    add("png-idat-empty-first-and-between.png", rgba, {5, true, true});
    add("png-idat-one-byte-chunks-adam7.png", interlacedPalette, {1, false, false});
}

// Indices past the end of the palette: libpng shows them opaque black, as
// a palette that holds black for them.
void AddPngIndexPastPalette(Seeds& seeds)
{
    PalettedPicture picture = StripesOfLastEntries(kWidth, kHeight, 10, 10);
    picture.palette.resize(5);
    PalettedPicture blackToTheEnd = picture;
    blackToTheEnd.palette.resize(10, GifColour{0, 0, 0});
    seeds.push_back({"png-8bit-index-past-palette.png", PalettedPng(picture, 8), PalettedPng(blackToTheEnd, 8)});
}

// ---------------------------------------------------------------- BMP

std::string BmpName(const BmpPlan& plan)
{
    return "bmp-" + std::to_string(plan.bitsPerPixel) + "bit-header" + std::to_string(plan.headerBytes) + "-c" +
           std::to_string(plan.compression) + (plan.topDown ? "-topdown" : "") +
           (plan.gapBytes > 0 ? "-gap" + std::to_string(plan.gapBytes) : "") + ".bmp";
}

// Paletted pictures whose pixels use the last entries, which the decoder in
// use leaves unread in OS/2 files, in every header, depth and row order
// (OS/2 files have no rows top first); each OS/2 file the same picture as
// the Windows one.
void AddPalettedBmps(Seeds& seeds)
{
    for (int bits : {1, 4, 8, 24}) {
        const PalettedPicture picture = StripesOfLastEntries(kWidth, kHeight, bits == 24 ? 256 : 1 << bits, 2);
        const Bytes windowsForm = EncodePalettedBmp(picture, {bits, 40, 0, false});
        const BmpPlan os2 = {bits, 12, 0, false};
        seeds.push_back({BmpName(os2), EncodePalettedBmp(picture, os2), windowsForm});
        seeds.push_back({BmpName({bits, 40, 0, false}), windowsForm, {}});
        const BmpPlan topDown = {bits, 40, 0, true};
        seeds.push_back({BmpName(topDown), EncodePalettedBmp(picture, topDown), {}});
    }
}

// The plan's headers over pattern bytes, a grey palette for paletted depths.
Bytes PatternBmp(const BmpPlan& plan)
{
    const std::vector<GifColour> palette(plan.bitsPerPixel <= 8 ? 1u << plan.bitsPerPixel : 0, GifColour{10, 20, 30});
    Bytes pixels(static_cast<std::size_t>(bmpencoding::RowBytes(kWidth, plan.bitsPerPixel) * kHeight));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 13);
    return EncodeBmp(plan, kWidth, kHeight, palette, pixels);
}

// Colour masks, 16 and 32 bits, over pattern bytes.
void AddUnpalettedBmps(Seeds& seeds)
{
    const BmpPlan plans[] = {{16, 40, 0, false}, {16, 40, 3, true}, {32, 40, 0, false}, {32, 108, 3, false}};
    for (const BmpPlan& plan : plans)
        seeds.push_back({BmpName(plan), PatternBmp(plan), {}});
}

// The same pattern bytes behind forms the decoder in use refuses or
// misreads, each the same picture as a form it reads right: masks in the
// 52- and 56-byte headers (16 bits as 5-6-5, 5-5-5 and 1-5-5-5 with alpha,
// 32 bits with and without alpha) and the OS/2 2.x headers, against the
// 108- and 40-byte forms.
void AddHeaderFormBmps(Seeds& seeds)
{
    const std::array<std::uint32_t, 4> masks565 = {0xF800, 0x07E0, 0x001F, 0};
    const std::array<std::uint32_t, 4> masks555 = {0x7C00, 0x03E0, 0x001F, 0};
    const std::array<std::uint32_t, 4> masks1555 = {0x7C00, 0x03E0, 0x001F, 0x8000};
    const std::array<std::uint32_t, 4> masks8888 = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const std::array<std::uint32_t, 4> masks888 = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    struct Form {
        BmpPlan plan;
        BmpPlan sameAs;
    };
    const Form forms[] = {
        {{16, 52, 3, false, 0, masks565}, {16, 108, 3, false, 0, masks565}},
        {{16, 56, 3, true, 0, masks565}, {16, 108, 3, true, 0, masks565}},
        {{16, 52, 3, false, 0, masks555}, {16, 108, 3, false, 0, masks555}},
        {{16, 56, 3, false, 0, masks1555}, {16, 108, 3, false, 0, masks1555}},
        {{32, 52, 3, false, 0, masks888}, {32, 108, 3, false, 0, masks888}},
        {{32, 56, 3, false, 0, masks8888}, {32, 108, 3, false, 0, masks8888}},
        {{16, 52, 0, false}, {16, 40, 0, false}},
        {{32, 56, 0, false}, {32, 40, 0, false}},
        {{8, 16, 0, false}, {8, 40, 0, false}},
        {{24, 16, 0, false}, {24, 40, 0, false}},
        {{4, 64, 0, false}, {4, 40, 0, false}},
        {{24, 64, 0, false}, {24, 40, 0, false}},
    };
    for (const Form& form : forms) {
        std::string name = BmpName(form.plan);
        if (form.plan.masks[3] != 0)
            name.insert(name.size() - 4, "-alpha");
        else if (form.plan.masks[1] == 0x07E0)
            name.insert(name.size() - 4, "-565");
        seeds.push_back({name, PatternBmp(form.plan), PatternBmp(form.sameAs)});
    }
}

// Bytes between the palette (or the headers) and the pixels, which writers
// may leave: the same pictures without them.
void AddBmpsWithGaps(Seeds& seeds)
{
    for (int bits : {4, 8, 24}) {
        const PalettedPicture picture = StripesOfLastEntries(kWidth, kHeight, bits == 24 ? 256 : 1 << bits, 3);
        for (std::uint32_t header : {12u, 40u}) {
            const BmpPlan withGap = {bits, header, 0, false, 6};
            seeds.push_back({BmpName(withGap), EncodePalettedBmp(picture, withGap),
                             EncodePalettedBmp(picture, {bits, 40, 0, false})});
        }
    }
    const BmpPlan masked = {16, 40, 3, false, 8};
    seeds.push_back({BmpName(masked), PatternBmp(masked), PatternBmp({16, 40, 3, false})});
}

// A picture that takes every code of run-length coding (runs, absolute runs
// of odd and even length, end of line, deltas along a row and across rows,
// an early end of the bitmap), rows top first: '.' skipped, a letter an
// index from 'a' on.
SkippingPicture EveryRunLengthCode(int bitsPerPixel)
{
    static const char* const rows[kHeight] = {
        ".............",  // after the end of the bitmap
        "..........pp.",  // reached by a delta over the blank row
        ".............",
        "....nonononon",  // after an end of line and a delta along the row
        "mmmm.........",
        "hh...iiiijklm",
        "aaaaabcdefggg",  // the first row coded
    };
    SkippingPicture source;
    const int entries = 1 << bitsPerPixel;
    source.picture = StripesOfLastEntries(kWidth, kHeight, entries, 1);
    source.picture.indices.clear();
    for (const char* row : rows) {
        for (int x = 0; x < kWidth; ++x) {
            const int letter = row[x] == '.' ? 0 : row[x] - 'a';
            // RLE8 uses entries from the end of its palette on.
            source.picture.indices.push_back(static_cast<std::uint8_t>(bitsPerPixel == 8 ? 255 - letter * 7 : letter));
            source.skipped.push_back(row[x] == '.');
        }
    }
    return source;
}

void AddRunLengthBmps(Seeds& seeds)
{
    struct Coding {
        const char* name;
        int bits;
        std::uint32_t headerBytes;
    };
    const Coding codings[] = {{"bmp-rle8-every-code.bmp", 8, 40},
                              {"bmp-rle4-every-code.bmp", 4, 40},
                              {"bmp-rle8-header108.bmp", 8, 108},
                              {"bmp-rle4-header56.bmp", 4, 56}};
    for (const Coding& coding : codings) {
        const SkippingPicture source = EveryRunLengthCode(coding.bits);
        seeds.push_back({coding.name, EncodeRunLengthBmp(source, coding.bits, coding.headerBytes),
                         EncodeRgbaBmp(kWidth, kHeight, source.TrueRgbaBottomRowFirst())});
    }
}

// ---------------------------------------------------------------- TGA

Bytes TgaHeader(std::uint8_t imageType, int paletteEntries, int paletteBits, int pixelBits, std::uint8_t attributes)
{
    Bytes tga = {0, static_cast<std::uint8_t>(paletteEntries > 0 ? 1 : 0), imageType};
    bmpencoding::PutLittleEndian(tga, 0, 2);
    bmpencoding::PutLittleEndian(tga, static_cast<std::uint32_t>(paletteEntries), 2);
    tga.push_back(static_cast<std::uint8_t>(paletteBits));
    bmpencoding::PutLittleEndian(tga, 0, 4);  // origin
    bmpencoding::PutLittleEndian(tga, kWidth, 2);
    bmpencoding::PutLittleEndian(tga, kHeight, 2);
    tga.insert(tga.end(), {static_cast<std::uint8_t>(pixelBits), attributes});
    return tga;
}

// A colour-mapped TGA of 8-bit indices into a palette of entryBits entries,
// run-length coded when rle, rows top first.
Bytes EncodeMappedTga(bool rle, int entryBits)
{
    const int entries = 6;
    Bytes tga = TgaHeader(rle ? 9 : 1, entries, entryBits, 8, 0x20);
    for (int i = 0; i < entries * entryBits / 8; ++i)
        tga.push_back(static_cast<std::uint8_t>(i * 23));
    for (int y = 0; y < kHeight; ++y) {
        if (rle) {
            tga.insert(tga.end(), {0x80 | 5, static_cast<std::uint8_t>(y % entries)});  // six repeated
            tga.push_back(kWidth - 6 - 1);                                               // seven literal
            for (int x = 0; x < kWidth - 6; ++x)
                tga.push_back(static_cast<std::uint8_t>(x % entries));
        } else {
            for (int x = 0; x < kWidth; ++x)
                tga.push_back(static_cast<std::uint8_t>((x + y) % entries));
        }
    }
    return tga;
}

// 16-bit pixels (5 bits a channel), rows bottom first or top first, plain
// or in run-length packets of 5 pixels that run on across rows.
Bytes EncodeSixteenBitTga(bool rle, bool topFirst)
{
    Bytes tga = TgaHeader(rle ? 10 : 2, 0, 0, 16, topFirst ? 0x20 : 0);
    const int pixels = kWidth * kHeight;
    for (int i = 0; i < pixels; i += rle ? 5 : 1) {
        const auto pixel = static_cast<std::uint32_t>(i * 1237 + 0x8000);
        if (rle)
            tga.push_back(static_cast<std::uint8_t>(0x80 | (std::min(5, pixels - i) - 1)));
        bmpencoding::PutLittleEndian(tga, pixel, 2);
    }
    return tga;
}

void AddTgaSeeds(Seeds& seeds)
{
    seeds.push_back({"tga-mapped-24.tga", EncodeMappedTga(false, 24), {}});
    seeds.push_back({"tga-mapped-rle-16.tga", EncodeMappedTga(true, 16), {}});
    seeds.push_back({"tga-mapped-32.tga", EncodeMappedTga(false, 32), {}});
    seeds.push_back({"tga-16bit-bottom-first.tga", EncodeSixteenBitTga(false, false), {}});
    seeds.push_back({"tga-16bit-top-first.tga", EncodeSixteenBitTga(false, true), {}});
    seeds.push_back({"tga-16bit-rle-across-rows.tga", EncodeSixteenBitTga(true, false), {}});
}

// ---------------------------------------------------------------- GIF

const std::vector<GifColour>& GifColours()
{
    static const std::vector<GifColour> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    return colours;
}

std::vector<GifFrame> DisposalFrames()
{
    std::vector<GifFrame> frames;
    for (int i = 0; i < 4; ++i) {
        GifFrame frame;
        frame.left = i;
        frame.top = i / 2;
        frame.width = kWidth - 2 * i;
        frame.height = kHeight - i;
        for (int p = 0; p < frame.width * frame.height; ++p)
            frame.indices.push_back(static_cast<std::uint8_t>((p + i) % 4));
        frame.disposal = i;  // none, keep, background, previous
        frame.delayCentiseconds = 5 * i;
        frame.graphicControl = i != 1;
        frames.push_back(frame);
    }
    return frames;
}

// Many small frames, each a square that moves over the screen.
Bytes ManySmallFrames(int side, int frameCount)
{
    std::vector<GifFrame> frames(static_cast<std::size_t>(frameCount));
    for (int i = 0; i < frameCount; ++i) {
        GifFrame& frame = frames[static_cast<std::size_t>(i)];
        frame.width = side / 2;
        frame.height = side / 2;
        frame.left = i % (side / 2);
        frame.top = i / 3 % (side / 2);
        frame.indices.assign(static_cast<std::size_t>(frame.width * frame.height), static_cast<std::uint8_t>(i % 4));
        frame.delayCentiseconds = 2;
        frame.disposal = i % 3;
    }
    return EncodeGif(side, side, GifColours(), frames);
}

// A frame of one colour over the given rectangle.
GifFrame FlatFrame(int left, int top, int width, int height, std::uint8_t index, int disposal)
{
    GifFrame frame = OneColourFrame(left, top, width, height, index);
    frame.disposal = disposal;
    frame.delayCentiseconds = 4;
    return frame;
}

// As optimisers write transparent animations: a kept frame, a cleared one
// with transparent pixels over it, a frame restoring the one before, a frame
// without a control block after a transparent one.
std::vector<GifFrame> OptimisedFrames()
{
    GifFrame transparentStripes = FlatFrame(2, 1, 9, 5, 1, 2);
    for (std::size_t i = 0; i < transparentStripes.indices.size(); i += 2)
        transparentStripes.indices[i] = 3;
    transparentStripes.transparentIndex = 3;
    GifFrame withoutControl = FlatFrame(0, 0, 6, 4, 3, 0);
    withoutControl.graphicControl = false;
    return {FlatFrame(0, 0, kWidth, kHeight, 0, 1), transparentStripes, FlatFrame(4, 2, 5, 3, 2, 3),
            FlatFrame(1, 1, 3, 3, 1, 2), withoutControl, FlatFrame(7, 3, 6, 4, 2, 1)};
}

// Local palettes, interlaced frames at offsets, comment and looping blocks
// between the frames.
std::vector<GifFrame> FramesOfEveryLayout()
{
    std::vector<GifFrame> frames;
    for (int i = 0; i < 4; ++i) {
        GifFrame frame = FlatFrame(i, i / 2, kWidth - i, kHeight - i, 0, i % 2 == 0 ? 1 : 2);
        for (std::size_t p = 0; p < frame.indices.size(); ++p)
            frame.indices[p] = static_cast<std::uint8_t>((p / 3 + static_cast<std::size_t>(i)) % 4);
        frame.interlaced = i % 2 == 1;
        if (i >= 2)
            frame.localPalette = {{250, 200, 0}, {0, 90, 200}, {120, 0, 120}, {10, 10, 10}};
        frame.transparentIndex = i == 3 ? 1 : -1;
        frame.comment = i == 1 ? "drawn by hand" : "";
        frame.loopBlock = i == 0;
        frames.push_back(frame);
    }
    return frames;
}

void AddGifSeeds(Seeds& seeds)
{
    seeds.push_back({"gif-optimised-disposals.gif", EncodeGif(kWidth, kHeight, GifColours(), OptimisedFrames()), {}});
    seeds.push_back({"gif-local-palettes-interlaced.gif", EncodeGif(kWidth, kHeight, GifColours(), FramesOfEveryLayout()),
                     {}});
    const std::vector<GifFrame> frames = DisposalFrames();
    seeds.push_back({"gif-four-frames-disposals.gif", EncodeGif(kWidth, kHeight, GifColours(), frames), {}});
    seeds.push_back({"gif-one-frame.gif", EncodeGif(kWidth, kHeight, GifColours(), {frames[0]}), {}});
    seeds.push_back({"gif-600-small-frames.gif", ManySmallFrames(16, 600), {}});
    seeds.push_back({"gif-300-frames-lzw.gif", gif_maker::MovingCheckerboardGif(64, 48, 300, 3), {}});
}

}  // namespace

std::vector<OverlaySeed> OverlaySeeds()
{
    Seeds seeds;
    AddStbSeeds(seeds);
    AddPngTypes(seeds);
    AddPngChunkLayouts(seeds);
    AddPngIndexPastPalette(seeds);
    AddPalettedBmps(seeds);
    AddUnpalettedBmps(seeds);
    AddHeaderFormBmps(seeds);
    AddBmpsWithGaps(seeds);
    AddRunLengthBmps(seeds);
    AddTgaSeeds(seeds);
    AddGifSeeds(seeds);
    return seeds;
}

}  // namespace testfiles
