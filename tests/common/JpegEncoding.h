// A tiny JPEG encoder for test files: valid JPEGs of a flat picture with
// any frame (size, components, sampling) and any scan script, sequential or
// progressive. Every DC difference and every AC coefficient is 0, so a scan
// takes a bit a block for DC, and runs of up to 32,767 empty blocks for an
// AC band: a large frame and many scans in a few bytes. Shared by the tests,
// the benchmark and the fuzz target's seed maker, so it needs nothing but the
// standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testfiles {

using Bytes = std::vector<std::uint8_t>;

struct JpegSampling {
    int h = 1;
    int v = 1;
};

struct JpegScan {
    std::vector<int> components;  // indices into the frame's components, in order
    int spectralStart = 0;
    int spectralEnd = 63;
    int approximationHigh = 0;
    int approximationLow = 0;
};

struct JpegFrame {
    int width = 16;
    int height = 16;
    bool progressive = false;
    std::vector<JpegSampling> components = {{}};  // identifiers 1, 2, ...
    std::vector<JpegScan> scans;
};

namespace jpegencoding {

// Bits of a scan's data, most significant first, padded with ones and with
// each 0xFF byte followed by 0x00.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out(out) {}

    void Put(unsigned value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            current = static_cast<std::uint8_t>((current << 1) | ((value >> i) & 1));
            if (++filled == 8)
                Flush();
        }
    }

    void End()
    {
        while (filled != 0)
            Put(1, 1);
    }

private:
    void Flush()
    {
        out.push_back(current);
        if (current == 0xFF)
            out.push_back(0);
        current = 0;
        filled = 0;
    }

    Bytes& out;
    std::uint8_t current = 0;
    int filled = 0;
};

inline void PutWord(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void PutSegment(Bytes& out, std::uint8_t marker, const Bytes& body)
{
    out.insert(out.end(), {0xFF, marker});
    PutWord(out, static_cast<int>(body.size()) + 2);
    out.insert(out.end(), body.begin(), body.end());
}

// DC table 0: the difference category 0, code "0". AC table 0: end of band
// and the runs of 2^r blocks (r = 1..14), codes of 4 bits, the symbol
// r << 4 taking code r.
inline Bytes HuffmanTables()
{
    Bytes body = {0x00, 1};
    body.insert(body.end(), 15, 0);
    body.push_back(0x00);
    body.push_back(0x10);
    body.insert(body.end(), {0, 0, 0, 15});
    body.insert(body.end(), 12, 0);
    for (int r = 0; r < 15; ++r)
        body.push_back(static_cast<std::uint8_t>(r << 4));
    return body;
}

inline int CeilDiv(int value, int divisor)
{
    return (value + divisor - 1) / divisor;
}

// Blocks of one component in a scan of its own: those its samples cover.
inline int SoloBlocks(const JpegFrame& frame, std::size_t component, int& columns)
{
    int hMax = 1, vMax = 1;
    for (const JpegSampling& sampling : frame.components) {
        hMax = std::max(hMax, sampling.h);
        vMax = std::max(vMax, sampling.v);
    }
    const JpegSampling& sampling = frame.components[component];
    columns = CeilDiv(CeilDiv(frame.width * sampling.h, hMax), 8);
    return columns * CeilDiv(CeilDiv(frame.height * sampling.v, vMax), 8);
}

// Blocks of a scan of several components: whole MCUs of each.
inline int InterleavedBlocks(const JpegFrame& frame, const JpegScan& scan)
{
    int hMax = 1, vMax = 1;
    for (const JpegSampling& sampling : frame.components) {
        hMax = std::max(hMax, sampling.h);
        vMax = std::max(vMax, sampling.v);
    }
    const int mcus = CeilDiv(frame.width, 8 * hMax) * CeilDiv(frame.height, 8 * vMax);
    int blocks = 0;
    for (int component : scan.components) {
        const JpegSampling& sampling = frame.components[static_cast<std::size_t>(component)];
        blocks += mcus * sampling.h * sampling.v;
    }
    return blocks;
}

// An AC band left empty in `blocks` blocks: runs of end-of-band.
inline void PutEmptyBands(BitWriter& bits, int blocks)
{
    while (blocks > 0) {
        const int run = std::min(blocks, 32767);
        int r = 0;
        while ((2 << r) <= run)
            ++r;
        bits.Put(static_cast<unsigned>(r), 4);
        bits.Put(static_cast<unsigned>(run - (1 << r)), r);
        blocks -= run;
    }
}

inline void PutScanData(Bytes& out, const JpegFrame& frame, const JpegScan& scan)
{
    BitWriter bits(out);
    int columns = 0;
    const int blocks = scan.components.size() == 1
                           ? SoloBlocks(frame, static_cast<std::size_t>(scan.components[0]), columns)
                           : InterleavedBlocks(frame, scan);
    if (frame.progressive && scan.spectralStart > 0) {
        PutEmptyBands(bits, blocks);
    } else {
        // A DC difference of 0, or a refinement bit of 0; then a sequential
        // block's empty band.
        for (int block = 0; block < blocks; ++block) {
            bits.Put(0, 1);
            if (!frame.progressive)
                bits.Put(0, 4);
        }
    }
    bits.End();
}

}  // namespace jpegencoding

inline Bytes EncodeFlatJpeg(const JpegFrame& frame)
{
    using namespace jpegencoding;
    Bytes out = {0xFF, 0xD8};
    Bytes quantisation = {0};
    quantisation.insert(quantisation.end(), 64, 1);
    PutSegment(out, 0xDB, quantisation);
    Bytes header = {8};
    PutWord(header, frame.height);
    PutWord(header, frame.width);
    header.push_back(static_cast<std::uint8_t>(frame.components.size()));
    for (std::size_t i = 0; i < frame.components.size(); ++i) {
        const JpegSampling& sampling = frame.components[i];
        header.insert(header.end(),
                      {static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>((sampling.h << 4) | sampling.v), 0});
    }
    PutSegment(out, frame.progressive ? 0xC2 : 0xC0, header);
    PutSegment(out, 0xC4, HuffmanTables());
    for (const JpegScan& scan : frame.scans) {
        Bytes scanHeader = {static_cast<std::uint8_t>(scan.components.size())};
        for (int component : scan.components)
            scanHeader.insert(scanHeader.end(), {static_cast<std::uint8_t>(component + 1), 0x00});
        scanHeader.insert(scanHeader.end(),
                          {static_cast<std::uint8_t>(scan.spectralStart), static_cast<std::uint8_t>(scan.spectralEnd),
                           static_cast<std::uint8_t>((scan.approximationHigh << 4) | scan.approximationLow)});
        PutSegment(out, 0xDA, scanHeader);
        PutScanData(out, frame, scan);
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// Progressive scripts for a frame of `components` components, each
// beginning with the DC of all of them in one scan.

inline std::vector<JpegScan> DcOfAll(int components)
{
    JpegScan scan;
    for (int c = 0; c < components; ++c)
        scan.components.push_back(c);
    scan.spectralEnd = 0;
    return {scan};
}

// Then every AC band of each component alone, first down to bit `firstBit`,
// then refined bit by bit: 63 x (firstBit + 1) scans a component.
inline std::vector<JpegScan> EveryBandInEveryBit(int components, int firstBit)
{
    std::vector<JpegScan> scans = DcOfAll(components);
    for (int c = 0; c < components; ++c)
        for (int high = 0, low = firstBit; low >= 0; high = low, --low)
            for (int k = 1; k <= 63; ++k)
                scans.push_back({{c}, k, k, high, low});
    return scans;
}

// Then the AC coefficients of each component in `passes` - 1 bands, one
// coefficient a band but the last: `passes` scans over every block (at most
// 64).
inline std::vector<JpegScan> PassesOverEveryBlock(int components, int passes)
{
    std::vector<JpegScan> scans = DcOfAll(components);
    for (int c = 0; c < components; ++c)
        for (int k = 1; k < passes; ++k)
            scans.push_back({{c}, k, k + 1 < passes ? k : 63, 0, 0});
    return scans;
}

}  // namespace testfiles
