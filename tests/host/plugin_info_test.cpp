// The plug-in information records and the thumbnail, byte for byte as a host
// receives them through plugMain.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/ExpectedPlugin.h"
#include "tools/host/PluginLibrary.h"

namespace {

// Writes the 32-bit value least significant byte first: 0x39FF14FF gives FF 14 FF 39.
void AppendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Copies count bytes starting at address; the caller must make sure that many bytes can be read
// there.
std::vector<std::uint8_t> BytesAt(const void* address, std::size_t count)
{
    const auto* first = static_cast<const std::uint8_t*>(address);
    return std::vector<std::uint8_t>(first, first + count);
}

// Loads the library once for the whole suite. The result is kept in loaded and checked by each
// SetUp, so a failed load fails every test with the library's error instead of dereferencing a
// missing entry point.
class PluginInfo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        plugin = new host::PluginLibrary();
        loaded = plugin->Load(ZEV_PLUGIN_PATH);
    }
    static void TearDownTestSuite()
    {
        delete plugin;
        plugin = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(loaded) << plugin->Error(); }

    static host::PluginLibrary* plugin;
    static bool loaded;
};

host::PluginLibrary* PluginInfo::plugin = nullptr;
bool PluginInfo::loaded = false;

TEST_F(PluginInfo, ExportsBothEntryPoints)
{
    EXPECT_TRUE(plugin->HasSetLogCallback());
}

TEST_F(PluginInfo, InformationRecordBytes)
{
    // FF_GET_INFO takes 0 as its argument and answers with a pointer to the fixed record.
    const host::FFMixed answer = plugin->Call(host::FF_GET_INFO, host::MixedFromUInt(0));
    ASSERT_NE(answer.PointerValue, nullptr);

    std::vector<std::uint8_t> want;
    AppendLittleEndian(want, expected::kApiMajorVersion);
    AppendLittleEndian(want, expected::kApiMinorVersion);
    want.insert(want.end(), expected::kUniqueId, expected::kUniqueId + 4);  // no terminator
    want.insert(want.end(), expected::kName, expected::kName + 16);         // 15 characters, one zero
    AppendLittleEndian(want, expected::kPluginType);
    // Four bytes each for the two version fields, the identifier and the type, plus 16 for the
    // name: 4 + 4 + 4 + 16 + 4 = 32.
    ASSERT_EQ(want.size(), 32u);
    EXPECT_EQ(BytesAt(answer.PointerValue, 32), want);
}

TEST_F(PluginInfo, ExtendedInformationRecord)
{
    const host::FFMixed answer = plugin->Call(host::FF_GET_EXTENDED_INFO, host::MixedFromUInt(0));
    ASSERT_NE(answer.PointerValue, nullptr);
    const auto* record = static_cast<const host::PluginExtendedInfoStruct*>(answer.PointerValue);

    std::vector<std::uint8_t> versions;
    AppendLittleEndian(versions, expected::kPluginMajorVersion);
    AppendLittleEndian(versions, expected::kPluginMinorVersion);
    // The record starts with the plug-in's major and minor versions as two 32-bit fields.
    EXPECT_EQ(BytesAt(record, 8), versions);

    const auto* description = reinterpret_cast<const std::uint8_t*>(record->Description);
    ASSERT_NE(description, nullptr);
    // Reading kDescriptionLength + 1 bytes checks the terminating zero along with the text.
    const std::vector<std::uint8_t> text = BytesAt(description, expected::kDescriptionLength + 1);
    EXPECT_EQ(text, BytesAt(expected::kDescription, expected::kDescriptionLength + 1));
    // The em dash arrives as its three UTF-8 bytes.
    EXPECT_EQ(text[20], 0xE2);
    EXPECT_EQ(text[21], 0x80);
    EXPECT_EQ(text[22], 0x94);

    ASSERT_NE(record->About, nullptr);
    EXPECT_STREQ(record->About, expected::kAbout);
    // No extended data block is offered, so both the size and the pointer are empty.
    EXPECT_EQ(record->FreeFrameExtendedDataSize, 0u);
    EXPECT_EQ(record->FreeFrameExtendedDataBlock, nullptr);
}

TEST_F(PluginInfo, ThumbnailBytesArriveLeastSignificantFirst)
{
    // GetThumbnail returns the results of both the size query and the copy, which are checked
    // separately.
    const host::Thumbnail thumbnail = plugin->GetThumbnail();
    ASSERT_EQ(thumbnail.sizeResult, host::FF_SUCCESS);
    ASSERT_EQ(thumbnail.copyResult, host::FF_SUCCESS);
    ASSERT_EQ(thumbnail.width, expected::kThumbnailWidth);
    ASSERT_EQ(thumbnail.height, expected::kThumbnailHeight);
    ASSERT_EQ(thumbnail.bytes.size(), std::size_t{expected::kThumbnailWidth} * expected::kThumbnailHeight * 4);

    const auto bytesAt = [&](std::uint32_t x, std::uint32_t y) {
        // Pixels are stored row after row at 4 bytes each: (70, 50) starts at (50 * width + 70) *
        // 4.
        const std::size_t offset = (std::size_t{y} * expected::kThumbnailWidth + x) * 4;
        return std::vector<std::uint8_t>(thumbnail.bytes.begin() + offset, thumbnail.bytes.begin() + offset + 4);
    };
    // The green of the eyes, word 0x39FF14FF.
    EXPECT_EQ(bytesAt(70, 50), (std::vector<std::uint8_t>{0xFF, 0x14, 0xFF, 0x39}));

    for (const expected::ThumbnailPoint& p : expected::kThumbnailPoints) {
        std::vector<std::uint8_t> want;
        AppendLittleEndian(want, p.word);
        EXPECT_EQ(bytesAt(p.x, p.y), want) << p.x << ", " << p.y;
    }
}

TEST_F(PluginInfo, ThumbnailSizeQueryCopiesNothing)
{
    // A null pixel buffer asks only for the size, so the call must fill width and height and copy
    // nothing.
    host::GetThumbnailStruct query{};
    query.rgbaPixelBuffer = nullptr;
    const host::FFMixed answer = plugin->Call(host::FF_GET_THUMBNAIL, host::MixedFromPointer(&query));
    EXPECT_EQ(answer.Bits, host::FF_SUCCESS);
    EXPECT_EQ(query.width, expected::kThumbnailWidth);
    EXPECT_EQ(query.height, expected::kThumbnailHeight);
}

}  // namespace
