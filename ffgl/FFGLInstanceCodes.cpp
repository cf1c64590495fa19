// The function codes that create, drive and end a working instance.
//
// Each one takes the identifier as the address of a live instance (null names
// none and fails) and a null record pointer as a failure. Instantiation owns
// the new object until it succeeds: every failure after the factory deletes it.
#include <memory>

#include "ffgl/FFGLEntry.h"
#include "ffgl/FFGLEntryCodes.h"
#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPluginInfo.h"
#include "platform/Platform.h"

namespace ffgl_entry {

namespace {

FFMixed Answer(FFResult result)
{
    return MixedFromUInt32(result);
}

// ---- instantiation steps ----------------------------------------------------

// Every parameter the prototype declares gets its default through the new
// object's own setter; only an FF_FAIL answer counts as refusal.
bool SetDefaults(const CFFGLPlugin& prototype, CFFGLPlugin& instance)
{
    for (std::uint32_t number = 0; number < prototype.GetNumParameters(); ++number) {
        const std::uint32_t type = prototype.GetParameterType(number);
        const FFMixed defaultValue = prototype.GetParameterDefault(number);
        const FFResult answer =
            IsTextParameterType(type)
                ? instance.SetTextParameter(number, static_cast<const char*>(defaultValue.PointerValue))
                : instance.SetFloatParameter(number, LowFloat(defaultValue));
        if (answer == FF_FAIL)
            return false;
    }
    return true;
}

// The loader runs at most once per process; once it has failed, every later
// instantiation fails here without trying again.
bool GLLoaderReady()
{
    if (!g_GlewInitTried) {
        g_GlewInitTried = true;
        if (platform::InitGLLoader())
            g_GlewInitSucceeded = true;
    }
    return g_GlewInitSucceeded;
}

// A GL initialisation that fails, or throws, may have made some of its
// objects: DeInitGL releases them before the instance is deleted.
bool InitialiseGL(CFFGLPlugin& instance, const FFGLViewportStruct* viewport)
{
    FFResult answer = FF_FAIL;
    try {
        answer = instance.InitGL(viewport);
    } catch (...) {
        answer = FF_FAIL;
    }
    if (answer == FF_SUCCESS)
        return true;
    instance.DeInitGL();
    return false;
}

}  // namespace

FFMixed InstantiateGL(FFMixed input)
{
    const auto* viewport = RecordIn<const FFGLViewportStruct>(input);
    if (g_CurrentPluginInfo == nullptr || viewport == nullptr)
        return Fail();
    CFFGLPlugin* prototype = Prototype();
    if (prototype == nullptr)
        return Fail();
    std::unique_ptr<CFFGLPlugin> instance = CreateThroughFactory();
    if (!instance)
        return Fail();
    instance->valueSource = instance.get();
    if (!SetDefaults(*prototype, *instance) || !GLLoaderReady() || !InitialiseGL(*instance, viewport))
        return Fail();
    return MixedFromPointer(instance.release());
}

FFMixed DeinstantiateGL(FFInstanceID instanceID)
{
    // The host gives the instance up with this call, so it is deleted even
    // when Disconnect or DeInitGL throws.
    std::unique_ptr<CFFGLPlugin> instance(InstanceOf(instanceID));
    if (!instance)
        return Fail();
    if (instance->connected) {
        instance->Disconnect();
        instance->connected = false;
    }
    instance->DeInitGL();
    return Success();
}

// ---- connection and frames ----------------------------------------------------

FFMixed Connect(FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    if (instance == nullptr)
        return Fail();
    const FFResult answer = instance->Connect();
    if (answer == FF_SUCCESS)
        instance->connected = true;
    return Answer(answer);
}

FFMixed Disconnect(FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    if (instance == nullptr)
        return Fail();
    const FFResult answer = instance->Disconnect();
    if (answer == FF_SUCCESS)
        instance->connected = false;
    return Answer(answer);
}

FFMixed ProcessOpenGL(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    const auto* frame = RecordIn<const ProcessOpenGLStruct>(input);
    if (instance == nullptr || frame == nullptr)
        return Fail();
    // Connected on the first frame (and the first after a disconnect),
    // whatever Connect answers.
    if (!instance->connected) {
        instance->Connect();
        instance->connected = true;
    }
    return Answer(instance->ProcessOpenGL(frame));
}

FFMixed Resize(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    const auto* viewport = RecordIn<const FFGLViewportStruct>(input);
    if (instance == nullptr || viewport == nullptr)
        return Fail();
    return Answer(instance->Resize(viewport));
}

// ---- parameter values ----------------------------------------------------------

// The type comes from the prototype even though the instance is the one set.
FFMixed SetParameter(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    const auto* record = RecordIn<const SetParameterStruct>(input);
    if (instance == nullptr || record == nullptr)
        return Fail();
    const std::uint32_t number = record->ParameterNumber;
    if (IsTextParameterType(QueryParameterType(number))) {
        const auto* text = static_cast<const char*>(record->NewParameterValue.PointerValue);
        return Answer(instance->SetTextParameter(number, text));
    }
    return Answer(instance->SetFloatParameter(number, LowFloat(record->NewParameterValue)));
}

FFMixed GetParameter(std::uint32_t number, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    if (instance == nullptr)
        return Fail();
    if (IsTextParameterType(QueryParameterType(number)))
        return instance->GetTextParameter(number);
    return MixedFromFloat(instance->GetFloatParameter(number));
}

FFMixed GetParameterDisplay(std::uint32_t number, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    if (instance == nullptr)
        return Fail();
    return MixedFromPointer(instance->GetParameterDisplay(number));
}

FFMixed SetParameterElementValue(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    const auto* record = RecordIn<const SetParameterElementValueStruct>(input);
    if (instance == nullptr || record == nullptr)
        return Fail();
    return Answer(instance->SetParameterElementValue(record->ParameterNumber, record->ElementNumber,
                                                     record->NewParameterValue));
}

FFMixed GetParameterEvents(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    auto* record = RecordIn<GetParameterEventsStruct>(input);
    if (instance == nullptr || record == nullptr)
        return Fail();
    if (record->events == nullptr)
        record->numEvents = instance->GetNumPendingParameterEvents();  // a count query
    else
        record->numEvents = instance->TakeParameterEvents(record->events, record->numEvents);
    return Success();
}

// ---- host state ------------------------------------------------------------------

FFMixed GetInputStatus(std::uint32_t inputIndex, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    if (instance == nullptr)
        return Fail();
    return MixedFromUInt32(instance->GetInputStatus(inputIndex));
}

FFMixed SetTime(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    const auto* time = RecordIn<const double>(input);
    if (instance == nullptr || time == nullptr)
        return Fail();
    return Answer(instance->SetTime(*time));
}

FFMixed SetBeatInfo(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    const auto* record = RecordIn<const SetBeatInfoStruct>(input);
    if (instance == nullptr || record == nullptr)
        return Fail();
    instance->SetBeatInfo(record->bpm, record->barPhase);
    return Success();
}

FFMixed SetHostInfo(FFMixed input, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    const auto* record = RecordIn<const SetHostInfoStruct>(input);
    if (instance == nullptr || record == nullptr)
        return Fail();
    instance->SetHostInfo(record->name, record->version);
    return Success();
}

FFMixed SetSampleRate(std::uint32_t sampleRate, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    if (instance == nullptr)
        return Fail();
    instance->SetSampleRate(sampleRate);
    return Success();
}

// Reads the capability from the prototype, changes only the instance.
FFMixed EnablePluginCap(std::uint32_t capability, FFInstanceID instanceID)
{
    CFFGLPlugin* instance = InstanceOf(instanceID);
    if (instance == nullptr || capability != FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION)
        return Fail();
    CFFGLPlugin* prototype = Prototype();
    if (prototype == nullptr || !prototype->IsTopLeftTextureOrientationSupported())
        return Fail();
    instance->EnableTopLeftTextureOrientation();
    return Success();
}

}  // namespace ffgl_entry
