// Pieces of plugMain shared between its two source files: the answers, the
// objects a code works on, and the handlers of the instance codes.
//
// Handlers take the host's input and identifier as they arrive and give the
// code's whole answer, failure included. None of them catches an exception;
// plugMain does.
#pragma once

#include <cstdint>
#include <string>

#include "ffgl/FFGL.h"
#include "ffgl/FFGLMixed.h"

class CFFGLPlugin;

namespace ffgl_entry {

inline FFMixed Fail()
{
    return MixedFromUInt32(FF_FAIL);
}

inline FFMixed Success()
{
    return MixedFromUInt32(FF_SUCCESS);
}

inline FFMixed NullPointer()
{
    return MixedFromPointer(nullptr);
}

// The host's record behind a pointer input; null when the host passed none.
template <typename Record>
Record* RecordIn(FFMixed input)
{
    return static_cast<Record*>(input.PointerValue);
}

// The identifier is the object's address; null names no instance.
inline CFFGLPlugin* InstanceOf(FFInstanceID instanceID)
{
    return static_cast<CFFGLPlugin*>(instanceID);
}

// The prototype, created through InitialisePlugin when missing; null when
// none can be had.
CFFGLPlugin* Prototype();

// Text into a host buffer: at most size - 1 characters, then one zero byte;
// nothing is written past size, and nothing at all for size 0 or no buffer.
void CopyToHostBuffer(const std::string& text, char* buffer, std::uint32_t size);

// Instance codes.
FFMixed GetParameterDisplay(std::uint32_t number, FFInstanceID instanceID);
FFMixed SetParameter(FFMixed input, FFInstanceID instanceID);
FFMixed GetParameter(std::uint32_t number, FFInstanceID instanceID);
FFMixed GetInputStatus(std::uint32_t inputIndex, FFInstanceID instanceID);
FFMixed ProcessOpenGL(FFMixed input, FFInstanceID instanceID);
FFMixed InstantiateGL(FFMixed input);
FFMixed DeinstantiateGL(FFInstanceID instanceID);
FFMixed SetTime(FFMixed input, FFInstanceID instanceID);
FFMixed Connect(FFInstanceID instanceID);
FFMixed Disconnect(FFInstanceID instanceID);
FFMixed Resize(FFMixed input, FFInstanceID instanceID);
FFMixed SetParameterElementValue(FFMixed input, FFInstanceID instanceID);
FFMixed SetBeatInfo(FFMixed input, FFInstanceID instanceID);
FFMixed SetHostInfo(FFMixed input, FFInstanceID instanceID);
FFMixed SetSampleRate(std::uint32_t sampleRate, FFInstanceID instanceID);
FFMixed GetParameterEvents(FFMixed input, FFInstanceID instanceID);
FFMixed EnablePluginCap(std::uint32_t capability, FFInstanceID instanceID);

}  // namespace ffgl_entry
