// plugMain's dispatch: unhandled codes, failure answers, the prototype's life,
// and the metadata, capability, thumbnail and text codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ffgl/FFGLEntry.h"
#include "ffgl/FFGLEntryCodes.h"
#include "framework_test_effect.h"

namespace fwtest {
namespace {

using EntryPoint = FrameworkTest;

// An address that must never be followed.
FFInstanceID Dangling()
{
    // Used both as the instance and inside the input number, so any code that read through it
    // instead of failing first would touch an invalid address.
    return reinterpret_cast<FFInstanceID>(static_cast<std::uintptr_t>(0xDEAD0000u));
}

TEST_F(EntryPoint, UnhandledCodesFailWithoutTouchingAnything)
{
    // None of these codes has a handler: each must answer kFailBits, whether called with garbage
    // input and a dangling instance or with CallBits' defaults.
    const std::uint32_t codes[] = {1, 3, 11, 12, 14, 24, 25, 26, 27, 28, 29, 30, 52, 53, 1000, 0xFFFFFFFFu};
    for (std::uint32_t code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CallBits(code, Number(0xDEAD0000DEAD0000ull), Dangling()), kFailBits);
        EXPECT_EQ(CallBits(code), kFailBits);
    }
    // Neither a prototype nor any logged hook or factory call may come from an unhandled code.
    EXPECT_EQ(g_Prototype, nullptr);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(EntryPoint, InstanceCodesFailWithoutAnInstance)
{
    // Valid records throughout, so only the missing identifier can fail them.
    SetParameterStruct set{kAmount, Number(FloatBits(0.5f))};
    ProcessOpenGLStruct frame{};
    double time = 1.0;
    SetParameterElementValueStruct element{kMode, 0, 1.0f};
    SetBeatInfoStruct beat{120.0f, 0.0f};
    SetHostInfoStruct host{"Host", "1"};
    GetParameterEventsStruct events{0, nullptr};
    char text[8] = {};
    GetParameterStringStruct displayName{kAmount, text, sizeof text};
    struct Case {
        std::uint32_t code;
        FFMixed input;
    };
    const Case cases[] = {
        {FF_GET_PARAMETER_DISPLAY, Number(kAmount)},
        {FF_SET_PARAMETER, Pointer(&set)},
        {FF_GET_PARAMETER, Number(kAmount)},
        {FF_GET_INPUT_STATUS, Number(0)},
        {FF_PROCESS_OPENGL, Pointer(&frame)},
        {FF_DEINSTANTIATE_GL, Number(0)},
        {FF_SET_TIME, Pointer(&time)},
        {FF_CONNECT, Number(0)},
        {FF_DISCONNECT, Number(0)},
        {FF_RESIZE, Pointer(&viewport)},
        {FF_SET_PARAMETER_ELEMENT_VALUE, Pointer(&element)},
        {FF_SET_BEATINFO, Pointer(&beat)},
        {FF_SET_HOSTINFO, Pointer(&host)},
        {FF_SET_SAMPLERATE, Number(44100)},
        {FF_GET_PARAMETER_EVENTS, Pointer(&events)},
        {FF_ENABLE_PLUGIN_CAP, Number(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION)},
        {FF_GET_PARAMETER_DISPLAY_NAME, Pointer(&displayName)},
    };
    // Initialising first creates the prototype; clearing the log afterwards means any later entry
    // would show a fallback to it.
    ASSERT_EQ(CallBits(FF_INITIALISE_V2), FF_SUCCESS);
    g_Calls.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CallBits(c.code, c.input, nullptr), kFailBits);
    }
    EXPECT_TRUE(g_Calls.empty()) << "no instance code falls back to the prototype";
    // The display-name buffer stays untouched, because the call failed before writing anything.
    EXPECT_EQ(text[0], '\0');
}

TEST_F(EntryPoint, NullRecordPointersGiveTheFailureAnswer)
{
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    g_Calls.clear();
    const std::uint32_t failCodes[] = {
        FF_SET_PARAMETER,         FF_PROCESS_OPENGL,    FF_INSTANTIATE_GL,        FF_SET_TIME,
        FF_RESIZE,                FF_GET_PARAMETER_ELEMENT_DEFAULT, FF_SET_PARAMETER_ELEMENT_VALUE,
        FF_SET_BEATINFO,          FF_SET_HOSTINFO,      FF_GET_RANGE,             FF_GET_THUMBNAIL,
        FF_GET_PARAMETER_EVENTS,  FF_GET_SEPARATOR_ELEMENT_INDEX, FF_GET_PARAMETER_GROUP,
        FF_GET_PARAMETER_DISPLAY_NAME,
    };
    for (std::uint32_t code : failCodes) {
        SCOPED_TRACE(code);
        // Each code is tried both with the live instance and with none; a null record must fail
        // either way, before any effect operation runs.
        EXPECT_EQ(CallBits(code, Pointer(nullptr), instance), kFailBits);
        EXPECT_EQ(CallBits(code, Pointer(nullptr), nullptr), kFailBits);
    }
    // These two codes answer with a text pointer, so their failure answer is 0 rather than
    // kFailBits.
    for (std::uint32_t code : {FF_GET_PARAMETER_ELEMENT_NAME, FF_GET_FILE_PARAMETER_EXTENSION}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CallBits(code, Pointer(nullptr), instance), 0u);
        EXPECT_EQ(CallBits(code, Pointer(nullptr), nullptr), 0u);
    }
    EXPECT_TRUE(g_Calls.empty()) << "no effect operation and no new object";
    // Nothing in these calls may change the instance's state; Deinstantiate then frees it so the
    // fixture ends with no live instance.
    EXPECT_FALSE(AsEffect(instance)->connected);
    Deinstantiate(instance);
}

// Every code that needs the prototype, with its failure answer.
struct PrototypeCode {
    std::uint32_t code;
    // Mostly kFailBits. It is 0 for the codes that answer with a text pointer (names and file
    // extension) and for FF_GET_NUM_ELEMENT_SEPARATORS.
    std::uint64_t failure;
};
const PrototypeCode kPrototypeCodes[] = {
    {FF_GET_NUM_PARAMETERS, kFailBits},
    {FF_GET_PARAMETER_NAME, 0},
    {FF_GET_PARAMETER_DEFAULT, kFailBits},
    {FF_GET_PLUGIN_CAPS, kFailBits},
    {FF_GET_PARAMETER_TYPE, kFailBits},
    {FF_GET_NUM_PARAMETER_ELEMENTS, kFailBits},
    {FF_GET_PARAMETER_USAGE, kFailBits},
    {FF_GET_PLUGIN_SHORT_NAME, 0},
    {FF_GET_PARAMETER_ELEMENT_NAME, 0},
    {FF_GET_PARAMETER_ELEMENT_DEFAULT, kFailBits},
    {FF_GET_RANGE, kFailBits},
    {FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, kFailBits},
    {FF_GET_FILE_PARAMETER_EXTENSION, 0},
    {FF_GET_PARAMETER_VISIBILITY, kFailBits},
    {FF_GET_NUM_ELEMENT_SEPARATORS, 0},
    {FF_GET_SEPARATOR_ELEMENT_INDEX, kFailBits},
    {FF_GET_PARAMETER_GROUP, kFailBits},
    {FF_INSTANTIATE_GL, kFailBits},
};

// Logged calls that start with prefix, e.g. "Destroy#" for every destruction.
std::size_t CountCalls(const std::string& prefix)
{
    // compare(0, prefix.size(), prefix) == 0 is a prefix test; a call shorter than the prefix
    // compares unequal and is not counted.
    return static_cast<std::size_t>(std::count_if(g_Calls.begin(), g_Calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Calls every prototype code with a valid record (or number 0) and checks its
// failure answer; records that carry outputs must come back untouched.
void ExpectPrototypeCodesFail(const FFGLViewportStruct& viewport)
{
    // The output fields are preset to sentinels (-7 and '#') so that any write by a failing code
    // shows up in the checks after the loop.
    GetParameterElementStruct element{0, 0};
    GetRangeStruct range{0, -7.0f, -7.0f};
    GetFileParameterExtensionStruct extension{kImage, 0};
    GetSeparatorElementIndexStruct separator{0, 0};
    char text[4] = {'#', '#', '#', '#'};
    GetParameterStringStruct group{0, text, sizeof text};
    for (const PrototypeCode& c : kPrototypeCodes) {
        SCOPED_TRACE(c.code);
        FFMixed input = Number(0);
        switch (c.code) {
        case FF_GET_PARAMETER_ELEMENT_NAME:
        case FF_GET_PARAMETER_ELEMENT_DEFAULT: input = Pointer(&element); break;
        case FF_GET_RANGE: input = Pointer(&range); break;
        case FF_GET_FILE_PARAMETER_EXTENSION: input = Pointer(&extension); break;
        case FF_GET_SEPARATOR_ELEMENT_INDEX: input = Pointer(&separator); break;
        case FF_GET_PARAMETER_GROUP: input = Pointer(&group); break;
        // The viewport comes from the caller, so the fixture's viewport record is used for
        // FF_INSTANTIATE_GL.
        case FF_INSTANTIATE_GL: input = Pointer(&viewport); break;
        default: break;
        }
        EXPECT_EQ(CallBits(c.code, input), c.failure);
    }
    EXPECT_EQ(range.min, -7.0f);
    EXPECT_EQ(range.max, -7.0f);
    EXPECT_EQ(text[0], '#');
    // The prototype must still be absent after every attempt, or the next call would not retry
    // creating it.
    EXPECT_EQ(g_Prototype, nullptr);
}

TEST_F(EntryPoint, WithoutPluginInformationEveryCodeFails)
{
    // Without plugin information, even the information codes answer 0 (no record), and initialise
    // and deinitialise both fail.
    g_CurrentPluginInfo = nullptr;
    ExpectPrototypeCodesFail(viewport);
    EXPECT_EQ(CallBits(FF_GET_INFO), 0u);
    EXPECT_EQ(CallBits(FF_GET_EXTENDED_INFO), 0u);
    EXPECT_EQ(CallBits(FF_INITIALISE_V2), kFailBits);
    EXPECT_EQ(CallBits(FF_DEINITIALISE), kFailBits);
    EXPECT_TRUE(g_Calls.empty()) << "no factory, no hook";
}

TEST_F(EntryPoint, FailingFactoryOrInitHookLeavesNoPrototype)
{
    struct Case {
        const char* name;
        FFResult factoryAnswer;
        bool storesNull;
        bool failsWithAnObject;
        FFResult initHookAnswer;
        const char* throwIn;
        std::uint64_t initialiseAnswer;
    };
    // Every case runs the prototype codes first and FF_INITIALISE_V2 second. Because no prototype
    // survives a failed case, the next case's script is tried from scratch. A refusing init hook
    // answers 7, and that 7 is passed through unchanged.
    const Case cases[] = {
        {"factory fails", FF_FAIL, false, false, FF_SUCCESS, "", kFailBits},
        {"factory fails but hands back an object", FF_FAIL, false, true, FF_SUCCESS, "", kFailBits},
        {"factory stores null", FF_SUCCESS, true, false, FF_SUCCESS, "", kFailBits},
        {"factory throws", FF_SUCCESS, false, false, FF_SUCCESS, "Factory", kFailBits},
        {"init hook refuses", FF_SUCCESS, false, false, 7, "", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Calls.clear();
        g_Script.factoryAnswer = c.factoryAnswer;
        g_Script.factoryStoresNull = c.storesNull;
        g_Script.factoryFailsWithAnObject = c.failsWithAnObject;
        g_Script.initHookAnswer = c.initHookAnswer;
        g_Script.throwIn = c.throwIn;
        ExpectPrototypeCodesFail(viewport);
        EXPECT_EQ(CallBits(FF_INITIALISE_V2), c.initialiseAnswer) << "the hook's answer passes through";
        // The information code does not depend on the prototype, so it still answers a record
        // after every failed creation.
        EXPECT_NE(CallBits(FF_GET_INFO), 0u);
        // Equal construct and destroy counts mean even an object the factory handed back alongside
        // a failure is destroyed.
        EXPECT_EQ(CountCalls("Construct#"), CountCalls("Destroy#")) << "every object made on the way is gone";
    }
}

TEST_F(EntryPoint, PrototypeIsCreatedOnceAndAgainAfterDeinitialise)
{
    // The first metadata query creates the prototype lazily: the hook runs, then the factory, then
    // Construct#1. FF_INITIALISE_V2 afterwards adds only a second InitHook.
    EXPECT_EQ(CallBits(FF_GET_NUM_PARAMETERS), std::uint64_t{kParameterCount});
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_TYPE, Number(kMode)), std::uint64_t{FF_TYPE_OPTION});
    EXPECT_EQ(CallBits(FF_INITIALISE_V2), FF_SUCCESS);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"InitHook", "Factory", "Construct#1", "InitHook"}))
        << "the hook runs at every FF_INITIALISE_V2, the factory only while no prototype exists";

    g_Calls.clear();
    EXPECT_EQ(CallBits(FF_DEINITIALISE), FF_SUCCESS);
    EXPECT_EQ(g_Prototype, nullptr);
    // The prototype is destroyed before the deinitialise hook runs.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Destroy#1", "DeinitHook"}));

    g_Calls.clear();
    g_Script.deinitHookAnswer = FF_FAIL;
    EXPECT_EQ(CallBits(FF_DEINITIALISE), FF_SUCCESS) << "no prototype, hook still runs, its answer ignored";
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"DeinitHook"}));

    g_Calls.clear();
    EXPECT_STREQ(static_cast<const char*>(Call(FF_GET_PARAMETER_NAME, Number(kAmount)).PointerValue), "Amount");
    // Object numbering goes on across deinitialise, so the prototype rebuilt on demand is
    // Construct#2.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"InitHook", "Factory", "Construct#2"}));
}

TEST_F(EntryPoint, InformationRecordsAreAnsweredByAddress)
{
    // Both the input and the instance are garbage, yet the answer is still the record's own
    // address.
    const FFMixed infoAnswer = Call(FF_GET_INFO, Number(0xFFFFFFFFull), Dangling());
    ASSERT_EQ(infoAnswer.PointerValue, info->GetPluginInfo());
    EXPECT_EQ(std::memcmp(info->GetPluginInfo()->PluginUniqueID, "TEST", 4), 0);
    EXPECT_EQ(Call(FF_GET_EXTENDED_INFO).PointerValue, info->GetPluginExtendedInfo());
    EXPECT_TRUE(g_Calls.empty()) << "information codes need no prototype";
}

TEST_F(EntryPoint, MetadataComesFromThePrototypeTable)
{
    EXPECT_STREQ(static_cast<const char*>(Call(FF_GET_PARAMETER_NAME, Number(kMode)).PointerValue), "Mode");
    // An undeclared index answers a null name, 0, rather than kFailBits.
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_NAME, Number(99)), 0u);

    // Float defaults answer their bits with a zero high half; text defaults a pointer.
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_DEFAULT, Number(kAmount)), FloatBits(0.25f));
    // The option parameter's default is its element index 2, answered as float bits.
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_DEFAULT, Number(kMode)), FloatBits(2.0f));
    EXPECT_STREQ(static_cast<const char*>(Call(FF_GET_PARAMETER_DEFAULT, Number(kImage)).PointerValue),
                 "default.png");
    // An empty text default is still a pointer to "", not a null pointer.
    EXPECT_STREQ(static_cast<const char*>(Call(FF_GET_PARAMETER_DEFAULT, Number(kCaption)).PointerValue), "");
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_DEFAULT, Number(99)), kFailBits);

    // Numbers are read from the low half only.
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_TYPE, Number(0xABCD000000000000ull | kImage)), std::uint64_t{FF_TYPE_FILE});
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_TYPE, Number(99)), kFailBits);
    EXPECT_EQ(QueryParameterType(kEnabled), FF_TYPE_BOOLEAN);
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_USAGE, Number(kAmount)), 0u);
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_USAGE, Number(99)), kFailBits);
    // The image parameter declares two extensions: index 1 is "gif", and index 2 is past the end,
    // so it answers 0.
    EXPECT_EQ(CallBits(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, Number(kImage)), 2u);
    EXPECT_EQ(CallBits(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, Number(99)), 0u);
    GetFileParameterExtensionStruct extension{kImage, 1};
    EXPECT_STREQ(static_cast<const char*>(Call(FF_GET_FILE_PARAMETER_EXTENSION, Pointer(&extension)).PointerValue),
                 "gif");
    extension.ExtensionNumber = 2;
    EXPECT_EQ(CallBits(FF_GET_FILE_PARAMETER_EXTENSION, Pointer(&extension)), 0u);
    EXPECT_EQ(CallBits(FF_GET_NUM_ELEMENT_SEPARATORS, Number(kMode)), 0u);
    GetSeparatorElementIndexStruct separator{kMode, 0};
    EXPECT_EQ(CallBits(FF_GET_SEPARATOR_ELEMENT_INDEX, Pointer(&separator)), kFailBits);

    // An undeclared index still succeeds and fills in the range 0 to 1, overwriting the -1
    // sentinels.
    GetRangeStruct range{99, -1.0f, -1.0f};
    EXPECT_EQ(CallBits(FF_GET_RANGE, Pointer(&range)), FF_SUCCESS);
    EXPECT_EQ(range.min, 0.0f);
    EXPECT_EQ(range.max, 1.0f);
}

TEST_F(EntryPoint, ShortNameIsThePrototypesPointer)
{
    EXPECT_EQ(CallBits(FF_GET_PLUGIN_SHORT_NAME), 0u);
    static const char kShort[] = "Tst";
    g_Script.shortName = kShort;
    // The pointer compared is the script's own array, so the name is handed through, not copied.
    EXPECT_EQ(Call(FF_GET_PLUGIN_SHORT_NAME).PointerValue, kShort);
}

TEST_F(EntryPoint, CapabilitiesComeFromThePrototype)
{
    struct Case {
        std::int32_t minInputs;
        std::int32_t maxInputs;
        bool topLeft;
        std::uint32_t capability;
        std::uint64_t answer;
    };
    const Case cases[] = {
        {1, 1, false, FF_CAP_SET_TIME, 1},
        {1, 2, false, FF_CAP_MINIMUM_INPUT_FRAMES, 1},
        {1, 2, false, FF_CAP_MAXIMUM_INPUT_FRAMES, 2},
        {-1, -5, false, FF_CAP_MINIMUM_INPUT_FRAMES, 0},
        {-1, -5, false, FF_CAP_MAXIMUM_INPUT_FRAMES, 0},
        {1, 1, false, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, 0},
        {1, 1, true, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, 1},
        {1, 1, true, 0, 0},
        {1, 1, true, 1, 0},
        {1, 1, true, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capability " << c.capability << ", min " << c.minInputs);
        // Deleting the prototype forces the next query to build a new one from the case's script.
        delete g_Prototype;
        g_Prototype = nullptr;
        g_Script.minInputs = c.minInputs;
        g_Script.maxInputs = c.maxInputs;
        g_Script.topLeftSupported = c.topLeft;
        // Negative input counts answer 0, and so do unknown capability numbers such as 0, 1 and
        // 12.
        EXPECT_EQ(CallBits(FF_GET_PLUGIN_CAPS, Number(c.capability)), c.answer);
    }
}

TEST_F(EntryPoint, ThumbnailSizeQueryAndCopy)
{
    // With no thumbnail registered, the call fails and still zeroes the 99 × 99 size fields.
    GetThumbnailStruct request{99, 99, nullptr};
    EXPECT_EQ(CallBits(FF_GET_THUMBNAIL, Pointer(&request)), kFailBits);
    EXPECT_EQ(request.width, 0u) << "no thumbnail registered";
    EXPECT_EQ(request.height, 0u);

    std::vector<std::uint32_t> words{0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u, 0x01020304u, 0x05060708u};
    const std::vector<std::uint32_t> expected = words;
    CFFGLThumbnail thumbnail(3, 2, words);

    // A null pixel buffer makes the call a size query only: it answers 3 × 2 and copies nothing.
    EXPECT_EQ(CallBits(FF_GET_THUMBNAIL, Pointer(&request)), FF_SUCCESS);
    EXPECT_EQ(request.width, 3u);
    EXPECT_EQ(request.height, 2u);

    std::vector<unsigned char> buffer(3 * 2 * 4 + 1, 0xEE);  // one guard byte
    request.rgbaPixelBuffer = buffer.data();
    EXPECT_EQ(CallBits(FF_GET_THUMBNAIL, Pointer(&request)), FF_SUCCESS);
    EXPECT_EQ(std::memcmp(buffer.data(), expected.data(), 24), 0) << "the words as they lie in memory";
    // 0x44 is the low byte of the first word, so this expectation holds on a little-endian host.
    EXPECT_EQ(buffer[0], 0x44) << "least significant byte first";
    EXPECT_EQ(buffer[24], 0xEE) << "nothing past width x height x 4 bytes";
}

TEST_F(EntryPoint, GroupTextIsCopiedWithinTheHostBuffer)
{
    struct Case {
        std::uint32_t size;
        bool nullBuffer;
        std::uint64_t answer;
    };
    // A size of 0 or a null buffer fails. Sizes 1 and 4 both succeed but write only the
    // terminator, since the group is empty, and buffer[1] must stay '#' in every case.
    const Case cases[] = {{0, false, kFailBits}, {4, true, kFailBits}, {1, false, FF_SUCCESS}, {4, false, FF_SUCCESS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << (c.nullBuffer ? ", no buffer" : ""));
        char buffer[5];
        std::memset(buffer, '#', sizeof buffer);
        GetParameterStringStruct request{kAmount, c.nullBuffer ? nullptr : buffer, c.size};
        EXPECT_EQ(CallBits(FF_GET_PARAMETER_GROUP, Pointer(&request)), c.answer);
        if (c.answer == FF_SUCCESS)
            EXPECT_EQ(buffer[0], '\0') << "the empty group: a single zero byte";
        else
            EXPECT_EQ(buffer[0], '#');
        EXPECT_EQ(buffer[1], '#');
    }
    char undeclared[3] = {'#', '#', '#'};
    // An undeclared parameter still succeeds, writing the empty group.
    GetParameterStringStruct request{99, undeclared, sizeof undeclared};
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_GROUP, Pointer(&request)), FF_SUCCESS);
    EXPECT_EQ(undeclared[0], '\0');
    EXPECT_EQ(undeclared[1], '#');
}

TEST(HostBufferCopy, CutsToTheBufferSizeLessOne)
{
    struct Case {
        const char* text;
        std::uint32_t size;
        const char* written;  // the bytes expected at the buffer's start, terminator included
        std::size_t writtenCount;
    };
    // At most size − 1 characters plus a zero are written. "Group" into 3 bytes gives "Gr" and a
    // zero. Into 8 bytes it stops after 6, and into 0 bytes nothing is written.
    const Case cases[] = {
        {"Group", 0, "", 0},       {"Group", 1, "", 1},        {"Group", 3, "Gr", 3},
        {"Group", 6, "Group", 6},  {"Group", 8, "Group", 6},   {"", 4, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " into " << c.size);
        char buffer[10];
        std::memset(buffer, '#', sizeof buffer);
        ffgl_entry::CopyToHostBuffer(c.text, buffer, c.size);
        EXPECT_EQ(std::memcmp(buffer, c.written, c.writtenCount), 0);
        EXPECT_EQ(buffer[c.writtenCount], '#') << "nothing written past the text and its zero";
    }
}

}  // namespace
}  // namespace fwtest
