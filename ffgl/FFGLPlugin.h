// The base class of effects: the object that a host's instance handle names.
//
// Its 18 virtual operations are the calls through which the entry point drives
// an effect; the base bodies answer as a plug-in without that feature would.
// Fields are the derived effect's to read; only these operations and the
// entry point write them.
#pragma once

#include <cstdint>
#include <string>

#include "ffgl/FFGL.h"
#include "ffgl/FFGLPluginManager.h"

struct HostInfo {
    std::string name;
    std::string version;
};

class CFFGLPlugin : public CFFGLPluginManager {
public:
    explicit CFFGLPlugin(bool topLeftTextureOrientationSupported);
    ~CFFGLPlugin() override;

    virtual FFResult InitGL(const FFGLViewportStruct* viewport);
    virtual FFResult DeInitGL();
    virtual const char* GetParameterDisplay(std::uint32_t index);
    virtual FFResult SetFloatParameter(std::uint32_t index, float value);
    virtual FFResult SetTextParameter(std::uint32_t index, const char* text);
    virtual float GetFloatParameter(std::uint32_t index);
    virtual FFMixed GetTextParameter(std::uint32_t index);
    virtual FFResult ProcessOpenGL(const ProcessOpenGLStruct* frame);
    virtual FFResult SetTime(double time);
    virtual void SetBeatInfo(float bpm, float barPhase);
    virtual void SetHostInfo(const char* name, const char* version);
    virtual void SetSampleRate(std::uint32_t sampleRate);
    virtual std::uint32_t GetInputStatus(std::uint32_t inputIndex);
    virtual const char* GetShortName();
    virtual FFResult Connect();
    virtual FFResult Disconnect();
    virtual FFResult Resize(const FFGLViewportStruct* viewport);

    bool connected = false;
    CFFGLPlugin* valueSource;
    FFGLViewportStruct viewport{0, 0, 0, 0};
    float bpm = 120.0f;
    float barPhase = 0.0f;
    HostInfo hostInfo;
    double hostTime = 0.0;
    std::uint32_t sampleRate = 0;
};

// Last display text of GetParameterDisplay, shared by every instance.
extern char g_ParameterDisplayBuffer[16];
