/*
 * Supplies the base behaviour of an effect: a feature the base lacks answers FF_FAIL or a neutral
 * value, and host state is kept in fields. GetParameterDisplay reads through valueSource, which
 * the constructor points at the object itself, so it shows whatever that source's own getters
 * report. Float values are written with "%f" into the one shared 16-byte buffer, which the next
 * call on any instance overwrites.
 */
#include "ffgl/FFGLPlugin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ffgl/FFGLMixed.h"

char g_ParameterDisplayBuffer[16] = {};

namespace {

// "%f" of the value widened to double, at whatever length that takes (a large
// float needs dozens of digits before the point).
std::string FormatFixed(float value)
{
    const double wide = value;
    // A null buffer of size zero makes snprintf only measure, so the string can be sized exactly;
    // the extra byte takes the terminator snprintf writes, and the resize then drops it.
    const int length = std::snprintf(nullptr, 0, "%f", wide);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", wide);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The buffer keeps its 16th byte zero, so the host always gets a terminated text.
const char* StoreDisplayText(const std::string& text)
{
    std::memset(g_ParameterDisplayBuffer, 0, sizeof g_ParameterDisplayBuffer);
    // At most 15 characters are kept: 0.5f gives "0.500000" whole, 12345678.0f gives
    // "12345678.000000" at exactly 15, and any larger value loses trailing digits.
    const std::size_t count = std::min(text.size(), sizeof g_ParameterDisplayBuffer - 1);
    std::memcpy(g_ParameterDisplayBuffer, text.data(), count);
    return g_ParameterDisplayBuffer;
}

std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

CFFGLPlugin::CFFGLPlugin(bool topLeftTextureOrientationSupported)
    : CFFGLPluginManager(topLeftTextureOrientationSupported), valueSource(this)
{
}

CFFGLPlugin::~CFFGLPlugin() = default;

FFResult CFFGLPlugin::InitGL(const FFGLViewportStruct* newViewport)
{
    if (newViewport == nullptr)
        return FF_FAIL;
    viewport = *newViewport;
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::DeInitGL()
{
    return FF_SUCCESS;
}

const char* CFFGLPlugin::GetParameterDisplay(std::uint32_t index)
{
    const std::uint32_t type = valueSource->GetParameterType(index);
    // An unknown index gets FF_FAIL from the type lookup, so no text is produced for it.
    if (type == FF_FAIL)
        return nullptr;
    if (IsTextParameterType(type))
        return static_cast<const char*>(valueSource->GetTextParameter(index).PointerValue);
    return StoreDisplayText(FormatFixed(valueSource->GetFloatParameter(index)));
}

// The setters refuse by default, so a derived effect that declares parameters must override them
// or instantiation fails at its first default.
FFResult CFFGLPlugin::SetFloatParameter(std::uint32_t, float)
{
    return FF_FAIL;
}

FFResult CFFGLPlugin::SetTextParameter(std::uint32_t, const char*)
{
    return FF_FAIL;
}

float CFFGLPlugin::GetFloatParameter(std::uint32_t)
{
    return 0.0f;
}

FFMixed CFFGLPlugin::GetTextParameter(std::uint32_t)
{
    return MixedFromUInt32(FF_FAIL);
}

FFResult CFFGLPlugin::ProcessOpenGL(const ProcessOpenGLStruct*)
{
    return FF_FAIL;
}

FFResult CFFGLPlugin::SetTime(double time)
{
    hostTime = time;
    return FF_SUCCESS;
}

void CFFGLPlugin::SetBeatInfo(float newBpm, float newBarPhase)
{
    bpm = newBpm;
    barPhase = newBarPhase;
}

void CFFGLPlugin::SetHostInfo(const char* name, const char* version)
{
    hostInfo.name = TextOrEmpty(name);
    hostInfo.version = TextOrEmpty(version);
}

void CFFGLPlugin::SetSampleRate(std::uint32_t newSampleRate)
{
    sampleRate = newSampleRate;
}

std::uint32_t CFFGLPlugin::GetInputStatus(std::uint32_t inputIndex)
{
    // Every input below GetMaxInputs reports 1; any other index, including one equal to the
    // maximum, gets FF_FAIL.
    return inputIndex < static_cast<std::uint32_t>(GetMaxInputs()) ? 1u : FF_FAIL;
}

const char* CFFGLPlugin::GetShortName()
{
    return nullptr;
}

FFResult CFFGLPlugin::Connect()
{
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::Disconnect()
{
    return FF_SUCCESS;
}

FFResult CFFGLPlugin::Resize(const FFGLViewportStruct* newViewport)
{
    // Qualified, so the base InitGL runs even in a derived effect: a resize only copies the new
    // viewport, or fails on null, without redoing the effect's GL set-up.
    return CFFGLPlugin::InitGL(newViewport);
}
