// A loaded FFGL 2 plug-in library, called the way a host calls it.
//
// Load opens the library and finds its two exports; the object unloads the
// library when it is destroyed, so every pointer the plug-in answered (names,
// texts, instance identifiers) dies with it. Call passes a function code, an
// input and an instance identifier straight to plugMain; the typed wrappers
// build the host records for one call each and read the answer as a host
// would. GL codes (instantiate, process, de-instantiate) need the caller's
// OpenGL context current. Nothing here checks the plug-in's answers: tests do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/host/DynamicLibrary.h"
#include "tools/host/HostRecords.h"

namespace host {

// An answer's 32-bit value and whether its high half was zero, as it must be.
bool Is32BitAnswer(FFMixed answer);
float AnswerAsFloat(FFMixed answer);
FFMixed MixedFromUInt(std::uint32_t value);
FFMixed MixedFromFloat(float value);
FFMixed MixedFromPointer(const void* pointer);

// The thumbnail as the host received it: the bytes exactly as copied.
struct Thumbnail {
    FFResult sizeResult = FF_FAIL;
    FFResult copyResult = FF_FAIL;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // False, with the reason in Error(), when the library can't be opened or
    // lacks plugMain. A missing SetLogCallback is not an error.
    bool Load(const std::string& path);
    // Clears the log callback, then unloads.
    void Unload();
    bool IsLoaded() const { return plugMain != nullptr; }
    const std::string& Error() const { return error; }
    bool HasSetLogCallback() const { return setLogCallback != nullptr; }

    FFMixed Call(std::uint32_t code, FFMixed input, FFInstanceID instance = nullptr) const;
    // Hands callback to SetLogCallback (null switches logging off). No-op when
    // the export is missing.
    void SetLogCallback(HostLogCallback callback) const;
    // SetLogCallback with the process-wide LogCollector.
    void InstallLogCollector() const;

    // Plug-in information.
    const PluginInfoStruct* GetInfo() const;
    const PluginExtendedInfoStruct* GetExtendedInfo() const;
    FFResult Initialise() const;    // FF_INITIALISE_V2
    FFResult Deinitialise() const;  // FF_DEINITIALISE
    std::uint32_t PluginCaps(std::uint32_t capability) const;
    const char* ShortName() const;
    Thumbnail GetThumbnail() const;

    // Parameter table (prototype; element queries take an optional instance).
    std::uint32_t NumParameters() const;
    const char* ParameterName(std::uint32_t index) const;
    std::uint32_t ParameterType(std::uint32_t index) const;
    FFMixed ParameterDefault(std::uint32_t index) const;
    std::uint32_t ParameterUsage(std::uint32_t index) const;
    // min and max go into the record as they are, so a record the plug-in
    // leaves untouched reads back unchanged.
    FFResult ParameterRange(std::uint32_t index, float& min, float& max) const;
    std::uint32_t NumParameterElements(std::uint32_t index, FFInstanceID instance = nullptr) const;
    const char* ParameterElementName(std::uint32_t index, std::uint32_t element,
                                     FFInstanceID instance = nullptr) const;
    FFMixed ParameterElementDefault(std::uint32_t index, std::uint32_t element,
                                    FFInstanceID instance = nullptr) const;
    std::uint32_t ParameterVisibility(std::uint32_t index, FFInstanceID instance = nullptr) const;
    std::uint32_t NumFileParameterExtensions(std::uint32_t index) const;
    const char* FileParameterExtension(std::uint32_t index, std::uint32_t extension) const;
    // All extensions of a file parameter (empty when it has none).
    std::vector<std::string> FileExtensions(std::uint32_t index) const;
    std::uint32_t NumElementSeparators(std::uint32_t index) const;
    // The group text through a host buffer of bufferSize bytes.
    FFResult ParameterGroup(std::uint32_t index, std::string& group, std::uint32_t bufferSize = 256) const;

    // Instances. Instantiate answers null when the plug-in answers FF_FAIL.
    FFInstanceID Instantiate(const FFGLViewportStruct& viewport) const;
    FFResult Deinstantiate(FFInstanceID instance) const;
    FFResult Connect(FFInstanceID instance) const;
    FFResult Disconnect(FFInstanceID instance) const;
    FFResult Resize(FFInstanceID instance, const FFGLViewportStruct& viewport) const;
    FFResult SetTime(FFInstanceID instance, double time) const;
    FFResult SetBeatInfo(FFInstanceID instance, float bpm, float barPhase) const;
    FFResult SetHostInfo(FFInstanceID instance, const char* name, const char* version) const;
    FFResult SetSampleRate(FFInstanceID instance, std::uint32_t rate) const;
    std::uint32_t InputStatus(FFInstanceID instance, std::uint32_t input) const;
    FFResult EnablePluginCap(FFInstanceID instance, std::uint32_t capability) const;

    FFResult SetFloat(FFInstanceID instance, std::uint32_t index, float value) const;
    FFResult SetText(FFInstanceID instance, std::uint32_t index, const char* text) const;
    FFResult SetElementValue(FFInstanceID instance, std::uint32_t index, std::uint32_t element,
                             float value) const;
    FFMixed GetParameter(FFInstanceID instance, std::uint32_t index) const;
    float GetFloat(FFInstanceID instance, std::uint32_t index) const;
    const char* GetText(FFInstanceID instance, std::uint32_t index) const;
    const char* ParameterDisplay(FFInstanceID instance, std::uint32_t index) const;
    FFResult ParameterDisplayName(FFInstanceID instance, std::uint32_t index, std::string& name,
                                  std::uint32_t bufferSize = 256) const;
    // Events pending on an instance: the count query, then the take.
    std::vector<ParameterEventStruct> TakeParameterEvents(FFInstanceID instance) const;

    // One frame: the input texture (null for none) drawn into hostFbo.
    FFResult ProcessFrame(FFInstanceID instance, const FFGLTextureStruct* input, std::uint32_t hostFbo) const;
    FFResult ProcessOpenGL(FFInstanceID instance, ProcessOpenGLStruct& frame) const;

private:
    std::unique_ptr<DynamicLibrary> library;
    PlugMainFunc plugMain = nullptr;
    SetLogCallbackFunc setLogCallback = nullptr;
    std::string error;
};

// An instance created on construction and de-instantiated on destruction
// (with the GL context still current). Valid() is false when the plug-in
// refused to instantiate.
class Instance {
public:
    Instance(const PluginLibrary& plugin, const FFGLViewportStruct& viewport);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool Valid() const { return id != nullptr; }
    FFInstanceID Id() const { return id; }
    // De-instantiates now; answers the plug-in's result (FF_FAIL when invalid).
    FFResult Release();

    FFResult SetFloat(std::uint32_t index, float value) const { return plugin.SetFloat(id, index, value); }
    FFResult SetText(std::uint32_t index, const char* text) const { return plugin.SetText(id, index, text); }
    float GetFloat(std::uint32_t index) const { return plugin.GetFloat(id, index); }
    const char* GetText(std::uint32_t index) const { return plugin.GetText(id, index); }
    FFResult ProcessFrame(const FFGLTextureStruct* input, std::uint32_t hostFbo) const
    {
        return plugin.ProcessFrame(id, input, hostFbo);
    }

private:
    const PluginLibrary& plugin;
    FFInstanceID id;
};

}  // namespace host
