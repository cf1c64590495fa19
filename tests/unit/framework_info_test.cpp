// The plug-in information record, the thumbnail object and the host log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ffgl/FFGLPluginInfo.h"
#include "ffgl/HostLog.h"

namespace {

// Never creates an instance: it stores null and answers FF_FAIL. The tests need only a factory
// pointer to pass in and to compare against GetFactory.
FFResult NoFactory(CFFGLPlugin** instance)
{
    *instance = nullptr;
    return FF_FAIL;
}

// Registration replaces the process-wide pointers; put them back.
class PluginInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedInfo = g_CurrentPluginInfo;
        savedThumbnail = g_CurrentThumbnail;
        savedCallback = g_LogCallback;
    }
    // Each test's info and thumbnail objects are locals that die when the test ends. Restoring the
    // saved pointers keeps the globals from pointing at destroyed objects when later tests run.
    void TearDown() override
    {
        g_CurrentPluginInfo = savedInfo;
        g_CurrentThumbnail = savedThumbnail;
        // Restored as well because the host log test sets and clears the callback.
        g_LogCallback = savedCallback;
    }

private:
    CFFGLPluginInfo* savedInfo = nullptr;
    CFFGLThumbnail* savedThumbnail = nullptr;
    HostLogCallback savedCallback = nullptr;
};

TEST_F(PluginInfoTest, IdentifierAndNameAreFixedWidthFields)
{
    struct Case {
        const char* id;
        const char* name;
        const char* idField;  // exactly 4 bytes
        const char* nameField;  // exactly 16 bytes
    };
    // Worked widths: "AB" is padded with zero bytes to four; "LONGER" is cut to "LONG"; the
    // 17-character name loses its last character; a 16-character name fills the field with no
    // terminator; empty and null inputs both give fields of zero bytes.
    const Case cases[] = {
        {"QV26", "ZEV FaceTracker", "QV26", "ZEV FaceTracker\0"},
        {"AB", "Sixteen chars!!!", "AB\0\0", "Sixteen chars!!!"},
        {"LONGER", "Seventeen chars!!", "LONG", "Seventeen chars!"},
        {"", "", "\0\0\0\0", "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"},
        {nullptr, nullptr, "\0\0\0\0", "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"},
    };
    for (const Case& c : cases) {
        // A null name is replaced by "(null)" because the trace message is built from a char
        // pointer.
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        // The argument pairs 2,1 and 3,4 are the API version and the plugin version. The extended
        // record test reads the plugin version back as 3 and 4.
        CFFGLPluginInfo info(NoFactory, c.id, c.name, 2, 1, 3, 4, FF_EFFECT, "Describes", "About it");
        const PluginInfoStruct* record = info.GetPluginInfo();
        // Compared as raw bytes of the full width, not as strings, because a field may lack a
        // terminator and its trailing zero bytes are part of what is expected.
        EXPECT_EQ(std::memcmp(record->PluginUniqueID, c.idField, 4), 0);
        EXPECT_EQ(std::memcmp(record->PluginName, c.nameField, 16), 0);
        EXPECT_EQ(record->APIMajorVersion, 2u);
        EXPECT_EQ(record->APIMinorVersion, 1u);
        EXPECT_EQ(record->PluginType, FF_EFFECT);
    }
}

TEST_F(PluginInfoTest, NameIsNotReadPastItsSixteenthCharacter)
{
    // Sixteen characters and no terminator: a read past them leaves the array.
    char source[16];
    std::memset(source, 'n', sizeof source);
    CFFGLPluginInfo info(NoFactory, "ABCD", source, 2, 1, 3, 4, FF_EFFECT, "d", "a");
    EXPECT_EQ(std::memcmp(info.GetPluginInfo()->PluginName, source, 16), 0);
}

TEST_F(PluginInfoTest, ExtendedRecordPointsAtOwnCopiesAndRegisters)
{
    std::string description = "Describes";
    std::string about = "About it";
    CFFGLPluginInfo info(NoFactory, "QV26", "Name", 2, 1, 3, 4, FF_EFFECT, description.c_str(), about.c_str());
    // The caller's strings change after construction, so the record passes only if it holds its
    // own copies of the texts.
    description.assign("changed after registration");
    about.clear();

    const PluginExtendedInfoStruct* extended = info.GetPluginExtendedInfo();
    EXPECT_EQ(extended->PluginMajorVersion, 3u);
    EXPECT_EQ(extended->PluginMinorVersion, 4u);
    EXPECT_STREQ(extended->Description, "Describes");
    EXPECT_STREQ(extended->About, "About it");
    // Constructing the record makes it the current plugin info; TearDown puts the previous one
    // back.
    EXPECT_EQ(g_CurrentPluginInfo, &info);
    EXPECT_EQ(info.GetFactory(), &NoFactory);
    // The constructor form without hooks leaves both the init hook and the deinit hook null.
    EXPECT_EQ(info.GetInitHook(), nullptr);
    EXPECT_EQ(info.GetDeinitHook(), nullptr);
}

TEST_F(PluginInfoTest, ExtendedDataIsKeptOnlyWithBothSizeAndBlock)
{
    const unsigned char block[3] = {1, 2, 3};
    struct Case {
        std::uint32_t size;
        const void* data;
        bool kept;
    };
    // Only a non-zero size together with a non-null block is kept; either one missing leaves both
    // fields as zero and null.
    const Case cases[] = {{3, block, true}, {3, nullptr, false}, {0, block, false}, {0, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", block " << (c.data != nullptr));
        CFFGLPluginInfo info(NoFactory, "QV26", "Name", 2, 1, 3, 4, FF_EFFECT, "d", "a", c.size, c.data);
        const PluginExtendedInfoStruct* extended = info.GetPluginExtendedInfo();
        if (!c.kept) {
            EXPECT_EQ(extended->FreeFrameExtendedDataSize, 0u);
            EXPECT_EQ(extended->FreeFrameExtendedDataBlock, nullptr);
            continue;
        }
        EXPECT_EQ(extended->FreeFrameExtendedDataSize, 3u);
        ASSERT_NE(extended->FreeFrameExtendedDataBlock, nullptr);
        // The kept block must be at a different address from the caller's array, so it is a copy.
        EXPECT_NE(extended->FreeFrameExtendedDataBlock, static_cast<const void*>(block)) << "a copy";
        EXPECT_EQ(std::memcmp(extended->FreeFrameExtendedDataBlock, block, 3), 0);
    }
}

TEST_F(PluginInfoTest, ThumbnailHoldsExactlyWidthTimesHeightWords)
{
    struct Case {
        std::vector<std::uint32_t> given;
        std::vector<std::uint32_t> held;
    };
    // A 3 by 2 thumbnail holds six words. Four given words gain two zeros, eight lose their last
    // two (7 and 8), and none give six zeros.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4}, {1, 2, 3, 4, 0, 0}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}},
        {{}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.size());
        // Copied out of the const case because the constructor takes the vector by reference and
        // empties it.
        std::vector<std::uint32_t> pixels = c.given;
        CFFGLThumbnail thumbnail(3, 2, pixels);
        EXPECT_TRUE(pixels.empty()) << "the thumbnail takes the words over";
        EXPECT_EQ(thumbnail.GetWidth(), 3u);
        EXPECT_EQ(thumbnail.GetHeight(), 2u);
        // The byte count is the words times four, the size of a uint32_t.
        EXPECT_EQ(std::memcmp(thumbnail.GetData(), c.held.data(), c.held.size() * 4), 0);
        EXPECT_EQ(GetCurrentThumbnail(), &thumbnail);
    }
}

// Holds the pointers themselves, not copies, so the test can check that HostLog hands on the
// caller's pointer unchanged.
std::vector<const char*> g_Lines;
void CollectLine(const char* line)
{
    g_Lines.push_back(line);
}

TEST_F(PluginInfoTest, HostLogPassesTheSamePointerOnlyWhenItHasACallback)
{
    g_Lines.clear();
    SetLogCallback(nullptr);
    HostLog("dropped");
    SetLogCallback(CollectLine);
    const char* line = "ZevFaceTracker: hello";
    HostLog(line);
    // Even with a callback set, a null line must not reach it, so the collector ends up with one
    // entry only.
    HostLog(nullptr);
    SetLogCallback(nullptr);
    HostLog("dropped again");
    ASSERT_EQ(g_Lines.size(), 1u);
    // A pointer comparison: the callback must receive the same address that was logged.
    EXPECT_EQ(g_Lines[0], line);
}

}  // namespace
