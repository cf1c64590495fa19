#include "effect/decoding/JpegGuards.h"

#include "effect/decoding/ByteCursor.h"
#include "effect/decoding/DecoderGuards.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::uint8_t kNoMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kProgressiveFrame = 0xC2;
constexpr std::uint8_t kHuffmanTables = 0xC4;
constexpr std::uint8_t kQuantisationTables = 0xDB;
constexpr std::uint8_t kRestartInterval = 0xDD;
constexpr std::uint8_t kNumberOfLines = 0xDC;
constexpr std::uint8_t kComment = 0xFE;
constexpr int kMaxHuffmanCodes = 256;
constexpr int kTableSlots = 4;

constexpr std::array<int, 64> Uncoded()
{
    std::array<int, 64> bits{};
    for (int& bit : bits)
        bit = -1;
    return bits;
}

struct JpegComponent {
    int id = 0;
    int h = 1;
    int v = 1;
    int quantTable = 0;
    int scans = 0;
    // Per coefficient, the lowest bit coded so far; -1 before any scan.
    std::array<int, 64> codedFromBit = Uncoded();
    std::int64_t soloBlocks = 0;         // blocks a scan of this component alone decodes
    std::int64_t interleavedBlocks = 0;  // its blocks in a scan of several components
};

// What the decoder knows at a point of its walk through the segments.
struct JpegWalk {
    std::array<bool, kTableSlots> dcDefined{};
    std::array<bool, kTableSlots> acDefined{};
    std::array<bool, kTableSlots> quantDefined{};
    bool progressive = false;
    int height = 0;
    int componentCount = 0;
    std::array<JpegComponent, 4> components{};
    std::int64_t frameBlocks = 0;  // every component's blocks, padded to whole MCUs, as the decoder holds them
    std::int64_t scanWork = 0;     // blocks walked by the scans read so far
};

// As the decoder's marker reader: a marker is 0xFF, any fill bytes 0xFF, then
// its code; anything else reads as no marker.
std::uint8_t Marker(ByteCursor& reader)
{
    std::uint8_t byte = reader.Byte();
    if (byte != 0xFF)
        return kNoMarker;
    while (byte == 0xFF)
        byte = reader.Byte();
    return byte;
}

bool IsFrameStart(std::uint8_t marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == kProgressiveFrame;
}

bool IsRestart(std::uint8_t marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

bool ReadQuantisationTables(ByteCursor& reader, JpegWalk& walk)
{
    int left = reader.BigEndianWord() - 2;
    while (left > 0) {
        const std::uint8_t kind = reader.Byte();
        const int precision = kind >> 4;
        const int slot = kind & 15;
        if (precision > 1 || slot >= kTableSlots)
            return false;
        reader.Skip(precision == 1 ? 128 : 64);
        left -= precision == 1 ? 129 : 65;
        walk.quantDefined[static_cast<std::size_t>(slot)] = true;
    }
    return left == 0;
}

// The decoder builds a table from the code counts before it checks anything
// else, into arrays of kMaxHuffmanCodes entries.
bool ReadHuffmanTables(ByteCursor& reader, JpegWalk& walk)
{
    int left = reader.BigEndianWord() - 2;
    while (left > 0) {
        const std::uint8_t kind = reader.Byte();
        const int tableClass = kind >> 4;
        const int slot = kind & 15;
        if (tableClass > 1 || slot >= kTableSlots)
            return false;
        int codes = 0;
        for (int length = 1; length <= 16; ++length)
            codes += reader.Byte();
        if (codes > kMaxHuffmanCodes)
            return false;
        reader.Skip(static_cast<std::size_t>(codes));
        left -= 17 + codes;
        (tableClass == 0 ? walk.dcDefined : walk.acDefined)[static_cast<std::size_t>(slot)] = true;
    }
    return left == 0;
}

// Every segment the decoder reads outside the frame header and the scans;
// any other marker stops it.
bool ReadMarkerSegment(ByteCursor& reader, std::uint8_t marker, JpegWalk& walk)
{
    if (marker == kRestartInterval) {
        if (reader.BigEndianWord() != 4)
            return false;
        reader.Skip(2);
        return true;
    }
    if (marker == kQuantisationTables)
        return ReadQuantisationTables(reader, walk);
    if (marker == kHuffmanTables)
        return ReadHuffmanTables(reader, walk);
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == kComment) {
        const int length = reader.BigEndianWord();
        if (length < 2)
            return false;
        reader.Skip(static_cast<std::size_t>(length - 2));
        return true;
    }
    return false;
}

std::int64_t CeilDiv(std::int64_t value, std::int64_t divisor)
{
    return (value + divisor - 1) / divisor;
}

// The blocks the decoder walks for each component, worked out as it does.
void CountBlocks(int width, int height, JpegWalk& walk)
{
    int hMax = 1;
    int vMax = 1;
    for (int i = 0; i < walk.componentCount; ++i) {
        hMax = std::max(hMax, walk.components[static_cast<std::size_t>(i)].h);
        vMax = std::max(vMax, walk.components[static_cast<std::size_t>(i)].v);
    }
    const std::int64_t mcuColumns = CeilDiv(width, 8 * hMax);
    const std::int64_t mcuRows = CeilDiv(height, 8 * vMax);
    for (int i = 0; i < walk.componentCount; ++i) {
        JpegComponent& component = walk.components[static_cast<std::size_t>(i)];
        const std::int64_t columns = CeilDiv(std::int64_t{width} * component.h, hMax);
        const std::int64_t rows = CeilDiv(std::int64_t{height} * component.v, vMax);
        component.soloBlocks = CeilDiv(columns, 8) * CeilDiv(rows, 8);
        component.interleavedBlocks = mcuColumns * mcuRows * component.h * component.v;
        walk.frameBlocks += component.interleavedBlocks;
    }
}

bool ReadFrameHeader(ByteCursor& reader, JpegWalk& walk)
{
    const int length = reader.BigEndianWord();
    const int precision = reader.Byte();
    walk.height = reader.BigEndianWord();
    const int width = reader.BigEndianWord();
    walk.componentCount = reader.Byte();
    if (length < 11 || precision != 8 || walk.height == 0 || width == 0)
        return false;
    if (walk.componentCount != 1 && walk.componentCount != 3 && walk.componentCount != 4)
        return false;
    if (length != 8 + 3 * walk.componentCount)
        return false;
    for (int i = 0; i < walk.componentCount; ++i) {
        JpegComponent& component = walk.components[static_cast<std::size_t>(i)];
        component.id = reader.Byte();
        const std::uint8_t sampling = reader.Byte();
        component.h = sampling >> 4;
        component.v = sampling & 15;
        component.quantTable = reader.Byte();
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4 ||
            component.quantTable >= kTableSlots)
            return false;
    }
    CountBlocks(width, walk.height, walk);
    return true;
}

// The component a scan names, as the decoder finds it: the first with that
// identifier; null when there is none.
JpegComponent* ComponentWithId(JpegWalk& walk, int id)
{
    for (int i = 0; i < walk.componentCount; ++i)
        if (walk.components[static_cast<std::size_t>(i)].id == id)
            return &walk.components[static_cast<std::size_t>(i)];
    return nullptr;
}

struct ScanHeader {
    int count = 0;
    std::array<JpegComponent*, 4> components{};
    std::array<int, 4> dcTable{};
    std::array<int, 4> acTable{};
    int spectralStart = 0;
    int spectralEnd = 0;
    int approximationHigh = 0;
    int approximationLow = 0;
};

bool ReadScanHeader(ByteCursor& reader, JpegWalk& walk, ScanHeader& scan)
{
    const int length = reader.BigEndianWord();
    scan.count = reader.Byte();
    if (scan.count < 1 || scan.count > 4 || scan.count > walk.componentCount || length != 6 + 2 * scan.count)
        return false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(scan.count); ++i) {
        scan.components[i] = ComponentWithId(walk, reader.Byte());
        const std::uint8_t tables = reader.Byte();
        scan.dcTable[i] = tables >> 4;
        scan.acTable[i] = tables & 15;
        if (scan.components[i] == nullptr || scan.dcTable[i] >= kTableSlots || scan.acTable[i] >= kTableSlots)
            return false;
    }
    scan.spectralStart = reader.Byte();
    scan.spectralEnd = reader.Byte();
    const std::uint8_t approximation = reader.Byte();
    scan.approximationHigh = approximation >> 4;
    scan.approximationLow = approximation & 15;
    if (!walk.progressive)
        return scan.spectralStart == 0 && approximation == 0;
    return scan.spectralStart <= scan.spectralEnd && scan.spectralEnd <= 63 && scan.approximationHigh <= 13 &&
           scan.approximationLow <= 13;
}

// The tables a scan decodes with, each defined before it. A sequential scan
// uses both Huffman tables and the quantisation table of each component; a
// progressive one either DC values (its DC table, except in refinement) or
// one component's AC band (its AC table), and the quantisation tables only
// once all scans are read.
bool ScanTablesDefined(const JpegWalk& walk, const ScanHeader& scan)
{
    const bool dcScan = scan.count > 1 || scan.spectralStart == 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(scan.count); ++i) {
        const bool dc = walk.dcDefined[static_cast<std::size_t>(scan.dcTable[i])];
        const bool ac = walk.acDefined[static_cast<std::size_t>(scan.acTable[i])];
        if (!walk.progressive) {
            if (!dc || !ac || !walk.quantDefined[static_cast<std::size_t>(scan.components[i]->quantTable)])
                return false;
        } else if (dcScan ? scan.approximationHigh == 0 && !dc : !ac) {
            return false;
        }
    }
    // A progressive DC scan that also names AC coefficients stops the decoder.
    return !(walk.progressive && dcScan && scan.spectralEnd != 0);
}

std::int64_t BlocksOfScan(const ScanHeader& scan)
{
    std::int64_t blocks = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(scan.count); ++i)
        blocks += scan.count == 1 ? scan.components[i]->soloBlocks : scan.components[i]->interleavedBlocks;
    return blocks;
}

// Sequential frames code each component once. A progressive frame codes a
// component's DC coefficients before any of its AC bands, and each bit of
// each coefficient once: a band's first scan down to some bit, then
// refinements of one bit each, down to bit 0. Every valid file does so, and
// it bounds what the decoder decodes of each coefficient: at most 14 passes,
// each over no more blocks than the component's DC scan had data for
// (ScanHasDataForItsBlocks). How often the blocks are walked in all is the
// budget's (ScanWorkWithinBudget).
bool ScanFollowsProgression(const JpegWalk& walk, const ScanHeader& scan)
{
    for (std::size_t i = 0; i < static_cast<std::size_t>(scan.count); ++i) {
        JpegComponent& component = *scan.components[i];
        component.scans += 1;
        if (!walk.progressive) {
            if (component.scans > 1)
                return false;
            continue;
        }
        if (scan.spectralStart > 0 && component.codedFromBit[0] < 0)
            return false;
        for (int k = scan.spectralStart; k <= scan.spectralEnd; ++k) {
            int& codedFrom = component.codedFromBit[static_cast<std::size_t>(k)];
            const bool first = scan.approximationHigh == 0 && codedFrom < 0;
            const bool refinement = scan.approximationHigh > 0 && codedFrom == scan.approximationHigh &&
                                    scan.approximationLow == scan.approximationHigh - 1;
            if (!first && !refinement)
                return false;
            codedFrom = scan.approximationLow;
        }
    }
    return true;
}

// Each scan is a pass of the decoder over its blocks, whatever its data:
// a progressive AC scan skips a block in a few bits of a run, and still
// walks it. The progression rule bounds the bits coded, not the passes, so
// a file may code each AC band alone in every bit: 694 passes over a frame
// in a few hundred kilobytes.
bool ScanWorkWithinBudget(JpegWalk& walk, const ScanHeader& scan)
{
    walk.scanWork += BlocksOfScan(scan);
    return walk.scanWork <= kMaxJpegScanPassesPerBlock * walk.frameBlocks;
}

// A component no scan codes still costs the decoder its whole picture,
// for which the file holds no data at all: with the others subsampled, a
// few kilobytes claim a frame of the largest size. Valid files code every
// component, the DC of each at least when progressive.
bool EveryComponentCoded(const JpegWalk& walk)
{
    for (int i = 0; i < walk.componentCount; ++i) {
        const JpegComponent& component = walk.components[static_cast<std::size_t>(i)];
        if (walk.progressive ? component.codedFromBit[0] < 0 : component.scans == 0)
            return false;
    }
    return true;
}

// Past the end of a scan's data the decoder goes on decoding zero bits, which
// may stand for a coefficient each, so a few bytes could make it decode a
// whole frame. Every block of a sequential scan takes at least two bits, of
// a progressive DC scan at least one; half of that is asked for, so a file
// cut short still decodes. A progressive AC scan may skip thousands of
// blocks in a few bits.
bool ScanHasDataForItsBlocks(const JpegWalk& walk, const ScanHeader& scan, std::int64_t dataBytes)
{
    const bool dcScan = scan.count > 1 || scan.spectralStart == 0;
    if (walk.progressive && !dcScan)
        return true;
    const std::int64_t halfBitsPerBlock = walk.progressive ? 1 : 2;
    return dataBytes * 8 * 2 >= BlocksOfScan(scan) * halfBitsPerBlock;
}

// Skips a scan's coded data up to the marker that ends it, as the decoder's
// bit reader finds it: 0xFF 0x00 is a data byte, restart markers belong to
// the data. The marker's code, or kNoMarker at the end of the bytes; the
// data's length in dataBytes.
std::uint8_t SkipCodedData(ByteCursor& reader, std::int64_t& dataBytes)
{
    dataBytes = 0;
    while (!reader.AtEnd()) {
        dataBytes += 1;
        if (reader.Byte() != 0xFF)
            continue;
        std::uint8_t code = reader.Byte();
        while (code == 0xFF)
            code = reader.Byte();
        if (code != 0 && !IsRestart(code)) {
            dataBytes -= 1;
            return code;
        }
    }
    return kNoMarker;
}

bool ReadNumberOfLines(ByteCursor& reader, const JpegWalk& walk)
{
    const int length = reader.BigEndianWord();
    return length == 4 && reader.BigEndianWord() == walk.height;
}

// Up to the frame header the decoder steps over stray bytes between
// segments; it stops at the end of the bytes.
bool ReadUpToFrame(ByteCursor& reader, JpegWalk& walk)
{
    if (Marker(reader) != kStartOfImage)
        return false;
    std::uint8_t marker = Marker(reader);
    while (!IsFrameStart(marker)) {
        if (!ReadMarkerSegment(reader, marker, walk))
            return false;
        marker = Marker(reader);
        while (marker == kNoMarker) {
            if (reader.AtEnd())
                return false;
            marker = Marker(reader);
        }
    }
    walk.progressive = marker == kProgressiveFrame;
    return ReadFrameHeader(reader, walk);
}

// After the frame header every segment must follow the one before directly,
// up to the end of the image.
bool ReadScansToEnd(ByteCursor& reader, JpegWalk& walk)
{
    std::uint8_t marker = Marker(reader);
    while (marker != kEndOfImage) {
        if (marker == kStartOfScan) {
            ScanHeader scan;
            if (!ReadScanHeader(reader, walk, scan) || !ScanTablesDefined(walk, scan) ||
                !ScanFollowsProgression(walk, scan) || !ScanWorkWithinBudget(walk, scan))
                return false;
            std::int64_t dataBytes = 0;
            marker = SkipCodedData(reader, dataBytes);
            if (!ScanHasDataForItsBlocks(walk, scan, dataBytes))
                return false;
            continue;
        }
        const bool read = marker == kNumberOfLines ? ReadNumberOfLines(reader, walk)
                                                   : ReadMarkerSegment(reader, marker, walk);
        if (!read)
            return false;
        marker = Marker(reader);
    }
    // Without a scan the decoder would still make a whole picture of nothing.
    return EveryComponentCoded(walk);
}

// A progressive frame is dequantised once all its scans are read.
bool QuantisationTablesDefined(const JpegWalk& walk)
{
    for (int i = 0; i < walk.componentCount; ++i)
        if (!walk.quantDefined[static_cast<std::size_t>(walk.components[static_cast<std::size_t>(i)].quantTable)])
            return false;
    return true;
}

}  // namespace

bool HasJpegStart(const std::vector<std::uint8_t>& bytes)
{
    ByteCursor reader(bytes);
    return Marker(reader) == kStartOfImage;
}

bool JpegIsSafeToDecode(const std::vector<std::uint8_t>& bytes)
{
    ByteCursor reader(bytes);
    JpegWalk walk;
    if (!ReadUpToFrame(reader, walk) || !ReadScansToEnd(reader, walk))
        return false;
    return !walk.progressive || QuantisationTablesDefined(walk);
}
