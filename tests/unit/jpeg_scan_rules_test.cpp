// The two JPEG rules on what a frame's scans cover: every component is coded
// by some scan, and all scans together walk at most kMaxJpegScanPassesPerBlock
// times the frame's blocks. Each case is a file the decoder itself decodes;
// the refused ones cost it a whole picture for nothing, or pass over it far
// more often than any encoder's script.
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "effect/decoding/DecoderGuards.h"
#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/JpegGuards.h"
#include "effect/decoding/OverlayDecoding.h"
#include "tests/common/JpegEncoding.h"
#include "tests/unit/overlay_test_files.h"

namespace {

using testfiles::Bytes;
using testfiles::JpegSampling;
using testfiles::JpegScan;

constexpr std::int32_t kAnyTextureSide = 16384;
constexpr int kBudget = static_cast<int>(kMaxJpegScanPassesPerBlock);
constexpr int kAcPassesInPartMcus = (kBudget * 36 - 36) / 27;

const std::vector<JpegSampling> kGrey = {{}};
const std::vector<JpegSampling> kColour444 = {{}, {}, {}};
const std::vector<JpegSampling> kColour420 = {{2, 2}, {}, {}};
// The first component a sixteenth of the others: scanned alone, it claims
// the least data for the frame.
const std::vector<JpegSampling> kSmallFirst = {{1, 1}, {4, 4}, {4, 4}};
const std::vector<JpegSampling> kCmyk = {{}, {}, {}, {}};

JpegScan Sequential(std::vector<int> components)
{
    return {std::move(components), 0, 63, 0, 0};
}

JpegScan Dc(std::vector<int> components)
{
    return {std::move(components), 0, 0, 0, 0};
}

JpegScan Ac(int component)
{
    return {{component}, 1, 63, 0, 0};
}

// libjpeg's script for progressive pictures that are not YCbCr (CMYK, RGB,
// grey): 6 passes over every block.
std::vector<JpegScan> LibjpegAllPurposeScript(int components)
{
    std::vector<int> all;
    for (int c = 0; c < components; ++c)
        all.push_back(c);
    std::vector<JpegScan> scans = {{all, 0, 0, 0, 1}};
    const auto eachComponent = [&](int start, int end, int high, int low) {
        for (int c = 0; c < components; ++c)
            scans.push_back({{c}, start, end, high, low});
    };
    eachComponent(1, 5, 0, 2);
    eachComponent(6, 63, 0, 2);
    eachComponent(1, 63, 2, 1);
    scans.push_back({all, 0, 0, 1, 0});
    eachComponent(1, 63, 1, 0);
    return scans;
}

struct Case {
    const char* what;
    int width, height;
    bool progressive;
    std::vector<JpegSampling> components;
    std::vector<JpegScan> scans;
    bool safe;
};

void ExpectRuled(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = testfiles::EncodeFlatJpeg({c.width, c.height, c.progressive, c.components, c.scans});
        ASSERT_FALSE(testfiles::DecodedDirectly(bytes).empty()) << "the decoder itself refuses it";
        EXPECT_EQ(JpegIsSafeToDecode(bytes), c.safe);
        Bytes decoded = bytes;
        EXPECT_EQ(static_cast<bool>(DecodeStillPicture(decoded, kAnyTextureSide).pixels), c.safe);
        EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u);
    }
}

TEST(JpegScanRules, EveryComponentIsCodedBySomeScan)
{
    ExpectRuled({
        {"grey, one scan", 64, 48, false, kGrey, {Sequential({0})}, true},
        {"colour, one interleaved scan", 64, 48, false, kColour420, {Sequential({0, 1, 2})}, true},
        {"colour, a scan per component", 64, 48, false, kColour420,
         {Sequential({2}), Sequential({0}), Sequential({1})}, true},
        {"sequential, only the small component scanned", 256, 256, false, kSmallFirst, {Sequential({0})}, false},
        {"sequential, the last component never scanned", 64, 48, false, kColour420,
         {Sequential({0, 1})}, false},
        {"progressive, DC of each in a scan of its own", 64, 48, true, kColour420,
         {Dc({0}), Dc({1}), Dc({2}), Ac(0), Ac(1), Ac(2)}, true},
        {"progressive, DC only, of all", 64, 48, true, kColour420, {Dc({0, 1, 2})}, true},
        {"progressive, only the small component's DC", 256, 256, true, kSmallFirst, {Dc({0})}, false},
        {"progressive, the last component's DC never coded", 64, 48, true, kColour420,
         {Dc({0, 1}), Ac(0), Ac(1)}, false},
        {"CMYK, libjpeg's script", 64, 48, true, kCmyk, LibjpegAllPurposeScript(4), true},
    });
}

TEST(JpegScanRules, AllScansWalkAtMostTheBudgetsPassesOverTheFrame)
{
    using testfiles::PassesOverEveryBlock;
    ExpectRuled({
        {"grey, libjpeg's script", 64, 48, true, kGrey, LibjpegAllPurposeScript(1), true},
        {"grey, the budget's passes", 64, 48, true, kGrey, PassesOverEveryBlock(1, kBudget), true},
        {"grey, a pass more", 64, 48, true, kGrey, PassesOverEveryBlock(1, kBudget + 1), false},
        {"4:4:4, the budget's passes", 64, 48, true, kColour444, PassesOverEveryBlock(3, kBudget), true},
        {"4:4:4, a pass more", 64, 48, true, kColour444, PassesOverEveryBlock(3, kBudget + 1), false},
        {"4:2:0 in whole MCUs, a pass more", 64, 48, true, kColour420, PassesOverEveryBlock(3, kBudget + 1),
         false},
        // 37 x 23 in MCUs of 16 x 16: the frame holds 36 blocks, its DC scan
        // walks them all, each pass of AC scans only the 27 the picture covers.
        {"4:2:0 in part MCUs, the most AC passes", 37, 23, true, kColour420,
         PassesOverEveryBlock(3, 1 + kAcPassesInPartMcus), true},
        {"4:2:0 in part MCUs, an AC pass more", 37, 23, true, kColour420,
         PassesOverEveryBlock(3, 2 + kAcPassesInPartMcus), false},
        {"grey, every AC band alone in 4 bits", 64, 48, true, kGrey, testfiles::EveryBandInEveryBit(1, 3), false},
    });
}

}  // namespace
