// A small scriptable effect for driving the framework through plugMain
// in-process, and a fixture that registers it and restores the framework's
// process-wide state afterwards.
//
// Every effect object gets a serial number (1 for the first one constructed in
// a test, usually the prototype) and logs the operations called on it as
// "Operation#serial" lines, so tests can check which object got which call
// and in what order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/FFGL.h"
#include "ffgl/FFGLMixed.h"
#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPluginInfo.h"

namespace fwtest {

// What the next effect objects, the factory and the hooks do. Reset before
// every test.
struct EffectScript {
    FFResult factoryAnswer = FF_SUCCESS;
    bool factoryStoresNull = false;
    bool factoryFailsWithAnObject = false;  // FF_FAIL, and an object all the same
    FFResult initHookAnswer = FF_SUCCESS;
    FFResult deinitHookAnswer = FF_SUCCESS;
    std::uint32_t refusedParameter = 0xFFFFFFFFu;  // its setter answers FF_FAIL
    FFResult undeclaredSetAnswer = 0x1234;          // setter answer for undeclared numbers
    FFResult initGLAnswer = FF_SUCCESS;
    FFResult deInitGLAnswer = FF_SUCCESS;
    FFResult connectAnswer = FF_SUCCESS;
    FFResult disconnectAnswer = FF_SUCCESS;
    FFResult processAnswer = FF_SUCCESS;
    std::string throwIn;  // "Factory", or an operation name such as "InitGL"
    bool topLeftSupported = false;
    std::int32_t minInputs = 1;
    std::int32_t maxInputs = 1;
    std::uint32_t modeElements = 3;
    const char* shortName = nullptr;
};

extern EffectScript g_Script;
extern std::vector<std::string> g_Calls;

// The parameter table every test effect declares.
enum TestParameter : std::uint32_t {
    kAmount = 0,   // standard, default 0.25
    kMode = 1,     // option, g_Script.modeElements elements "A", "B", ...; default 2.0
    kImage = 2,    // file, extensions "png" and "gif", default "default.png"
    kCaption = 3,  // text, empty default
    kEnabled = 4,  // boolean, default 1.0
    kParameterCount = 5,
};

class TestEffect : public CFFGLPlugin {
public:
    TestEffect();
    ~TestEffect() override;

    FFResult InitGL(const FFGLViewportStruct* viewport) override;
    FFResult DeInitGL() override;
    FFResult SetFloatParameter(std::uint32_t index, float value) override;
    FFResult SetTextParameter(std::uint32_t index, const char* text) override;
    float GetFloatParameter(std::uint32_t index) override;
    FFMixed GetTextParameter(std::uint32_t index) override;
    FFResult ProcessOpenGL(const ProcessOpenGLStruct* frame) override;
    const char* GetShortName() override;
    FFResult Connect() override;
    FFResult Disconnect() override;

    using CFFGLPluginManager::RaiseParameterEvent;

    const int serial;
    std::map<std::uint32_t, float> floats;
    std::map<std::uint32_t, std::string> texts;
    const char* lastTextPointer = nullptr;  // exactly what SetTextParameter received

private:
    void Log(const char* operation);
};

FFResult TestFactory(CFFGLPlugin** instance);
// The next effect object constructed gets serial 1 again.
void RestartSerials();
TestEffect* AsEffect(FFInstanceID instanceID);

// Building and reading the 64-bit values of plugMain.
FFMixed Number(std::uint64_t bits);
FFMixed Pointer(const void* pointer);
FFMixed Call(std::uint32_t code, FFMixed input = Number(0), FFInstanceID instanceID = nullptr);
std::uint64_t CallBits(std::uint32_t code, FFMixed input = Number(0), FFInstanceID instanceID = nullptr);

constexpr std::uint64_t kFailBits = FF_FAIL;  // FF_FAIL with a zero high half

// Registers a plug-in information for TestFactory (and records the hooks),
// starts every test with no prototype, an empty call log and a fresh script,
// and puts back whatever framework state was there before. The loader counts
// as already done unless the derived fixture says otherwise, since these
// effects never touch OpenGL.
class FrameworkTest : public ::testing::Test {
protected:
    explicit FrameworkTest(bool loaderAlreadyDone = true) : loaderDone(loaderAlreadyDone) {}
    void SetUp() override;
    void TearDown() override;

    // A working instance made through FF_INSTANTIATE_GL; null (and a test
    // failure) when instantiation fails.
    FFInstanceID Instantiate();
    void Deinstantiate(FFInstanceID instanceID);

    FFGLViewportStruct viewport{1, 2, 640, 480};
    std::unique_ptr<CFFGLPluginInfo> info;

private:
    bool loaderDone;
    CFFGLPluginInfo* savedInfo = nullptr;
    CFFGLPlugin* savedPrototype = nullptr;
    CFFGLThumbnail* savedThumbnail = nullptr;
    bool savedGlewTried = false;
    bool savedGlewSucceeded = false;
    HostLogCallback savedLogCallback = nullptr;
};

}  // namespace fwtest
