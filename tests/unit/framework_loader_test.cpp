// The OpenGL function loader at instantiation: tried once per process, and a
// failure is final. Its flags are process-wide and never cleared, so each case
// runs in a fresh process of its own (a death test in the threadsafe style
// re-executes this binary) and reports its first broken expectation on stderr.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework_test_effect.h"
#include "gl/GLHeaders.h"
#include "tools/host/HeadlessGLContext.h"

namespace fwtest {
namespace {

class LoaderTest : public FrameworkTest {
protected:
    LoaderTest() : FrameworkTest(/*loaderAlreadyDone=*/false)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

[[noreturn]] void ExitWith(const std::string& problem)
{
    if (!problem.empty())
        std::fprintf(stderr, "%s\n", problem.c_str());
    std::fflush(stderr);
    std::_Exit(problem.empty() ? 0 : 1);
}

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += call + " ";
    return text;
}

std::string FlagsText()
{
    return std::string("tried=") + (g_GlewInitTried ? "1" : "0") + " succeeded=" + (g_GlewInitSucceeded ? "1" : "0");
}

// No context is current at the first instantiation, so the loader fails; once
// a context exists it would succeed, so a second call to it would show.
std::string FailedLoaderIsNeverTriedAgain(const FFGLViewportStruct& viewport)
{
    if (g_GlewInitTried || g_GlewInitSucceeded)
        return "flags set before the first instantiation: " + FlagsText();
    if (CallBits(FF_INSTANTIATE_GL, Pointer(&viewport)) != kFailBits)
        return "instantiation without a GL context succeeded";
    if (!g_GlewInitTried || g_GlewInitSucceeded)
        return "flags after the failed loader: " + FlagsText();
    const std::vector<std::string> firstCalls = {"InitHook", "Factory", "Construct#1", "Factory", "Construct#2",
                                                 "SetFloat0#2", "SetFloat1#2", "SetText2#2", "SetText3#2",
                                                 "SetFloat4#2", "Destroy#2"};
    if (g_Calls != firstCalls)
        return "first instantiation called: " + Joined(g_Calls);

    host::HeadlessGLContext context;
    if (!context.Create())
        return "no GL context could be made: " + context.Error();
    g_Calls.clear();
    if (CallBits(FF_INSTANTIATE_GL, Pointer(&viewport)) != kFailBits)
        return "the loader was tried again after failing";
    const std::vector<std::string> laterCalls = {"Factory", "Construct#3", "SetFloat0#3", "SetFloat1#3",
                                                 "SetText2#3", "SetText3#3", "SetFloat4#3", "Destroy#3"};
    if (g_Calls != laterCalls)
        return "later instantiation called: " + Joined(g_Calls);
    return "";
}

// With a context the loader succeeds; after that no context is current, so a
// second run of the loader would fail the next instantiation.
std::string SuccessfulLoaderRunsOnce(const FFGLViewportStruct& viewport)
{
    host::HeadlessGLContext context;
    if (!context.Create())
        return "no GL context could be made: " + context.Error();
    const FFMixed first = Call(FF_INSTANTIATE_GL, Pointer(&viewport));
    if (first.Bits == kFailBits)
        return "instantiation with a GL context failed: " + FlagsText();
    if (!g_GlewInitTried || !g_GlewInitSucceeded)
        return "flags after the loader: " + FlagsText();
    if (glCreateShader == nullptr || glGenVertexArrays == nullptr)
        return "GL entry points past 1.1 are not loaded";

    context.Destroy();
    const FFMixed second = Call(FF_INSTANTIATE_GL, Pointer(&viewport));
    if (second.Bits == kFailBits)
        return "the loader ran again at the second instantiation";
    if (CallBits(FF_DEINSTANTIATE_GL, Number(0), first.PointerValue) != FF_SUCCESS ||
        CallBits(FF_DEINSTANTIATE_GL, Number(0), second.PointerValue) != FF_SUCCESS)
        return "de-instantiation failed";
    return "";
}

TEST_F(LoaderTest, FailedLoaderFailsEveryLaterInstantiation)
{
    EXPECT_EXIT(ExitWith(FailedLoaderIsNeverTriedAgain(viewport)), testing::ExitedWithCode(0), "");
}

TEST_F(LoaderTest, LoaderRunsOncePerProcess)
{
    EXPECT_EXIT(ExitWith(SuccessfulLoaderRunsOnce(viewport)), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fwtest
