/*
 * Implements the scriptable effect and the fixture that drives the framework through plugMain.
 * Each effect operation appends "Operation#serial" to g_Calls, throws if g_Script.throwIn names
 * that operation, and otherwise returns the answer g_Script holds at the time of the call.
 * TestFactory and the two hooks log without a serial because no effect object is involved.
 * FrameworkTest::SetUp saves the framework's globals, then installs a fresh script, serial
 * counter, null prototype and plug-in information. It clears g_Calls last, so the log starts empty
 * whatever building that information did. TearDown deletes the test's prototype and puts every
 * saved global back.
 */
#include "framework_test_effect.h"

#include <stdexcept>
#include <vector>

namespace fwtest {

// Most answers are read on every call, so changing a field mid-test affects objects that already
// exist. The input counts, mode elements and orientation flag are read only at construction.
EffectScript g_Script;
std::vector<std::string> g_Calls;

namespace {

// Shared by every TestEffect in the process; only RestartSerials rewinds it.
int g_NextSerial = 1;

void ThrowIfScripted(const char* operation)
{
    // An exact string match against the operation's name; for example, "InitGL" does not match
    // "DeInitGL".
    if (g_Script.throwIn == operation)
        throw std::runtime_error(std::string("scripted failure in ") + operation);
}

FFResult InitHook()
{
    g_Calls.push_back("InitHook");
    return g_Script.initHookAnswer;
}

FFResult DeinitHook()
{
    g_Calls.push_back("DeinitHook");
    return g_Script.deinitHookAnswer;
}

const char* const kElementNames[] = {"A", "B", "C", "D", "E", "F", "G", "H"};

}  // namespace

// The post-increment gives the first object serial 1 and the next one 2.
TestEffect::TestEffect() : CFFGLPlugin(g_Script.topLeftSupported), serial(g_NextSerial++)
{
    Log("Construct");
    SetMinInputs(g_Script.minInputs);
    SetMaxInputs(g_Script.maxInputs);
    DeclareParameter(kAmount, "Amount", FF_TYPE_STANDARD, 0.25f);
    DeclareOptionParameter(kMode, "Mode", g_Script.modeElements, 2.0f);
    // Names go only to the first eight elements. With modeElements 10, elements 8 and 9 are
    // declared but get no SetOptionElement call. Each element's value is its own index.
    for (std::uint32_t element = 0; element < g_Script.modeElements && element < 8; ++element)
        SetOptionElement(kMode, element, kElementNames[element], static_cast<float>(element));
    std::vector<std::string> extensions{"png", "gif"};
    DeclareFileParameter(kImage, "Image", extensions, "default.png");
    DeclareParameter(kCaption, "Caption", FF_TYPE_TEXT, 0.0f);
    DeclareParameter(kEnabled, "Enabled", FF_TYPE_BOOLEAN, 1.0f);
}

TestEffect::~TestEffect()
{
    Log("Destroy");
}

void TestEffect::Log(const char* operation)
{
    g_Calls.push_back(std::string(operation) + "#" + std::to_string(serial));
}

FFResult TestEffect::InitGL(const FFGLViewportStruct* newViewport)
{
    // Logging comes before the scripted throw, so a throwing call still appears in g_Calls.
    Log("InitGL");
    ThrowIfScripted("InitGL");
    // The base copy of the viewport runs only for a scripted FF_SUCCESS. Any other answer is
    // returned with the viewport untouched.
    if (g_Script.initGLAnswer == FF_SUCCESS)
        return CFFGLPlugin::InitGL(newViewport);
    return g_Script.initGLAnswer;
}

FFResult TestEffect::DeInitGL()
{
    Log("DeInitGL");
    ThrowIfScripted("DeInitGL");
    return g_Script.deInitGLAnswer;
}

FFResult TestEffect::SetFloatParameter(std::uint32_t index, float value)
{
    // The index goes into the name, so setting parameter 1 on object 2 logs "SetFloat1#2".
    Log(("SetFloat" + std::to_string(index)).c_str());
    ThrowIfScripted("SetFloatParameter");
    // The refusal check runs before the declared check, so refusedParameter answers FF_FAIL even
    // when that number is undeclared.
    if (index == g_Script.refusedParameter)
        return FF_FAIL;
    if (GetParameterType(index) == FF_FAIL)
        return g_Script.undeclaredSetAnswer;
    floats[index] = value;
    return FF_SUCCESS;
}

FFResult TestEffect::SetTextParameter(std::uint32_t index, const char* text)
{
    Log(("SetText" + std::to_string(index)).c_str());
    ThrowIfScripted("SetTextParameter");
    // This is recorded before the refusal check, so even a refused call keeps the exact pointer it
    // received. A null text is stored as an empty string.
    lastTextPointer = text;
    if (index == g_Script.refusedParameter)
        return FF_FAIL;
    texts[index] = text != nullptr ? text : "";
    return FF_SUCCESS;
}

float TestEffect::GetFloatParameter(std::uint32_t index)
{
    ThrowIfScripted("GetFloatParameter");
    const auto found = floats.find(index);
    // A number that was never set reads as 0.0f.
    return found != floats.end() ? found->second : 0.0f;
}

FFMixed TestEffect::GetTextParameter(std::uint32_t index)
{
    ThrowIfScripted("GetTextParameter");
    const auto found = texts.find(index);
    // A text that was never set falls back to the base answer.
    if (found == texts.end())
        return CFFGLPlugin::GetTextParameter(index);
    return MixedFromPointer(found->second.c_str());
}

FFResult TestEffect::ProcessOpenGL(const ProcessOpenGLStruct*)
{
    Log("Process");
    ThrowIfScripted("ProcessOpenGL");
    return g_Script.processAnswer;
}

const char* TestEffect::GetShortName()
{
    ThrowIfScripted("GetShortName");
    return g_Script.shortName;
}

FFResult TestEffect::Connect()
{
    Log("Connect");
    ThrowIfScripted("Connect");
    return g_Script.connectAnswer;
}

FFResult TestEffect::Disconnect()
{
    Log("Disconnect");
    ThrowIfScripted("Disconnect");
    return g_Script.disconnectAnswer;
}

FFResult TestFactory(CFFGLPlugin** instance)
{
    *instance = nullptr;
    g_Calls.push_back("Factory");
    ThrowIfScripted("Factory");
    if (g_Script.factoryFailsWithAnObject) {
        *instance = new TestEffect();
        return FF_FAIL;
    }
    // With factoryStoresNull and a success answer, the factory reports FF_SUCCESS but leaves a
    // null instance.
    if (g_Script.factoryAnswer == FF_FAIL || g_Script.factoryStoresNull)
        return g_Script.factoryAnswer;
    *instance = new TestEffect();
    return g_Script.factoryAnswer;
}

void RestartSerials()
{
    g_NextSerial = 1;
}

TestEffect* AsEffect(FFInstanceID instanceID)
{
    // The ID holds a CFFGLPlugin pointer, so it is cast to that type before the downcast. The
    // downcast assumes the object is a TestEffect.
    return static_cast<TestEffect*>(static_cast<CFFGLPlugin*>(instanceID));
}

FFMixed Number(std::uint64_t bits)
{
    FFMixed mixed;
    // All 64 bits are set, so the high half is exactly what the caller gave.
    mixed.Bits = bits;
    return mixed;
}

FFMixed Pointer(const void* pointer)
{
    return MixedFromPointer(pointer);
}

FFMixed Call(std::uint32_t code, FFMixed input, FFInstanceID instanceID)
{
    return plugMain(code, input, instanceID);
}

std::uint64_t CallBits(std::uint32_t code, FFMixed input, FFInstanceID instanceID)
{
    return plugMain(code, input, instanceID).Bits;
}

void FrameworkTest::SetUp()
{
    savedInfo = g_CurrentPluginInfo;
    savedPrototype = g_Prototype;
    savedThumbnail = g_CurrentThumbnail;
    savedGlewTried = g_GlewInitTried;
    savedGlewSucceeded = g_GlewInitSucceeded;
    savedLogCallback = g_LogCallback;

    g_Script = EffectScript();
    RestartSerials();
    g_Prototype = nullptr;
    g_CurrentThumbnail = nullptr;
    // With the loader counted as done, both flags are set before each test, and TearDown restores
    // their earlier values.
    if (loaderDone) {
        g_GlewInitTried = true;
        g_GlewInitSucceeded = true;
    }
    info = std::make_unique<CFFGLPluginInfo>(TestFactory, "TEST", "Test Effect", 2, 1, 1, 0, FF_EFFECT,
                                             "A test effect", "Made for the tests", 0, nullptr, InitHook,
                                             DeinitHook);
    g_Calls.clear();
}

void FrameworkTest::TearDown()
{
    // This deletes the prototype left by this test before the saved one is put back; when none was
    // made, it deletes null.
    delete g_Prototype;
    g_CurrentPluginInfo = savedInfo;
    g_Prototype = savedPrototype;
    g_CurrentThumbnail = savedThumbnail;
    g_GlewInitTried = savedGlewTried;
    g_GlewInitSucceeded = savedGlewSucceeded;
    g_LogCallback = savedLogCallback;
    info.reset();
}

FFInstanceID FrameworkTest::Instantiate()
{
    const FFMixed answer = Call(FF_INSTANTIATE_GL, Pointer(&viewport));
    EXPECT_NE(answer.Bits, kFailBits) << "FF_INSTANTIATE_GL failed";
    // The whole 64-bit answer is compared with kFailBits, and a failure gives a null ID rather
    // than the raw bits.
    return answer.Bits == kFailBits ? nullptr : answer.PointerValue;
}

void FrameworkTest::Deinstantiate(FFInstanceID instanceID)
{
    EXPECT_EQ(CallBits(FF_DEINSTANTIATE_GL, Number(0), instanceID), FF_SUCCESS);
}

}  // namespace fwtest
