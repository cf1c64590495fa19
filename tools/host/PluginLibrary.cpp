/*
 * Wraps one loaded FFGL plug-in library. Load resolves plugMain and SetLogCallback through
 * DynamicLibrary, and every typed method goes through Call, which hands a function code, an
 * FFMixed input and an instance identifier to plugMain, or answers FF_FAIL when nothing is loaded.
 * Input records are built on the stack and passed by address, so they live only for that one call.
 * Small helpers move uint32, float and pointer values in and out of FFMixed by copying bits.
 * Unload sends FF_DEINITIALISE and clears the log callback before dropping the library, and
 * Instance pairs FF_INSTANTIATE_GL with FF_DEINSTANTIATE_GL over its own lifetime.
 */
#include "tools/host/PluginLibrary.h"

#include <cstring>

#include "tools/host/LogCollector.h"

namespace host {

// True only when the upper 32 bits are zero; an answer with Bits 0x100000000 gives false.
bool Is32BitAnswer(FFMixed answer)
{
    return (answer.Bits >> 32) == 0;
}

// memcpy copies the 32 bits unchanged instead of converting them, so UIntValue 0x3F800000 reads
// back as 1.0f.
float AnswerAsFloat(FFMixed answer)
{
    float value;
    std::memcpy(&value, &answer.UIntValue, sizeof value);
    return value;
}

// Writing through Bits zeroes the upper half as well; assigning UIntValue alone would leave those
// bytes unset.
FFMixed MixedFromUInt(std::uint32_t value)
{
    FFMixed mixed;
    mixed.Bits = value;
    return mixed;
}

// The float's bit pattern becomes the low word, so 1.0f becomes Bits 0x3F800000.
FFMixed MixedFromFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return MixedFromUInt(bits);
}

FFMixed MixedFromPointer(const void* pointer)
{
    FFMixed mixed;
    // The union field is not const, so the const is cast away to store the pointer.
    mixed.PointerValue = const_cast<void*>(pointer);
    return mixed;
}

namespace {

FFResult ResultOf(FFMixed answer)
{
    // Only the low 32 bits count, so an answer with a nonzero upper half still compares equal to
    // FF_SUCCESS or FF_FAIL.
    return answer.UIntValue;
}

// The plug-in's pointer answers are all or nothing: FF_FAIL in the low half
// is not a pointer.
template <typename T>
T* PointerOf(FFMixed answer)
{
    // Only exactly 0x00000000FFFFFFFF is treated as failure; any other value, including zero,
    // passes through as a pointer.
    if (answer.Bits == FF_FAIL)
        return nullptr;
    return static_cast<T*>(answer.PointerValue);
}

}  // namespace

PluginLibrary::~PluginLibrary()
{
    Unload();
}

bool PluginLibrary::Load(const std::string& path)
{
    // Unloading first means loading again onto the same object deinitialises and closes the
    // previous plug-in.
    Unload();
    library = OpenDynamicLibrary(path, error);
    if (!library)
        return false;
    plugMain = reinterpret_cast<PlugMainFunc>(library->Symbol("plugMain"));
    // SetLogCallback may be absent, in which case this stays null and Load still succeeds.
    setLogCallback = reinterpret_cast<SetLogCallbackFunc>(library->Symbol("SetLogCallback"));
    // Without plugMain nothing can be deinitialised, so the library is dropped directly, and
    // setLogCallback is cleared so the object is left fully empty.
    if (plugMain == nullptr) {
        error = path + " exports no plugMain";
        library.reset();
        setLogCallback = nullptr;
        return false;
    }
    return true;
}

void PluginLibrary::Unload()
{
    // A host lets the plug-in free its prototype before the library goes.
    if (plugMain != nullptr)
        plugMain(FF_DEINITIALISE, MixedFromUInt(0), nullptr);
    // FF_DEINITIALISE comes first, so anything the plug-in logs while tearing down still reaches
    // the callback; the callback is switched off only after that.
    if (setLogCallback != nullptr)
        setLogCallback(nullptr);
    plugMain = nullptr;
    setLogCallback = nullptr;
    // The library closes last, once both function pointers are cleared; every string or instance
    // pointer taken from it is dead after this.
    library.reset();
}

FFMixed PluginLibrary::Call(std::uint32_t code, FFMixed input, FFInstanceID instance) const
{
    // With nothing loaded, every wrapper sees FF_FAIL with a zero upper half.
    if (plugMain == nullptr)
        return MixedFromUInt(FF_FAIL);
    return plugMain(code, input, instance);
}

void PluginLibrary::SetLogCallback(HostLogCallback callback) const
{
    if (setLogCallback != nullptr)
        setLogCallback(callback);
}

void PluginLibrary::InstallLogCollector() const
{
    SetLogCallback(&LogCollector::Callback);
}

// --- plug-in information ---------------------------------------------------

const PluginInfoStruct* PluginLibrary::GetInfo() const
{
    // The answer is cast to a pointer as it is, without the FF_FAIL check PointerOf makes; the
    // caller sees exactly what the plug-in returned.
    return static_cast<const PluginInfoStruct*>(Call(FF_GET_INFO, MixedFromUInt(0)).PointerValue);
}

const PluginExtendedInfoStruct* PluginLibrary::GetExtendedInfo() const
{
    // Same as GetInfo: a raw cast with no FF_FAIL check.
    return static_cast<const PluginExtendedInfoStruct*>(Call(FF_GET_EXTENDED_INFO, MixedFromUInt(0)).PointerValue);
}

FFResult PluginLibrary::Initialise() const
{
    return ResultOf(Call(FF_INITIALISE_V2, MixedFromUInt(0)));
}

FFResult PluginLibrary::Deinitialise() const
{
    return ResultOf(Call(FF_DEINITIALISE, MixedFromUInt(0)));
}

std::uint32_t PluginLibrary::PluginCaps(std::uint32_t capability) const
{
    // The raw low word, so the caller decides how to read it for the capability asked.
    return Call(FF_GET_PLUGIN_CAPS, MixedFromUInt(capability)).UIntValue;
}

const char* PluginLibrary::ShortName() const
{
    return PointerOf<const char>(Call(FF_GET_PLUGIN_SHORT_NAME, MixedFromUInt(0)));
}

Thumbnail PluginLibrary::GetThumbnail() const
{
    Thumbnail thumbnail;
    GetThumbnailStruct query{};
    // The first call sends a zeroed record with a null buffer, and the plug-in reports the size in
    // width and height.
    thumbnail.sizeResult = ResultOf(Call(FF_GET_THUMBNAIL, MixedFromPointer(&query)));
    thumbnail.width = query.width;
    thumbnail.height = query.height;
    if (thumbnail.sizeResult != FF_SUCCESS)
        return thumbnail;
    // The width is widened to size_t before multiplying, so a large size does not wrap in 32 bits;
    // 64 by 32 allocates 8192 zeroed bytes.
    thumbnail.bytes.assign(std::size_t{query.width} * query.height * 4, 0);
    query.rgbaPixelBuffer = thumbnail.bytes.data();
    // Kept apart from sizeResult so a test can tell which of the two calls failed; bytes the
    // plug-in does not write stay zero.
    thumbnail.copyResult = ResultOf(Call(FF_GET_THUMBNAIL, MixedFromPointer(&query)));
    return thumbnail;
}

// --- parameter table ---------------------------------------------------------

std::uint32_t PluginLibrary::NumParameters() const
{
    return Call(FF_GET_NUM_PARAMETERS, MixedFromUInt(0)).UIntValue;
}

const char* PluginLibrary::ParameterName(std::uint32_t index) const
{
    return PointerOf<const char>(Call(FF_GET_PARAMETER_NAME, MixedFromUInt(index)));
}

std::uint32_t PluginLibrary::ParameterType(std::uint32_t index) const
{
    return Call(FF_GET_PARAMETER_TYPE, MixedFromUInt(index)).UIntValue;
}

FFMixed PluginLibrary::ParameterDefault(std::uint32_t index) const
{
    return Call(FF_GET_PARAMETER_DEFAULT, MixedFromUInt(index));
}

std::uint32_t PluginLibrary::ParameterUsage(std::uint32_t index) const
{
    return Call(FF_GET_PARAMETER_USAGE, MixedFromUInt(index)).UIntValue;
}

FFResult PluginLibrary::ParameterRange(std::uint32_t index, float& min, float& max) const
{
    GetRangeStruct range{index, min, max};
    // min and max are copied back whatever the result, so on failure they hold whatever the record
    // ended up with.
    const FFResult result = ResultOf(Call(FF_GET_RANGE, MixedFromPointer(&range)));
    min = range.min;
    max = range.max;
    return result;
}

std::uint32_t PluginLibrary::NumParameterElements(std::uint32_t index, FFInstanceID instance) const
{
    return Call(FF_GET_NUM_PARAMETER_ELEMENTS, MixedFromUInt(index), instance).UIntValue;
}

const char* PluginLibrary::ParameterElementName(std::uint32_t index, std::uint32_t element,
                                                FFInstanceID instance) const
{
    GetParameterElementStruct query{index, element};
    // The query lives on the stack for this call only; the returned name belongs to the plug-in.
    return PointerOf<const char>(Call(FF_GET_PARAMETER_ELEMENT_NAME, MixedFromPointer(&query), instance));
}

FFMixed PluginLibrary::ParameterElementDefault(std::uint32_t index, std::uint32_t element,
                                               FFInstanceID instance) const
{
    GetParameterElementStruct query{index, element};
    return Call(FF_GET_PARAMETER_ELEMENT_DEFAULT, MixedFromPointer(&query), instance);
}

std::uint32_t PluginLibrary::ParameterVisibility(std::uint32_t index, FFInstanceID instance) const
{
    return Call(FF_GET_PARAMETER_VISIBILITY, MixedFromUInt(index), instance).UIntValue;
}

std::uint32_t PluginLibrary::NumFileParameterExtensions(std::uint32_t index) const
{
    return Call(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, MixedFromUInt(index)).UIntValue;
}

const char* PluginLibrary::FileParameterExtension(std::uint32_t index, std::uint32_t extension) const
{
    GetFileParameterExtensionStruct query{index, extension};
    return PointerOf<const char>(Call(FF_GET_FILE_PARAMETER_EXTENSION, MixedFromPointer(&query)));
}

std::vector<std::string> PluginLibrary::FileExtensions(std::uint32_t index) const
{
    std::vector<std::string> extensions;
    const std::uint32_t count = NumFileParameterExtensions(index);
    // A failed count gives an empty list. Otherwise the loop makes one call per extension, and a
    // null answer becomes an empty string, so the list always has count entries; count 3 with the
    // second one null gives {"a", "", "c"}.
    if (count == FF_FAIL)
        return extensions;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* extension = FileParameterExtension(index, i);
        extensions.emplace_back(extension != nullptr ? extension : "");
    }
    return extensions;
}

std::uint32_t PluginLibrary::NumElementSeparators(std::uint32_t index) const
{
    return Call(FF_GET_NUM_ELEMENT_SEPARATORS, MixedFromUInt(index)).UIntValue;
}

namespace {

// One string query through a host buffer, as codes 50 and 51 want it.
FFResult QueryString(const PluginLibrary& plugin, std::uint32_t code, FFInstanceID instance,
                     std::uint32_t index, std::string& text, std::uint32_t bufferSize)
{
    // One byte beyond bufferSize stays zero, so even if the plug-in fills all bufferSize bytes
    // with no terminator, assign stops there; 256 allocates 257 bytes.
    std::vector<char> buffer(bufferSize + 1, '\0');
    GetParameterStringStruct query{index, buffer.data(), bufferSize};
    const FFResult result = ResultOf(plugin.Call(code, MixedFromPointer(&query), instance));
    // The text is read up to the first zero whatever the result.
    text.assign(buffer.data());
    return result;
}

}  // namespace

FFResult PluginLibrary::ParameterGroup(std::uint32_t index, std::string& group, std::uint32_t bufferSize) const
{
    // The group is asked of the prototype, so no instance is passed.
    return QueryString(*this, FF_GET_PARAMETER_GROUP, nullptr, index, group, bufferSize);
}

// --- instances ---------------------------------------------------------------

FFInstanceID PluginLibrary::Instantiate(const FFGLViewportStruct& viewport) const
{
    // FF_FAIL becomes null through PointerOf, which is what Instance::Valid tests.
    return PointerOf<void>(Call(FF_INSTANTIATE_GL, MixedFromPointer(&viewport)));
}

FFResult PluginLibrary::Deinstantiate(FFInstanceID instance) const
{
    return ResultOf(Call(FF_DEINSTANTIATE_GL, MixedFromUInt(0), instance));
}

FFResult PluginLibrary::Connect(FFInstanceID instance) const
{
    return ResultOf(Call(FF_CONNECT, MixedFromUInt(0), instance));
}

FFResult PluginLibrary::Disconnect(FFInstanceID instance) const
{
    return ResultOf(Call(FF_DISCONNECT, MixedFromUInt(0), instance));
}

FFResult PluginLibrary::Resize(FFInstanceID instance, const FFGLViewportStruct& viewport) const
{
    return ResultOf(Call(FF_RESIZE, MixedFromPointer(&viewport), instance));
}

FFResult PluginLibrary::SetTime(FFInstanceID instance, double time) const
{
    // The plug-in receives the address of a stack double, not the time packed into the word.
    return ResultOf(Call(FF_SET_TIME, MixedFromPointer(&time), instance));
}

FFResult PluginLibrary::SetBeatInfo(FFInstanceID instance, float bpm, float barPhase) const
{
    SetBeatInfoStruct beat{bpm, barPhase};
    return ResultOf(Call(FF_SET_BEATINFO, MixedFromPointer(&beat), instance));
}

FFResult PluginLibrary::SetHostInfo(FFInstanceID instance, const char* name, const char* version) const
{
    // The name and version pointers are passed through, so the caller's strings must outlive the
    // call.
    SetHostInfoStruct info{name, version};
    return ResultOf(Call(FF_SET_HOSTINFO, MixedFromPointer(&info), instance));
}

FFResult PluginLibrary::SetSampleRate(FFInstanceID instance, std::uint32_t rate) const
{
    return ResultOf(Call(FF_SET_SAMPLERATE, MixedFromUInt(rate), instance));
}

std::uint32_t PluginLibrary::InputStatus(FFInstanceID instance, std::uint32_t input) const
{
    return Call(FF_GET_INPUT_STATUS, MixedFromUInt(input), instance).UIntValue;
}

FFResult PluginLibrary::EnablePluginCap(FFInstanceID instance, std::uint32_t capability) const
{
    return ResultOf(Call(FF_ENABLE_PLUGIN_CAP, MixedFromUInt(capability), instance));
}

FFResult PluginLibrary::SetFloat(FFInstanceID instance, std::uint32_t index, float value) const
{
    // The float's bits travel in the FFMixed inside the record.
    SetParameterStruct parameter{index, MixedFromFloat(value)};
    return ResultOf(Call(FF_SET_PARAMETER, MixedFromPointer(&parameter), instance));
}

FFResult PluginLibrary::SetText(FFInstanceID instance, std::uint32_t index, const char* text) const
{
    // The text pointer travels in the same FFMixed slot that SetFloat uses for float bits.
    SetParameterStruct parameter{index, MixedFromPointer(text)};
    return ResultOf(Call(FF_SET_PARAMETER, MixedFromPointer(&parameter), instance));
}

FFResult PluginLibrary::SetElementValue(FFInstanceID instance, std::uint32_t index, std::uint32_t element,
                                        float value) const
{
    SetParameterElementValueStruct parameter{index, element, value};
    return ResultOf(Call(FF_SET_PARAMETER_ELEMENT_VALUE, MixedFromPointer(&parameter), instance));
}

FFMixed PluginLibrary::GetParameter(FFInstanceID instance, std::uint32_t index) const
{
    return Call(FF_GET_PARAMETER, MixedFromUInt(index), instance);
}

float PluginLibrary::GetFloat(FFInstanceID instance, std::uint32_t index) const
{
    // Reads the low 32 bits as a float without checking Is32BitAnswer or FF_FAIL.
    return AnswerAsFloat(GetParameter(instance, index));
}

const char* PluginLibrary::GetText(FFInstanceID instance, std::uint32_t index) const
{
    return PointerOf<const char>(GetParameter(instance, index));
}

const char* PluginLibrary::ParameterDisplay(FFInstanceID instance, std::uint32_t index) const
{
    return PointerOf<const char>(Call(FF_GET_PARAMETER_DISPLAY, MixedFromUInt(index), instance));
}

FFResult PluginLibrary::ParameterDisplayName(FFInstanceID instance, std::uint32_t index, std::string& name,
                                             std::uint32_t bufferSize) const
{
    return QueryString(*this, FF_GET_PARAMETER_DISPLAY_NAME, instance, index, name, bufferSize);
}

std::vector<ParameterEventStruct> PluginLibrary::TakeParameterEvents(FFInstanceID instance) const
{
    GetParameterEventsStruct query{0, nullptr};
    // The first call has events null and asks only for the count.
    if (ResultOf(Call(FF_GET_PARAMETER_EVENTS, MixedFromPointer(&query), instance)) != FF_SUCCESS)
        return {};
    std::vector<ParameterEventStruct> events(query.numEvents);
    query.events = events.data();
    if (ResultOf(Call(FF_GET_PARAMETER_EVENTS, MixedFromPointer(&query), instance)) != FF_SUCCESS)
        return {};
    // Keeps at most what was allocated: if the first call reports 3 and the second 2, two events
    // remain.
    events.resize(query.numEvents < events.size() ? query.numEvents : events.size());
    return events;
}

FFResult PluginLibrary::ProcessFrame(FFInstanceID instance, const FFGLTextureStruct* input,
                                     std::uint32_t hostFbo) const
{
    // A one-element pointer array on the stack; the record's field is not const, so the const is
    // cast away.
    FFGLTextureStruct* inputs[1] = {const_cast<FFGLTextureStruct*>(input)};
    // A null input sends a count of 0 and a null array instead of an array holding a null pointer.
    ProcessOpenGLStruct frame{input != nullptr ? 1u : 0u, input != nullptr ? inputs : nullptr, hostFbo};
    return ProcessOpenGL(instance, frame);
}

FFResult PluginLibrary::ProcessOpenGL(FFInstanceID instance, ProcessOpenGLStruct& frame) const
{
    // The record is taken by reference, so a caller can build frames with several inputs.
    return ResultOf(Call(FF_PROCESS_OPENGL, MixedFromPointer(&frame), instance));
}

// --- Instance ------------------------------------------------------------------

Instance::Instance(const PluginLibrary& plugin, const FFGLViewportStruct& viewport)
    : plugin(plugin), id(plugin.Instantiate(viewport))
{
}

Instance::~Instance()
{
    Release();
}

FFResult Instance::Release()
{
    // An instance the plug-in refused, or one already released, answers FF_FAIL without calling
    // the plug-in.
    if (id == nullptr)
        return FF_FAIL;
    const FFResult result = plugin.Deinstantiate(id);
    // Cleared after de-instantiating, so a later Release or the destructor does not de-instantiate
    // the same identifier twice.
    id = nullptr;
    return result;
}

}  // namespace host
