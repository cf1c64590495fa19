// plugMain: turns each function code into work on the registered plug-in
// information, the prototype or the instance the host names.
//
// The instance identifier is the object's address and is taken back without
// any test. Codes outside the handled set read neither input nor identifier.
// No exception leaves plugMain: one that escapes an effect operation gives the
// code's failure answer.
#include "ffgl/FFGLEntry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ffgl/FFGL.h"
#include "ffgl/FFGLEntryCodes.h"
#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPluginInfo.h"

using namespace ffgl_entry;

namespace {

// ---- the objects a code works on ---------------------------------------------

CFFGLPlugin* InstanceElsePrototype(FFInstanceID instanceID)
{
    // A null identifier falls back to the prototype, which Prototype() may create on the spot. A
    // non-null one is used as an instance address unchecked.
    return instanceID != nullptr ? InstanceOf(instanceID) : Prototype();
}

// Runs query on the prototype; failure when none can be had.
template <typename Query>
FFMixed AskPrototype(FFMixed failure, Query query)
{
    // The query runs only when a prototype exists or InitialisePlugin could make one; otherwise
    // the code's own failure answer is returned unchanged.
    CFFGLPlugin* prototype = Prototype();
    return prototype != nullptr ? query(*prototype) : failure;
}

template <typename Query>
FFMixed AskInstanceElsePrototype(FFInstanceID instanceID, FFMixed failure, Query query)
{
    // The same as AskPrototype, except that a named instance is asked first.
    CFFGLPlugin* plugin = InstanceElsePrototype(instanceID);
    return plugin != nullptr ? query(*plugin) : failure;
}

bool HostBufferUsable(const GetParameterStringStruct* record)
{
    // A zero-sized buffer is refused here, so the host gets FF_FAIL instead of a success after
    // CopyToHostBuffer wrote nothing.
    return record != nullptr && record->stringBuffer != nullptr && record->stringBufferSize != 0;
}

// ---- plug-in information ------------------------------------------------------

FFMixed GetInfo()
{
    // Without registered plug-in information there is nothing to describe, so the pointer answer
    // is null.
    if (g_CurrentPluginInfo == nullptr)
        return NullPointer();
    return MixedFromPointer(g_CurrentPluginInfo->GetPluginInfo());
}

FFMixed GetExtendedInfo()
{
    if (g_CurrentPluginInfo == nullptr)
        return NullPointer();
    return MixedFromPointer(g_CurrentPluginInfo->GetPluginExtendedInfo());
}

FFMixed Deinitialise()
{
    // Fails only when no plug-in information is registered; a missing prototype is fine, since
    // delete on null does nothing.
    if (g_CurrentPluginInfo == nullptr)
        return Fail();
    CFFGLPlugin* prototype = g_Prototype;
    // g_Prototype is cleared before the delete, so nothing reaching it during the destructor finds
    // a half-destroyed object. A later metadata code recreates it through Prototype().
    g_Prototype = nullptr;
    delete prototype;
    // The deinit hook runs only after the prototype is gone.
    if (PluginHookFunc deinitHook = g_CurrentPluginInfo->GetDeinitHook())
        deinitHook();
    return Success();
}

FFMixed InitialiseV2()
{
    // InitialisePlugin's 32-bit answer is passed through as is.
    return MixedFromUInt32(InitialisePlugin());
}

FFMixed GetThumbnail(FFMixed input)
{
    // Without a record there is nowhere to write even the size.
    auto* record = RecordIn<GetThumbnailStruct>(input);
    if (record == nullptr)
        return Fail();
    const CFFGLThumbnail* thumbnail = GetCurrentThumbnail();
    if (thumbnail == nullptr) {
        // The sizes are zeroed so a host that ignores the failure still reads an empty picture.
        record->width = 0;
        record->height = 0;
        return Fail();
    }
    record->width = thumbnail->GetWidth();
    record->height = thumbnail->GetHeight();
    // The host calls once with no buffer to learn the size, then again with a buffer it must size
    // to width x height x 4.
    if (record->rgbaPixelBuffer == nullptr)
        return Success();  // a size query
    // For example, a 64 x 64 thumbnail copies 16,384 bytes.
    const std::uint32_t byteCount = thumbnail->GetWidth() * thumbnail->GetHeight() * 4u;
    std::memcpy(record->rgbaPixelBuffer, thumbnail->GetData(), byteCount);
    return Success();
}

// ---- parameter metadata from the prototype -----------------------------------

FFMixed GetNumParameters()
{
    // Parameter metadata always comes from the prototype, whatever instance the host names.
    return AskPrototype(Fail(), [](CFFGLPlugin& p) { return MixedFromUInt32(p.GetNumParameters()); });
}

FFMixed GetParameterName(std::uint32_t number)
{
    return AskPrototype(NullPointer(), [=](CFFGLPlugin& p) { return MixedFromPointer(p.GetParameterName(number)); });
}

FFMixed GetParameterDefault(std::uint32_t number)
{
    // The prototype's FFMixed answer is returned directly, not wrapped as a 32-bit value.
    return AskPrototype(Fail(), [=](CFFGLPlugin& p) { return p.GetParameterDefault(number); });
}

FFMixed GetParameterUsage(std::uint32_t number)
{
    return AskPrototype(Fail(), [=](CFFGLPlugin& p) { return MixedFromUInt32(p.GetParameterUsage(number)); });
}

FFMixed GetShortName()
{
    return AskPrototype(NullPointer(), [](CFFGLPlugin& p) { return MixedFromPointer(p.GetShortName()); });
}

FFMixed GetRange(FFMixed input)
{
    auto* record = RecordIn<GetRangeStruct>(input);
    if (record == nullptr)
        return Fail();
    // Success is answered once GetParameterRange returns; what lands in the record is up to that
    // call.
    return AskPrototype(Fail(), [=](CFFGLPlugin& p) {
        p.GetParameterRange(record->parameterNumber, record->min, record->max);
        return Success();
    });
}

FFMixed GetNumFileParameterExtensions(std::uint32_t number)
{
    return AskPrototype(Fail(),
                        [=](CFFGLPlugin& p) { return MixedFromUInt32(p.GetNumFileParameterExtensions(number)); });
}

FFMixed GetFileParameterExtension(FFMixed input)
{
    // The record is validated before the prototype is obtained, so a null record never triggers
    // InitialisePlugin.
    const auto* record = RecordIn<const GetFileParameterExtensionStruct>(input);
    if (record == nullptr)
        return NullPointer();
    return AskPrototype(NullPointer(), [=](CFFGLPlugin& p) {
        return MixedFromPointer(p.GetFileParameterExtension(record->ParameterNumber, record->ExtensionNumber));
    });
}

FFMixed GetNumElementSeparators(std::uint32_t number)
{
    // The one code whose failure answer is 0 rather than FF_FAIL.
    return AskPrototype(MixedFromUInt32(0),
                        [=](CFFGLPlugin& p) { return MixedFromUInt32(p.GetNumElementSeparators(number)); });
}

FFMixed GetSeparatorElementIndex(FFMixed input)
{
    const auto* record = RecordIn<const GetSeparatorElementIndexStruct>(input);
    if (record == nullptr)
        return Fail();
    return AskPrototype(Fail(), [=](CFFGLPlugin& p) {
        return MixedFromUInt32(p.GetSeparatorElementIndex(record->ParameterNumber, record->SeparatorIndex));
    });
}

FFMixed GetParameterGroup(FFMixed input)
{
    const auto* record = RecordIn<const GetParameterStringStruct>(input);
    if (!HostBufferUsable(record))
        return Fail();
    // The group text is cut to fit the buffer. With size 8, "Colour grading" arrives as "Colour "
    // plus a zero byte.
    return AskPrototype(Fail(), [=](CFFGLPlugin& p) {
        CopyToHostBuffer(p.GetParameterGroup(record->parameterNumber), record->stringBuffer,
                         record->stringBufferSize);
        return Success();
    });
}

// Unlike the group, the display name comes from the named instance's own table.
FFMixed GetParameterDisplayName(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    const auto* record = RecordIn<const GetParameterStringStruct>(input);
    // Unlike the element queries, a null identifier fails here rather than falling back to the
    // prototype.
    if (instance == nullptr || !HostBufferUsable(record))
        return Fail();
    CopyToHostBuffer(instance->GetParameterDisplayName(record->parameterNumber), record->stringBuffer,
                     record->stringBufferSize);
    return Success();
}

// ---- element and visibility queries: the named instance, else the prototype ---

FFMixed GetNumParameterElements(std::uint32_t number, FFInstanceID instanceID)
{
    // Element counts, names, defaults and visibility can differ per instance, so a named instance
    // answers for itself.
    return AskInstanceElsePrototype(instanceID, Fail(), [=](CFFGLPlugin& p) {
        return MixedFromUInt32(p.GetNumParameterElements(number));
    });
}

FFMixed GetParameterElementName(FFMixed input, FFInstanceID instanceID)
{
    const auto* record = RecordIn<const GetParameterElementStruct>(input);
    if (record == nullptr)
        return NullPointer();
    return AskInstanceElsePrototype(instanceID, NullPointer(), [=](CFFGLPlugin& p) {
        return MixedFromPointer(p.GetParameterElementName(record->ParameterNumber, record->ElementNumber));
    });
}

FFMixed GetParameterElementDefault(FFMixed input, FFInstanceID instanceID)
{
    const auto* record = RecordIn<const GetParameterElementStruct>(input);
    if (record == nullptr)
        return Fail();
    return AskInstanceElsePrototype(instanceID, Fail(), [=](CFFGLPlugin& p) {
        return MixedFromUInt32(p.GetParameterElementDefault(record->ParameterNumber, record->ElementNumber));
    });
}

FFMixed GetParameterVisibility(std::uint32_t number, FFInstanceID instanceID)
{
    return AskInstanceElsePrototype(instanceID, Fail(), [=](CFFGLPlugin& p) {
        return MixedFromUInt32(p.GetParameterVisibility(number));
    });
}

// ---- the dispatch table ------------------------------------------------------

FFMixed Dispatch(std::uint32_t code, FFMixed input, FFInstanceID instanceID)
{
    const std::uint32_t number = LowUInt32(input);  // meaningful only to the codes that take a number
    switch (code) {
    case FF_GET_INFO: return GetInfo();
    case FF_DEINITIALISE: return Deinitialise();
    case FF_GET_NUM_PARAMETERS: return GetNumParameters();
    case FF_GET_PARAMETER_NAME: return GetParameterName(number);
    case FF_GET_PARAMETER_DEFAULT: return GetParameterDefault(number);
    case FF_GET_PARAMETER_DISPLAY: return GetParameterDisplay(number, instanceID);
    case FF_SET_PARAMETER: return SetParameter(input, instanceID);
    case FF_GET_PARAMETER: return GetParameter(number, instanceID);
    // Caps and parameter type answer bare 32-bit values; their failure is FF_FAIL inside that
    // value.
    case FF_GET_PLUGIN_CAPS: return MixedFromUInt32(QueryPluginCaps(number));
    case FF_GET_EXTENDED_INFO: return GetExtendedInfo();
    case FF_GET_PARAMETER_TYPE: return MixedFromUInt32(QueryParameterType(number));
    case FF_GET_INPUT_STATUS: return GetInputStatus(number, instanceID);
    case FF_PROCESS_OPENGL: return ProcessOpenGL(input, instanceID);
    // Instantiation takes no identifier, since the instance is what it creates.
    case FF_INSTANTIATE_GL: return InstantiateGL(input);
    case FF_DEINSTANTIATE_GL: return DeinstantiateGL(instanceID);
    case FF_SET_TIME: return SetTime(input, instanceID);
    case FF_CONNECT: return Connect(instanceID);
    case FF_DISCONNECT: return Disconnect(instanceID);
    case FF_RESIZE: return Resize(input, instanceID);
    case FF_GET_NUM_PARAMETER_ELEMENTS: return GetNumParameterElements(number, instanceID);
    case FF_GET_PARAMETER_USAGE: return GetParameterUsage(number);
    case FF_GET_PLUGIN_SHORT_NAME: return GetShortName();
    case FF_INITIALISE_V2: return InitialiseV2();
    case FF_GET_PARAMETER_ELEMENT_NAME: return GetParameterElementName(input, instanceID);
    case FF_GET_PARAMETER_ELEMENT_DEFAULT: return GetParameterElementDefault(input, instanceID);
    case FF_SET_PARAMETER_ELEMENT_VALUE: return SetParameterElementValue(input, instanceID);
    case FF_SET_BEATINFO: return SetBeatInfo(input, instanceID);
    case FF_SET_HOSTINFO: return SetHostInfo(input, instanceID);
    case FF_SET_SAMPLERATE: return SetSampleRate(number, instanceID);
    case FF_GET_RANGE: return GetRange(input);
    case FF_GET_THUMBNAIL: return GetThumbnail(input);
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS: return GetNumFileParameterExtensions(number);
    case FF_GET_FILE_PARAMETER_EXTENSION: return GetFileParameterExtension(input);
    case FF_GET_PARAMETER_VISIBILITY: return GetParameterVisibility(number, instanceID);
    case FF_GET_PARAMETER_EVENTS: return GetParameterEvents(input, instanceID);
    case FF_GET_NUM_ELEMENT_SEPARATORS: return GetNumElementSeparators(number);
    case FF_GET_SEPARATOR_ELEMENT_INDEX: return GetSeparatorElementIndex(input);
    case FF_ENABLE_PLUGIN_CAP: return EnablePluginCap(number, instanceID);
    case FF_GET_PARAMETER_GROUP: return GetParameterGroup(input);
    case FF_GET_PARAMETER_DISPLAY_NAME: return GetParameterDisplayName(input, instanceID);
    // Unknown codes fail without reading input or identifier.
    default: return Fail();
    }
}

// What a code answers when an exception cuts it short: its own failure answer.
FFMixed FailureAnswer(std::uint32_t code)
{
    // Each case must match the failure answer its handler gives on its own, so the host sees one
    // answer whether a handler failed or threw. Pointer codes get null and element separators get
    // 0; a new pointer-answering code belongs in the first group.
    switch (code) {
    case FF_GET_INFO:
    case FF_GET_PARAMETER_NAME:
    case FF_GET_EXTENDED_INFO:
    case FF_GET_PLUGIN_SHORT_NAME:
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_FILE_PARAMETER_EXTENSION:
        return NullPointer();
    case FF_GET_NUM_ELEMENT_SEPARATORS:
        return MixedFromUInt32(0);
    default:
        return Fail();
    }
}

}  // namespace

void ffgl_entry::CopyToHostBuffer(const std::string& text, char* buffer, std::uint32_t size)
{
    // The check keeps size - 1u from wrapping: with size 0 it would be 4294967295, and the copy
    // would be bounded only by the text.
    if (buffer == nullptr || size == 0)
        return;
    // With size 1 the count is 0 and only the zero byte is written.
    const std::size_t count = std::min<std::size_t>(text.size(), size - 1u);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

CFFGLPlugin* ffgl_entry::Prototype()
{
    // While g_Prototype stays null, every call retries InitialisePlugin; on success the answer is
    // whatever g_Prototype then holds.
    if (g_Prototype == nullptr && InitialisePlugin() == FF_FAIL)
        return nullptr;
    return g_Prototype;
}

std::uint32_t QueryParameterType(std::uint32_t parameterNumber)
{
    CFFGLPlugin* prototype = Prototype();
    // FF_FAIL stands for both "no prototype" and whatever the prototype itself answers for a
    // number it does not know.
    return prototype != nullptr ? prototype->GetParameterType(parameterNumber) : FF_FAIL;
}

std::uint32_t QueryPluginCaps(std::uint32_t capability)
{
    CFFGLPlugin* prototype = Prototype();
    if (prototype == nullptr)
        return FF_FAIL;
    // A capability not listed here answers 0, "not supported", rather than FF_FAIL.
    switch (capability) {
    case FF_CAP_SET_TIME:
        return prototype->IsTimeSupported() ? 1u : 0u;
    case FF_CAP_MINIMUM_INPUT_FRAMES:
        // Input counts are clamped at 0, so a negative count such as -1 answers 0 instead of
        // wrapping to 4294967295.
        return static_cast<std::uint32_t>(std::max(prototype->GetMinInputs(), 0));
    case FF_CAP_MAXIMUM_INPUT_FRAMES:
        return static_cast<std::uint32_t>(std::max(prototype->GetMaxInputs(), 0));
    case FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION:
        return prototype->IsTopLeftTextureOrientationSupported() ? 1u : 0u;
    default:
        return 0;
    }
}

FFGL_EXPORT FFMixed plugMain(std::uint32_t functionCode, FFMixed inputValue, FFInstanceID instanceID)
{
    // No exception may cross this C entry into the host, so catch-all turns any exception into the
    // code's own failure answer.
    try {
        return Dispatch(functionCode, inputValue, instanceID);
    } catch (...) {
        return FailureAnswer(functionCode);
    }
}
