// Writes the fuzz target's seed corpus: small valid files of every overlay
// format in the variants its decoder reads differently.
//
//   overlay_fuzz_seeds FOLDER
//
// PNG, BMP, TGA and baseline JPEG come from stb's writer where it has the
// variant, the rest from the small encoders below (stored deflate blocks for
// PNG); progressive JPEGs are committed beside this file (seeds/).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tests/common/GifEncoding.h"

namespace {

using testfiles::Bytes;

constexpr int kWidth = 13;  // odd sides show padding and partial bytes
constexpr int kHeight = 7;

std::string folder;
int written = 0;

void Save(const std::string& name, const Bytes& bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    written += file ? 1 : 0;
}

// Samples of channels per pixel, each a different value.
std::vector<std::uint8_t> Samples(int channels)
{
    std::vector<std::uint8_t> samples;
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

using StbWrite = std::function<int(stbi_write_func*, void*, const std::vector<std::uint8_t>&, int)>;

void SaveWritten(const std::string& name, int channels, const StbWrite& write)
{
    Bytes bytes;
    if (write(AppendWriter, &bytes, Samples(channels), channels) != 0)
        Save(name, bytes);
}

void WriteStbSeeds()
{
    for (int channels = 1; channels <= 4; ++channels) {
        const std::string suffix = std::to_string(channels) + "ch";
        SaveWritten("stb-" + suffix + ".png", channels, [](stbi_write_func* f, void* c, const auto& s, int n) {
            return stbi_write_png_to_func(f, c, kWidth, kHeight, n, s.data(), kWidth * n);
        });
        SaveWritten("stb-" + suffix + ".bmp", channels, [](stbi_write_func* f, void* c, const auto& s, int n) {
            return stbi_write_bmp_to_func(f, c, kWidth, kHeight, n, s.data());
        });
        for (int rle = 0; rle <= 1; ++rle) {
            SaveWritten("stb-" + suffix + (rle ? "-rle" : "") + ".tga", channels,
                        [rle](stbi_write_func* f, void* c, const auto& s, int n) {
                            stbi_write_tga_with_rle = rle;
                            return stbi_write_tga_to_func(f, c, kWidth, kHeight, n, s.data());
                        });
        }
        for (int quality : {50, 95}) {  // 4:2:0 below quality 90, 4:4:4 above
            SaveWritten("stb-" + suffix + "-q" + std::to_string(quality) + ".jpg", channels,
                        [quality](stbi_write_func* f, void* c, const auto& s, int n) {
                            return stbi_write_jpg_to_func(f, c, kWidth, kHeight, n, s.data(), quality);
                        });
        }
    }
}

// ---------------------------------------------------------------- PNG

void PutBigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutChunk(Bytes& png, const char* type, const Bytes& data)
{
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored blocks.
Bytes Stored(const Bytes& raw)
{
    Bytes out = {0x78, 0x01};
    std::size_t start = 0;
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - start);
        out.push_back(start + length == raw.size() ? 1 : 0);
        out.insert(out.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                               static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(start),
                   raw.begin() + static_cast<std::ptrdiff_t>(start + length));
        start += length;
    } while (start < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

struct PngPlan {
    int depth;
    int colourType;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced;
    bool transparency;
};

int SamplesPerPixel(int colourType)
{
    static const int samples[7] = {1, 0, 3, 1, 2, 0, 4};
    return samples[colourType];
}

// Rows of width pixels, each with filter byte `filter` (cycling 0..4 when -1).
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

Bytes EncodePng(const PngPlan& plan)
{
    Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes header;
    PutBigEndian(header, kWidth);
    PutBigEndian(header, kHeight);
    header.insert(header.end(), {static_cast<std::uint8_t>(plan.depth), static_cast<std::uint8_t>(plan.colourType), 0,
                                 0, static_cast<std::uint8_t>(plan.interlaced ? 1 : 0)});
    PutChunk(png, "IHDR", header);
    if (plan.colourType == 3) {
        Bytes palette;
        for (int i = 0; i < (1 << plan.depth); ++i)
            palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 40), static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i * 7)});
        PutChunk(png, "PLTE", palette);
    }
    if (plan.transparency) {
        const Bytes alpha = plan.colourType == 3 ? Bytes{0, 128, 255} : Bytes(SamplesPerPixel(plan.colourType) * 2u, 0);
        PutChunk(png, "tRNS", alpha);
    }
    PutChunk(png, "IDAT", Stored(RawImage(plan)));
    PutChunk(png, "IEND", {});
    return png;
}

void WritePngSeeds()
{
    const PngPlan plans[] = {
        {1, 0, false, false}, {2, 0, false, false}, {4, 0, false, true}, {8, 0, true, false},
        {16, 0, false, true}, {8, 2, false, true},  {16, 2, true, false}, {1, 3, false, false},
        {2, 3, true, true},   {4, 3, false, false}, {8, 3, false, true},  {8, 4, true, false},
        {16, 4, false, false}, {8, 6, true, false}, {16, 6, false, false},
    };
    for (const PngPlan& plan : plans) {
        const std::string name = "png-" + std::to_string(plan.depth) + "bit-type" + std::to_string(plan.colourType) +
                                 (plan.interlaced ? "-adam7" : "") + (plan.transparency ? "-trns" : "") + ".png";
        Save(name, EncodePng(plan));
    }
}

// ---------------------------------------------------------------- BMP

void PutLittleEndian(Bytes& out, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

struct BmpPlan {
    int bitsPerPixel;
    std::uint32_t headerBytes;  // 12, 40 or 108
    std::uint32_t compression;  // 0 plain, 1 RLE8, 3 bitfields
    bool topDown;
};

Bytes EncodeBmp(const BmpPlan& plan)
{
    const int paletteEntries = plan.bitsPerPixel <= 8 ? 1 << plan.bitsPerPixel : 0;
    const int entryBytes = plan.headerBytes == 12 ? 3 : 4;
    const bool masks = plan.compression == 3 && plan.headerBytes == 40;
    const std::uint32_t offset = 14 + plan.headerBytes + (masks ? 12 : 0) + paletteEntries * entryBytes;
    const int rowBytes = (kWidth * plan.bitsPerPixel + 31) / 32 * 4;

    Bytes bmp = {'B', 'M'};
    PutLittleEndian(bmp, offset + static_cast<std::uint32_t>(rowBytes * kHeight), 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, offset, 4);
    PutLittleEndian(bmp, plan.headerBytes, 4);
    const int height = plan.topDown ? -kHeight : kHeight;
    PutLittleEndian(bmp, kWidth, plan.headerBytes == 12 ? 2 : 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(height), plan.headerBytes == 12 ? 2 : 4);
    PutLittleEndian(bmp, 1, 2);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(plan.bitsPerPixel), 2);
    if (plan.headerBytes >= 40) {
        PutLittleEndian(bmp, plan.compression, 4);
        for (int i = 0; i < 5; ++i)
            PutLittleEndian(bmp, 0, 4);
    }
    if (plan.headerBytes == 108) {
        for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            PutLittleEndian(bmp, mask, 4);
        PutLittleEndian(bmp, 0x73524742, 4);  // sRGB
        for (int i = 0; i < 12; ++i)
            PutLittleEndian(bmp, 0, 4);
    } else if (masks) {
        for (std::uint32_t mask : {0x7C00u, 0x03E0u, 0x001Fu})
            PutLittleEndian(bmp, mask, 4);
    }
    for (int i = 0; i < paletteEntries; ++i) {
        bmp.insert(bmp.end(), {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 11)});
        if (entryBytes == 4)
            bmp.push_back(0);
    }
    for (int i = 0; i < rowBytes * kHeight; ++i)
        bmp.push_back(static_cast<std::uint8_t>(i * 13));
    return bmp;
}

void WriteBmpSeeds()
{
    const BmpPlan plans[] = {
        {1, 40, 0, false}, {4, 40, 0, false}, {8, 40, 0, true},  {8, 12, 0, false}, {24, 12, 0, false},
        {16, 40, 0, false}, {16, 40, 3, false}, {32, 40, 0, false}, {32, 108, 3, false}, {8, 40, 1, false},
    };
    for (const BmpPlan& plan : plans) {
        const std::string name = "bmp-" + std::to_string(plan.bitsPerPixel) + "bit-header" +
                                 std::to_string(plan.headerBytes) + "-c" + std::to_string(plan.compression) +
                                 (plan.topDown ? "-topdown" : "") + ".bmp";
        Save(name, EncodeBmp(plan));
    }
}

// ---------------------------------------------------------------- TGA

// A colour-mapped TGA of 8-bit indices into a palette of 24-bit entries,
// run-length coded when rle.
Bytes EncodeMappedTga(bool rle, int entryBits)
{
    const int entries = 6;
    Bytes tga = {0, 1, static_cast<std::uint8_t>(rle ? 9 : 1)};
    PutLittleEndian(tga, 0, 2);
    PutLittleEndian(tga, entries, 2);
    tga.push_back(static_cast<std::uint8_t>(entryBits));
    PutLittleEndian(tga, 0, 4);  // origin
    PutLittleEndian(tga, kWidth, 2);
    PutLittleEndian(tga, kHeight, 2);
    tga.insert(tga.end(), {8, 0x20});  // index bits, top-left origin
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

void WriteTgaSeeds()
{
    Save("tga-mapped-24.tga", EncodeMappedTga(false, 24));
    Save("tga-mapped-rle-16.tga", EncodeMappedTga(true, 16));
    Save("tga-mapped-32.tga", EncodeMappedTga(false, 32));
}

// ---------------------------------------------------------------- GIF

std::vector<testfiles::GifFrame> GifFrames()
{
    std::vector<testfiles::GifFrame> frames;
    for (int i = 0; i < 4; ++i) {
        testfiles::GifFrame frame;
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

void WriteGifSeeds()
{
    const std::vector<testfiles::GifColour> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const std::vector<testfiles::GifFrame> frames = GifFrames();
    Save("gif-four-frames-disposals.gif", testfiles::EncodeGif(kWidth, kHeight, colours, frames));
    Save("gif-one-frame.gif", testfiles::EncodeGif(kWidth, kHeight, colours, {frames[0]}));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    folder = argv[1];
    WriteStbSeeds();
    WritePngSeeds();
    WriteBmpSeeds();
    WriteTgaSeeds();
    WriteGifSeeds();
    std::printf("%d seeds written to %s\n", written, folder.c_str());
    return written > 0 ? 0 : 1;
}
