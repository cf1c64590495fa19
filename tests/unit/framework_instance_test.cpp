// Working instances through plugMain: instantiation and its failures,
// connection, frames, de-instantiation, parameter values and host state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework_test_effect.h"

namespace fwtest {
namespace {

using Calls = std::vector<std::string>;

// Fixture for instance tests. It can rebuild the prototype per loop case and wraps the
// set-parameter call.
class InstanceTest : public FrameworkTest {
protected:
    // A prototype in place and an empty call log, so a case sees only its own calls.
    void StartWithPrototype()
    {
        // Any earlier prototype is deleted and the serials restart, so the prototype is again #1
        // and the next instance #2, matching the expected call names in every loop pass.
        delete g_Prototype;
        g_Prototype = nullptr;
        RestartSerials();
        ASSERT_EQ(CallBits(FF_INITIALISE_V2), FF_SUCCESS);
        // Cleared after initialisation, so the prototype's own construction calls do not appear in
        // a case's log.
        g_Calls.clear();
    }

    // Packs number and value into a SetParameterStruct and passes its address as the input.
    std::uint64_t SetParameter(FFInstanceID instance, std::uint32_t number, FFMixed value)
    {
        SetParameterStruct record{number, value};
        return CallBits(FF_SET_PARAMETER, Pointer(&record), instance);
    }

    // A zeroed frame record passed to the process calls. The tests shown check only the answers
    // and calls, never its contents.
    ProcessOpenGLStruct frame{};
};

// One setter call per declared parameter on instance #2, in declaration order: float setters for
// 0, 1 and 4, text setters for 2 and 3.
const Calls kDefaultsOfSecond = {"SetFloat0#2", "SetFloat1#2", "SetText2#2", "SetText3#2", "SetFloat4#2"};

// head is taken by value, so callers can pass a brace list and get a new list back.
Calls Joined(Calls head, const Calls& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(InstanceTest, InstantiationSetsDefaultsThroughTheNewObjectThenInitialisesGL)
{
    FFInstanceID first = Instantiate();
    ASSERT_NE(first, nullptr);
    TestEffect* effect = AsEffect(first);
    // The expected order is: init hook, prototype built by the factory as #1, then the new object
    // #2, its defaults set through its own setters, and only then InitGL.
    EXPECT_EQ(g_Calls, Joined(Joined({"InitHook", "Factory", "Construct#1", "Factory", "Construct#2"},
                                     kDefaultsOfSecond),
                              {"InitGL#2"}));
    EXPECT_EQ(effect->serial, 2);
    // valueSource records which object's setter ran, so this shows the defaults went through the
    // new instance and not through the prototype.
    EXPECT_EQ(effect->valueSource, effect);
    EXPECT_FALSE(effect->connected);
    EXPECT_EQ(effect->floats[kAmount], 0.25f);
    EXPECT_EQ(effect->floats[kMode], 2.0f);
    EXPECT_EQ(effect->floats[kEnabled], 1.0f);
    EXPECT_EQ(effect->texts[kImage], "default.png");
    EXPECT_EQ(effect->texts[kCaption], "");
    // The text default arrives as the prototype's own pointer, not as a copy.
    EXPECT_EQ(effect->lastTextPointer, g_Prototype->GetParameterDefault(kCaption).PointerValue)
        << "the prototype's own default text is handed over";
    EXPECT_EQ(effect->viewport.width, 640u);
    EXPECT_EQ(effect->viewport.y, 2u);
    EXPECT_EQ(g_Prototype->valueSource, g_Prototype);

    FFInstanceID second = Instantiate();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    AsEffect(second)->floats[kAmount] = 0.9f;
    // Changing the second instance leaves the first at its default of 0.25.
    EXPECT_EQ(effect->floats[kAmount], 0.25f) << "instances are independent";
    Deinstantiate(first);
    Deinstantiate(second);
}

TEST_F(InstanceTest, FailedInstantiationDeletesTheNewObjectAndKeepsThePrototype)
{
    // The calls up to and including the text setter of parameter 2, the file parameter kImage.
    const Calls upToImage = {"Factory", "Construct#2", "SetFloat0#2", "SetFloat1#2", "SetText2#2"};
    const Calls allDefaults = Joined({"Factory", "Construct#2"}, kDefaultsOfSecond);
    struct Case {
        const char* name;
        void (*script)(EffectScript&);
        Calls calls;
    };
    // Each script makes one step fail. The log must stop at that step, and Destroy#2 follows only
    // where an object exists. After any InitGL failure, DeInitGL still runs before Destroy. The
    // answer 5 shows that any InitGL answer other than FF_SUCCESS counts as failure.
    const Case cases[] = {
        {"factory fails", [](EffectScript& s) { s.factoryAnswer = FF_FAIL; }, {"Factory"}},
        {"factory fails but hands back an object", [](EffectScript& s) { s.factoryFailsWithAnObject = true; },
         {"Factory", "Construct#2", "Destroy#2"}},
        {"factory stores null", [](EffectScript& s) { s.factoryStoresNull = true; }, {"Factory"}},
        {"factory throws", [](EffectScript& s) { s.throwIn = "Factory"; }, {"Factory"}},
        {"file default refused", [](EffectScript& s) { s.refusedParameter = kImage; },
         Joined(upToImage, {"Destroy#2"})},
        {"float default refused", [](EffectScript& s) { s.refusedParameter = kAmount; },
         {"Factory", "Construct#2", "SetFloat0#2", "Destroy#2"}},
        {"setter throws", [](EffectScript& s) { s.throwIn = "SetTextParameter"; },
         Joined(upToImage, {"Destroy#2"})},
        {"InitGL fails", [](EffectScript& s) { s.initGLAnswer = FF_FAIL; },
         Joined(allDefaults, {"InitGL#2", "DeInitGL#2", "Destroy#2"})},
        {"InitGL answers something else", [](EffectScript& s) { s.initGLAnswer = 5; },
         Joined(allDefaults, {"InitGL#2", "DeInitGL#2", "Destroy#2"})},
        {"InitGL throws", [](EffectScript& s) { s.throwIn = "InitGL"; },
         Joined(allDefaults, {"InitGL#2", "DeInitGL#2", "Destroy#2"})},
        {"DeInitGL throws after a failed InitGL",
         [](EffectScript& s) {
             s.initGLAnswer = FF_FAIL;
             // A throwing DeInitGL after a failed InitGL must still lead to Destroy#2.
             s.throwIn = "DeInitGL";
         },
         Joined(allDefaults, {"InitGL#2", "DeInitGL#2", "Destroy#2"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset first, so one case's failure settings never carry into the next.
        g_Script = EffectScript();
        StartWithPrototype();
        CFFGLPlugin* prototype = g_Prototype;
        c.script(g_Script);
        EXPECT_EQ(CallBits(FF_INSTANTIATE_GL, Pointer(&viewport)), kFailBits);
        EXPECT_EQ(g_Calls, c.calls);
        // Failing to instantiate must leave the same prototype in place.
        EXPECT_EQ(g_Prototype, prototype);
    }
}

TEST_F(InstanceTest, NullViewportFailsBeforeAnythingIsCreated)
{
    // A null viewport is refused before the init hook runs or any object is built, so the log
    // stays empty and no prototype exists.
    EXPECT_EQ(CallBits(FF_INSTANTIATE_GL, Pointer(nullptr)), kFailBits);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(g_Prototype, nullptr);
}

TEST_F(InstanceTest, FirstFrameConnectsOnceWhateverConnectAnswers)
{
    // In both rounds Connect runs only before the first frame. A failed Connect is not retried on
    // the second frame, yet the instance is marked connected. The process answer 0x42 is passed
    // back unchanged.
    for (FFResult connectAnswer : {FF_SUCCESS, FF_FAIL}) {
        SCOPED_TRACE(connectAnswer);
        StartWithPrototype();
        g_Script.connectAnswer = connectAnswer;
        g_Script.processAnswer = 0x42;
        FFInstanceID instance = Instantiate();
        ASSERT_NE(instance, nullptr);
        g_Calls.clear();
        EXPECT_EQ(CallBits(FF_PROCESS_OPENGL, Pointer(&frame), instance), 0x42u);
        EXPECT_EQ(CallBits(FF_PROCESS_OPENGL, Pointer(&frame), instance), 0x42u);
        EXPECT_EQ(g_Calls, (Calls{"Connect#2", "Process#2", "Process#2"}));
        EXPECT_TRUE(AsEffect(instance)->connected);
        Deinstantiate(instance);
    }
}

TEST_F(InstanceTest, ConnectAndDisconnectChangeTheFlagOnlyOnSuccess)
{
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    TestEffect* effect = AsEffect(instance);

    g_Script.connectAnswer = FF_FAIL;
    EXPECT_EQ(CallBits(FF_CONNECT, Number(0), instance), kFailBits);
    EXPECT_FALSE(effect->connected);
    g_Script.connectAnswer = FF_SUCCESS;
    EXPECT_EQ(CallBits(FF_CONNECT, Number(0), instance), FF_SUCCESS);
    EXPECT_TRUE(effect->connected);

    g_Script.disconnectAnswer = FF_FAIL;
    EXPECT_EQ(CallBits(FF_DISCONNECT, Number(0), instance), kFailBits);
    // A failed Disconnect leaves the flag set, just as a failed Connect left it clear.
    EXPECT_TRUE(effect->connected);
    g_Script.disconnectAnswer = FF_SUCCESS;
    EXPECT_EQ(CallBits(FF_DISCONNECT, Number(0), instance), FF_SUCCESS);
    EXPECT_FALSE(effect->connected);

    g_Calls.clear();
    CallBits(FF_PROCESS_OPENGL, Pointer(&frame), instance);
    // After a successful disconnect, the flag is clear again.
    EXPECT_EQ(g_Calls, (Calls{"Connect#2", "Process#2"})) << "the first frame after a disconnect connects again";
    Deinstantiate(instance);
}

// De-instantiation must answer FF_SUCCESS even when Disconnect and DeInitGL fail. Disconnect is
// called only when the instance is connected.
TEST_F(InstanceTest, DeinstantiationDisconnectsReleasesAndDeletes)
{
    struct Case {
        bool connect;
        FFResult answers;  // of Disconnect and DeInitGL
        Calls calls;
    };
    const Case cases[] = {
        {true, FF_SUCCESS, {"Disconnect#2", "DeInitGL#2", "Destroy#2"}},
        {true, FF_FAIL, {"Disconnect#2", "DeInitGL#2", "Destroy#2"}},
        {false, FF_FAIL, {"DeInitGL#2", "Destroy#2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "connected " << c.connect << ", answers " << c.answers);
        StartWithPrototype();
        FFInstanceID instance = Instantiate();
        ASSERT_NE(instance, nullptr);
        if (c.connect)
            CallBits(FF_CONNECT, Number(0), instance);
        g_Script.disconnectAnswer = c.answers;
        g_Script.deInitGLAnswer = c.answers;
        g_Calls.clear();
        EXPECT_EQ(CallBits(FF_DEINSTANTIATE_GL, Number(0), instance), FF_SUCCESS);
        EXPECT_EQ(g_Calls, c.calls);
        // Reset, so the failing answers do not leak into the next pass.
        g_Script = EffectScript();
    }
}

TEST_F(InstanceTest, ExceptionsFromEffectOperationsBecomeTheFailureAnswer)
{
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    SetParameterStruct set{kAmount, Number(FloatBits(0.5f))};
    struct Case {
        const char* throwIn;
        std::uint32_t code;
        FFMixed input;
        std::uint64_t answer;
    };
    // Each thrown exception must give the failure answer of its code. For the short name query
    // that answer is 0, a null pointer.
    const Case cases[] = {
        {"ProcessOpenGL", FF_PROCESS_OPENGL, Pointer(&frame), kFailBits},
        {"SetFloatParameter", FF_SET_PARAMETER, Pointer(&set), kFailBits},
        {"GetTextParameter", FF_GET_PARAMETER, Number(kImage), kFailBits},
        {"GetFloatParameter", FF_GET_PARAMETER_DISPLAY, Number(kAmount), kFailBits},
        {"Connect", FF_CONNECT, Number(0), kFailBits},
        {"GetShortName", FF_GET_PLUGIN_SHORT_NAME, Number(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throwIn);
        // Each case replaces throwIn, so only the named operation throws.
        g_Script.throwIn = c.throwIn;
        EXPECT_EQ(CallBits(c.code, c.input, instance), c.answer);
    }
    g_Script.throwIn = "Disconnect";
    // throwIn is still "Disconnect", which does not affect processing, so this first frame
    // connects the instance.
    CallBits(FF_PROCESS_OPENGL, Pointer(&frame), instance);  // connects
    g_Calls.clear();
    EXPECT_EQ(CallBits(FF_DEINSTANTIATE_GL, Number(0), instance), kFailBits);
    // A throwing Disconnect fails the call and skips DeInitGL, but Destroy still runs.
    EXPECT_EQ(g_Calls, (Calls{"Disconnect#2", "Destroy#2"})) << "the host gave it up: deleted all the same";
}

TEST_F(InstanceTest, SetParameterRoutesByThePrototypesType)
{
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    TestEffect* effect = AsEffect(instance);
    g_Calls.clear();

    const char* path = "/pictures/mask.png";
    // Parameters 2 and 3 are text or file types and reach the text setter; 0 and 1 are floats and
    // reach the float setter.
    EXPECT_EQ(SetParameter(instance, kImage, Pointer(path)), FF_SUCCESS);
    EXPECT_EQ(effect->lastTextPointer, path) << "the host's 64-bit pointer, unchanged";
    EXPECT_EQ(SetParameter(instance, kCaption, Pointer("hi")), FF_SUCCESS);
    EXPECT_EQ(effect->texts[kCaption], "hi");

    // Only the low 4 bytes carry the float.
    EXPECT_EQ(SetParameter(instance, kAmount, Number(0xFFFFFFFF00000000ull | FloatBits(0.75f))), FF_SUCCESS);
    // The high half was all ones; only the low 32 bits became the float.
    EXPECT_EQ(effect->floats[kAmount], 0.75f);
    EXPECT_EQ(SetParameter(instance, kMode, Number(FloatBits(1.0f))), FF_SUCCESS);
    // Number 99 is undeclared and not text, so it reaches the float setter, whose answer 0x1234 is
    // returned unchanged.
    EXPECT_EQ(SetParameter(instance, 99, Number(FloatBits(3.0f))), 0x1234u) << "the setter's answer passes on";
    EXPECT_EQ(g_Calls, (Calls{"SetText2#2", "SetText3#2", "SetFloat0#2", "SetFloat1#2", "SetFloat99#2"}));
    Deinstantiate(instance);
}

TEST_F(InstanceTest, FloatValuesRoundTripBitExactWithAZeroHighHalf)
{
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    const float values[] = {0.5f, -2.0f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(SetParameter(instance, kAmount, Number(FloatBits(value))), FF_SUCCESS);
        // Compared as bit patterns, since a NaN never equals itself as a float. The answer must
        // also have a zero high half.
        EXPECT_EQ(CallBits(FF_GET_PARAMETER, Number(kAmount), instance), FloatBits(value));
    }
    // A parameter not set since instantiation keeps its default.
    EXPECT_EQ(CallBits(FF_GET_PARAMETER, Number(kEnabled), instance), FloatBits(1.0f));
    Deinstantiate(instance);
}

TEST_F(InstanceTest, TextValuesAndDisplayTextsAreAnsweredAsPointers)
{
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    TestEffect* effect = AsEffect(instance);
    // A text value is answered with a pointer to the instance's own string.
    EXPECT_EQ(Call(FF_GET_PARAMETER, Number(kImage), instance).PointerValue, effect->texts[kImage].c_str());

    const FFMixed display = Call(FF_GET_PARAMETER_DISPLAY, Number(kAmount), instance);
    EXPECT_EQ(display.PointerValue, g_ParameterDisplayBuffer);
    // The float display is formatted with six decimals into the shared buffer: 0.25 gives
    // "0.250000".
    EXPECT_STREQ(g_ParameterDisplayBuffer, "0.250000");
    EXPECT_EQ(Call(FF_GET_PARAMETER_DISPLAY, Number(kImage), instance).PointerValue, effect->texts[kImage].c_str());
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_DISPLAY, Number(99), instance), 0u) << "null for an undeclared number";
    Deinstantiate(instance);
}

// The prototype was built with 3 mode elements and the instance with 5. Without an instance the
// prototype answers; with one, its own table answers. Position 4 exists only in the instance,
// position 5 in neither. Changing an element value on the instance leaves the prototype's default
// at 1.0.
TEST_F(InstanceTest, ElementQueriesUseTheNamedInstanceElseThePrototype)
{
    ASSERT_EQ(CallBits(FF_INITIALISE_V2), FF_SUCCESS);  // prototype with 3 mode elements
    g_Script.modeElements = 5;
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);

    EXPECT_EQ(CallBits(FF_GET_NUM_PARAMETER_ELEMENTS, Number(kMode)), 3u);
    EXPECT_EQ(CallBits(FF_GET_NUM_PARAMETER_ELEMENTS, Number(kMode), instance), 5u);
    EXPECT_EQ(CallBits(FF_GET_NUM_PARAMETER_ELEMENTS, Number(99), instance), kFailBits);

    GetParameterElementStruct element{kMode, 4};
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_ELEMENT_NAME, Pointer(&element)), 0u);
    EXPECT_STREQ(static_cast<const char*>(Call(FF_GET_PARAMETER_ELEMENT_NAME, Pointer(&element), instance).PointerValue),
                 "E");

    SetParameterElementValueStruct newValue{kMode, 1, 0.5f};
    EXPECT_EQ(CallBits(FF_SET_PARAMETER_ELEMENT_VALUE, Pointer(&newValue), instance), FF_SUCCESS);
    newValue.ElementNumber = 5;
    EXPECT_EQ(CallBits(FF_SET_PARAMETER_ELEMENT_VALUE, Pointer(&newValue), instance), kFailBits);
    element.ElementNumber = 1;
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_ELEMENT_DEFAULT, Pointer(&element), instance), FloatBits(0.5f));
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_ELEMENT_DEFAULT, Pointer(&element)), FloatBits(1.0f))
        << "the prototype's table is untouched";

    EXPECT_EQ(CallBits(FF_GET_PARAMETER_VISIBILITY, Number(kMode), instance), 1u);
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_VISIBILITY, Number(kMode)), 1u);
    // Visibility is 1 for a declared parameter and the failure answer for an undeclared one.
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_VISIBILITY, Number(99)), kFailBits);
    Deinstantiate(instance);
}

TEST_F(InstanceTest, ParameterEventsComeFromTheInstanceTable)
{
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    AsEffect(instance)->RaiseParameterEvent(kMode, 0x2);
    AsEffect(instance)->RaiseParameterEvent(kEnabled, 0x8);

    // A null array makes this a count query, answering the 2 pending events whatever the capacity
    // 77 says.
    GetParameterEventsStruct request{77, nullptr};
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_EVENTS, Pointer(&request), instance), FF_SUCCESS);
    EXPECT_EQ(request.numEvents, 2u) << "a count query";

    ParameterEventStruct entries[2] = {};
    // With capacity 1, only the first pending event, kMode, is handed out; kEnabled stays pending
    // for the next request.
    request = {1, entries};
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_EVENTS, Pointer(&request), instance), FF_SUCCESS);
    EXPECT_EQ(request.numEvents, 1u);
    EXPECT_EQ(entries[0].ParameterNumber, kMode);
    EXPECT_EQ(entries[0].eventFlags, 0x2u);

    request = {2, entries};
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_EVENTS, Pointer(&request), instance), FF_SUCCESS);
    EXPECT_EQ(request.numEvents, 1u);
    EXPECT_EQ(entries[0].ParameterNumber, kEnabled);
    request = {2, entries};
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_EVENTS, Pointer(&request), instance), FF_SUCCESS);
    EXPECT_EQ(request.numEvents, 0u) << "handed-over flags are cleared";
    Deinstantiate(instance);
}

TEST_F(InstanceTest, TopLeftOrientationIsEnabledOnlyWhenThePrototypeSupportsIt)
{
    struct Case {
        bool supported;
        std::uint32_t capability;
        std::uint64_t answer;
    };
    // Enabling succeeds only when the prototype supports top-left orientation and the capability
    // asked for is that one. The set-time capability is refused here.
    const Case cases[] = {
        {true, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, FF_SUCCESS},
        {false, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, kFailBits},
        {true, FF_CAP_SET_TIME, kFailBits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "supported " << c.supported << ", capability " << c.capability);
        // Set before the prototype is rebuilt, so the prototype is built with this support flag.
        g_Script.topLeftSupported = c.supported;
        StartWithPrototype();
        FFInstanceID instance = Instantiate();
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(CallBits(FF_ENABLE_PLUGIN_CAP, Number(c.capability), instance), c.answer);
        EXPECT_EQ(AsEffect(instance)->IsTopLeftTextureOrientationEnabled(), c.answer == FF_SUCCESS ? 1u : 0u);
        // The flag is enabled on the instance alone; the prototype's flag stays 0.
        EXPECT_EQ(g_Prototype->IsTopLeftTextureOrientationEnabled(), 0u);
        Deinstantiate(instance);
    }
}

TEST_F(InstanceTest, HostStateReachesTheInstance)
{
    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    TestEffect* effect = AsEffect(instance);

    double time = 3.25;
    EXPECT_EQ(CallBits(FF_SET_TIME, Pointer(&time), instance), FF_SUCCESS);
    EXPECT_EQ(effect->hostTime, 3.25);
    SetBeatInfoStruct beat{140.0f, 0.5f};
    EXPECT_EQ(CallBits(FF_SET_BEATINFO, Pointer(&beat), instance), FF_SUCCESS);
    EXPECT_EQ(effect->bpm, 140.0f);
    EXPECT_EQ(effect->barPhase, 0.5f);
    // A null host name is stored as an empty string.
    SetHostInfoStruct host{nullptr, "7.2"};
    EXPECT_EQ(CallBits(FF_SET_HOSTINFO, Pointer(&host), instance), FF_SUCCESS);
    EXPECT_EQ(effect->hostInfo.name, "");
    EXPECT_EQ(effect->hostInfo.version, "7.2");
    // Only the low 32 bits are the rate: all ones in the high half still give 48000.
    EXPECT_EQ(CallBits(FF_SET_SAMPLERATE, Number(0xFFFFFFFF00000000ull | 48000u), instance), FF_SUCCESS);
    EXPECT_EQ(effect->sampleRate, 48000u);
    FFGLViewportStruct resized{0, 0, 320, 200};
    EXPECT_EQ(CallBits(FF_RESIZE, Pointer(&resized), instance), FF_SUCCESS);
    EXPECT_EQ(effect->viewport.width, 320u);
    EXPECT_EQ(CallBits(FF_GET_INPUT_STATUS, Number(0), instance), 1u);
    // Input 0 answers 1; input 1 gets the failure answer.
    EXPECT_EQ(CallBits(FF_GET_INPUT_STATUS, Number(1), instance), kFailBits);
    Deinstantiate(instance);
}

TEST_F(InstanceTest, DisplayNameIsCopiedFromTheInstanceOnly)
{
    char buffer[4] = {'#', '#', '#', '#'};
    GetParameterStringStruct request{kAmount, buffer, sizeof buffer};
    EXPECT_EQ(CallBits(FF_INITIALISE_V2), FF_SUCCESS);
    // The prototype does not answer this query, and the buffer must stay untouched.
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_DISPLAY_NAME, Pointer(&request)), kFailBits)
        << "the prototype does not stand in";
    EXPECT_EQ(buffer[0], '#');

    FFInstanceID instance = Instantiate();
    ASSERT_NE(instance, nullptr);
    // A zero buffer size fails without writing anything.
    request.stringBufferSize = 0;
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_DISPLAY_NAME, Pointer(&request), instance), kFailBits);
    EXPECT_EQ(buffer[0], '#');
    request.stringBufferSize = sizeof buffer;
    EXPECT_EQ(CallBits(FF_GET_PARAMETER_DISPLAY_NAME, Pointer(&request), instance), FF_SUCCESS);
    // The display name is empty, so only the terminator is written; the rest of the buffer is left
    // as it was.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
    Deinstantiate(instance);
}

}  // namespace
}  // namespace fwtest
