// The host's own copy of the FFGL 2 calling convention: values, codes and
// records exactly as they cross into a 64-bit plug-in library.
//
// A host never shares headers with the plug-ins it loads, so these are written
// out here again and every layout is pinned with static_asserts. Records the
// host hands in are owned by the host for the length of the call; pointers the
// plug-in hands back belong to the plug-in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// One 8-byte word that carries either a 32-bit value or a pointer in and out of plugMain. Bits
// reads all 8 bytes at once, which is how the host checks that a 32-bit answer left the rest of
// the word zero.
union FFMixed {
    std::uint32_t UIntValue;
    void* PointerValue;
    std::uint64_t Bits;
};

using FFResult = std::uint32_t;
using FFInstanceID = void*;

// FF_FAIL is all ones in 32 bits, so a count query that fails is indistinguishable from a count of
// 4294967295; FileExtensions relies on this and treats that count as failure.
constexpr FFResult FF_SUCCESS = 0;
constexpr FFResult FF_FAIL = 0xFFFFFFFFu;

// Function codes.
enum : std::uint32_t {
    // The values are the codes passed to plugMain; no names are declared here for 24 to 30.
    FF_GET_INFO = 0,
    FF_INITIALISE = 1,
    FF_DEINITIALISE = 2,
    FF_PROCESS_FRAME = 3,
    FF_GET_NUM_PARAMETERS = 4,
    FF_GET_PARAMETER_NAME = 5,
    FF_GET_PARAMETER_DEFAULT = 6,
    FF_GET_PARAMETER_DISPLAY = 7,
    FF_SET_PARAMETER = 8,
    FF_GET_PARAMETER = 9,
    FF_GET_PLUGIN_CAPS = 10,
    FF_INSTANTIATE = 11,
    FF_DEINSTANTIATE = 12,
    FF_GET_EXTENDED_INFO = 13,
    FF_PROCESS_FRAME_COPY = 14,
    FF_GET_PARAMETER_TYPE = 15,
    FF_GET_INPUT_STATUS = 16,
    FF_PROCESS_OPENGL = 17,
    FF_INSTANTIATE_GL = 18,
    FF_DEINSTANTIATE_GL = 19,
    FF_SET_TIME = 20,
    FF_CONNECT = 21,
    FF_DISCONNECT = 22,
    FF_RESIZE = 23,
    FF_GET_NUM_PARAMETER_ELEMENTS = 31,
    FF_GET_PARAMETER_USAGE = 32,
    FF_GET_PLUGIN_SHORT_NAME = 33,
    FF_INITIALISE_V2 = 34,
    FF_GET_PARAMETER_ELEMENT_NAME = 35,
    FF_GET_PARAMETER_ELEMENT_DEFAULT = 36,
    FF_SET_PARAMETER_ELEMENT_VALUE = 37,
    FF_SET_BEATINFO = 38,
    FF_SET_HOSTINFO = 39,
    FF_SET_SAMPLERATE = 40,
    FF_GET_RANGE = 41,
    FF_GET_THUMBNAIL = 42,
    FF_GET_NUM_FILE_PARAMETER_EXTENSIONS = 43,
    FF_GET_FILE_PARAMETER_EXTENSION = 44,
    FF_GET_PARAMETER_VISIBILITY = 45,
    FF_GET_PARAMETER_EVENTS = 46,
    FF_GET_NUM_ELEMENT_SEPARATORS = 47,
    FF_GET_SEPARATOR_ELEMENT_INDEX = 48,
    FF_ENABLE_PLUGIN_CAP = 49,
    // Codes 50 and 51 both take a GetParameterStringStruct with a buffer owned by the host; see
    // QueryString in PluginLibrary.cpp.
    FF_GET_PARAMETER_GROUP = 50,
    FF_GET_PARAMETER_DISPLAY_NAME = 51,
};

// Capability codes.
enum : std::uint32_t {
    // These are passed as the input of FF_GET_PLUGIN_CAPS or FF_ENABLE_PLUGIN_CAP, through
    // PluginCaps and EnablePluginCap.
    FF_CAP_SET_TIME = 5,
    FF_CAP_MINIMUM_INPUT_FRAMES = 10,
    FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
    FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16,
};

// Plug-in types.
enum : std::uint32_t {
    // Compared against PluginInfoStruct::PluginType.
    FF_EFFECT = 0,
    FF_SOURCE = 1,
    FF_MIXER = 2,
};

// Parameter types.
enum : std::uint32_t {
    // Compared against the answer of FF_GET_PARAMETER_TYPE.
    FF_TYPE_BOOLEAN = 0,
    FF_TYPE_STANDARD = 10,
    FF_TYPE_OPTION = 11,
    FF_TYPE_FILE = 14,
    FF_TYPE_TEXT = 100,
};

// 32 bytes with no padding: two version words, a 4-byte ID at 8, a 16-byte name at 12 and the type
// at 28. Read the two char arrays with an explicit length, because they carry no terminator when
// full.
struct PluginInfoStruct {
    std::uint32_t APIMajorVersion;
    std::uint32_t APIMinorVersion;
    char PluginUniqueID[4];  // no terminator when full
    char PluginName[16];     // no terminator when full
    std::uint32_t PluginType;
};

// Both text pointers and the data block belong to the plug-in.
struct PluginExtendedInfoStruct {
    std::uint32_t PluginMajorVersion;
    std::uint32_t PluginMinorVersion;
    const char* Description;
    const char* About;
    // Four bytes of padding follow this field so that the block pointer sits at its 8-byte
    // alignment at offset 32, making the record 40 bytes.
    std::uint32_t FreeFrameExtendedDataSize;
    const void* FreeFrameExtendedDataBlock;
};

// Passed by pointer to FF_INSTANTIATE_GL and FF_RESIZE.
struct FFGLViewportStruct {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t width;
    std::uint32_t height;
};

// Five 32-bit fields with no padding, 20 bytes in all; Handle holds a GL texture name.
struct FFGLTextureStruct {
    std::uint32_t Width;
    std::uint32_t Height;
    std::uint32_t HardwareWidth;
    std::uint32_t HardwareHeight;
    std::uint32_t Handle;
};

// numInputTextures is followed by 4 bytes of padding, so the pointer sits at 8 and HostFBO at 16,
// and the tail padding brings the record to 24 bytes.
struct ProcessOpenGLStruct {
    std::uint32_t numInputTextures;
    // An array of pointers to records, not an array of records; ProcessFrame builds a one-element
    // array on the stack.
    FFGLTextureStruct** inputTextures;
    std::uint32_t HostFBO;
};

// The union has pointer alignment, so the value starts at 8 rather than 4. It carries either float
// bits (SetFloat) or a text pointer (SetText).
struct SetParameterStruct {
    std::uint32_t ParameterNumber;
    FFMixed NewParameterValue;
};

struct GetParameterElementStruct {
    std::uint32_t ParameterNumber;
    std::uint32_t ElementNumber;
};

// Unlike SetParameterStruct, the value here is a plain float, so the record is 12 bytes with no
// padding.
struct SetParameterElementValueStruct {
    std::uint32_t ParameterNumber;
    std::uint32_t ElementNumber;
    float NewParameterValue;
};

struct SetBeatInfoStruct {
    float bpm;
    float barPhase;
};

// Two host pointers, valid only for the length of the call.
struct SetHostInfoStruct {
    const char* name;
    const char* version;
};

// Both ways: the host sends the parameter number and starting values, and the plug-in may
// overwrite min and max.
struct GetRangeStruct {
    std::uint32_t parameterNumber;
    float min;
    float max;
};

// Used twice: first with a null buffer to learn width and height, then with a buffer of
// width*height*4 bytes to receive the pixels.
struct GetThumbnailStruct {
    std::uint32_t width;
    std::uint32_t height;
    void* rgbaPixelBuffer;
};

struct GetFileParameterExtensionStruct {
    std::uint32_t ParameterNumber;
    std::uint32_t ExtensionNumber;
};

// eventFlags is 64-bit, so it lands at 8 after 4 bytes of padding, making 16 bytes in all.
struct ParameterEventStruct {
    std::uint32_t ParameterNumber;
    std::uint64_t eventFlags;
};

// numEvents goes both ways. With events null the plug-in reports the count; with a host array it
// fills that array.
struct GetParameterEventsStruct {
    std::uint32_t numEvents;
    ParameterEventStruct* events;
};

struct GetSeparatorElementIndexStruct {
    std::uint32_t ParameterNumber;
    std::uint32_t SeparatorIndex;
};

// stringBufferSize follows the 8-byte pointer at 16, and tail padding brings the record to 24
// bytes.
struct GetParameterStringStruct {
    std::uint32_t parameterNumber;
    char* stringBuffer;
    std::uint32_t stringBufferSize;
};

// The two functions a plug-in library exports.
using PlugMainFunc = FFMixed (*)(std::uint32_t functionCode, FFMixed inputValue, FFInstanceID instanceID);
using HostLogCallback = void (*)(const char* message);
using SetLogCallbackFunc = void (*)(HostLogCallback callback);

// Compile-time check that a field sits at a fixed byte offset; a mismatch stops the build with the
// struct and field named.
#define HOST_ASSERT_LAYOUT(T, field, off) \
    static_assert(offsetof(T, field) == (off), #T "." #field " offset")

// Every size and offset below assumes 8-byte pointers, so a 32-bit build stops here first.
static_assert(sizeof(void*) == 8, "the host drives 64-bit plug-ins only");
static_assert(sizeof(FFMixed) == 8, "FFMixed size");
static_assert(sizeof(PluginInfoStruct) == 32, "PluginInfoStruct size");
HOST_ASSERT_LAYOUT(PluginInfoStruct, APIMinorVersion, 4);
HOST_ASSERT_LAYOUT(PluginInfoStruct, PluginUniqueID, 8);
HOST_ASSERT_LAYOUT(PluginInfoStruct, PluginName, 12);
HOST_ASSERT_LAYOUT(PluginInfoStruct, PluginType, 28);
static_assert(sizeof(PluginExtendedInfoStruct) == 40, "PluginExtendedInfoStruct size");
HOST_ASSERT_LAYOUT(PluginExtendedInfoStruct, PluginMinorVersion, 4);
HOST_ASSERT_LAYOUT(PluginExtendedInfoStruct, Description, 8);
HOST_ASSERT_LAYOUT(PluginExtendedInfoStruct, About, 16);
HOST_ASSERT_LAYOUT(PluginExtendedInfoStruct, FreeFrameExtendedDataSize, 24);
HOST_ASSERT_LAYOUT(PluginExtendedInfoStruct, FreeFrameExtendedDataBlock, 32);
static_assert(sizeof(FFGLViewportStruct) == 16, "FFGLViewportStruct size");
HOST_ASSERT_LAYOUT(FFGLViewportStruct, y, 4);
HOST_ASSERT_LAYOUT(FFGLViewportStruct, width, 8);
HOST_ASSERT_LAYOUT(FFGLViewportStruct, height, 12);
static_assert(sizeof(FFGLTextureStruct) == 20, "FFGLTextureStruct size");
HOST_ASSERT_LAYOUT(FFGLTextureStruct, HardwareWidth, 8);
HOST_ASSERT_LAYOUT(FFGLTextureStruct, HardwareHeight, 12);
HOST_ASSERT_LAYOUT(FFGLTextureStruct, Handle, 16);
static_assert(sizeof(ProcessOpenGLStruct) == 24, "ProcessOpenGLStruct size");
HOST_ASSERT_LAYOUT(ProcessOpenGLStruct, inputTextures, 8);
HOST_ASSERT_LAYOUT(ProcessOpenGLStruct, HostFBO, 16);
static_assert(sizeof(SetParameterStruct) == 16, "SetParameterStruct size");
HOST_ASSERT_LAYOUT(SetParameterStruct, NewParameterValue, 8);
static_assert(sizeof(GetParameterElementStruct) == 8, "GetParameterElementStruct size");
HOST_ASSERT_LAYOUT(GetParameterElementStruct, ElementNumber, 4);
static_assert(sizeof(SetParameterElementValueStruct) == 12, "SetParameterElementValueStruct size");
HOST_ASSERT_LAYOUT(SetParameterElementValueStruct, NewParameterValue, 8);
static_assert(sizeof(SetBeatInfoStruct) == 8, "SetBeatInfoStruct size");
HOST_ASSERT_LAYOUT(SetBeatInfoStruct, barPhase, 4);
static_assert(sizeof(SetHostInfoStruct) == 16, "SetHostInfoStruct size");
HOST_ASSERT_LAYOUT(SetHostInfoStruct, version, 8);
static_assert(sizeof(GetRangeStruct) == 12, "GetRangeStruct size");
HOST_ASSERT_LAYOUT(GetRangeStruct, min, 4);
HOST_ASSERT_LAYOUT(GetRangeStruct, max, 8);
static_assert(sizeof(GetThumbnailStruct) == 16, "GetThumbnailStruct size");
HOST_ASSERT_LAYOUT(GetThumbnailStruct, height, 4);
HOST_ASSERT_LAYOUT(GetThumbnailStruct, rgbaPixelBuffer, 8);
static_assert(sizeof(GetFileParameterExtensionStruct) == 8, "GetFileParameterExtensionStruct size");
HOST_ASSERT_LAYOUT(GetFileParameterExtensionStruct, ExtensionNumber, 4);
static_assert(sizeof(ParameterEventStruct) == 16, "ParameterEventStruct size");
HOST_ASSERT_LAYOUT(ParameterEventStruct, eventFlags, 8);
static_assert(sizeof(GetParameterEventsStruct) == 16, "GetParameterEventsStruct size");
HOST_ASSERT_LAYOUT(GetParameterEventsStruct, events, 8);
static_assert(sizeof(GetSeparatorElementIndexStruct) == 8, "GetSeparatorElementIndexStruct size");
HOST_ASSERT_LAYOUT(GetSeparatorElementIndexStruct, SeparatorIndex, 4);
static_assert(sizeof(GetParameterStringStruct) == 24, "GetParameterStringStruct size");
HOST_ASSERT_LAYOUT(GetParameterStringStruct, stringBuffer, 8);
HOST_ASSERT_LAYOUT(GetParameterStringStruct, stringBufferSize, 16);

#undef HOST_ASSERT_LAYOUT

}  // namespace host
