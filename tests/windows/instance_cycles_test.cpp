// A host's whole life with the DLL in one process, in the two ways a host
// ends it: 100 instances created and destroyed (some of them processing a
// frame, which starts OpenCV's OpenMP threads), then FreeLibrary; or frames
// and an exit with the library still loaded. ctest runs each test in a
// process of its own, which then has to end by itself with exit code 0: no
// hang and no crash on the way out, whatever threads the library started.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/PluginLibrary.h"

namespace {

constexpr int kCycles = 100;
constexpr int kFrameEveryNthCycle = 10;
constexpr std::uint32_t kCascadeFolder = 7;
constexpr std::uint32_t kSize = 256;

int ThreadsOfThisProcess()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

bool ModuleIsLoaded(const char* name)
{
    HMODULE module = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &module) != 0;
}

// A picture with some structure for the detector to scan.
std::vector<std::uint8_t> Stripes()
{
    std::vector<std::uint8_t> pixels(std::size_t{kSize} * kSize * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i / 4 / 7) % 2 == 0 ? 40 : 220;
    return pixels;
}

TEST(InstanceCycles, HundredCyclesThenFreeLibrary)
{
    const int threadsBefore = ThreadsOfThisProcess();
    host::PluginLibrary plugin;
    ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
    ASSERT_TRUE(ModuleIsLoaded("ZevFaceTracker.dll"));
    {
        host::HeadlessGLContext context;
        ASSERT_TRUE(context.Create(4, 1)) << context.Error();
        const std::vector<std::uint8_t> pixels = Stripes();
        const host::Texture input(kSize, kSize, pixels.data());
        const host::Framebuffer target(kSize, kSize);
        const host::FFGLTextureStruct record = input.Record();
        const std::string cascade = std::string(ZEV_TEST_DATA_DIR) + "/haarcascade_frontalface_default.xml";

        for (int cycle = 0; cycle < kCycles; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            host::Instance instance(plugin, host::FFGLViewportStruct{0, 0, kSize, kSize});
            ASSERT_TRUE(instance.Valid());
            if (cycle % kFrameEveryNthCycle == 0) {
                ASSERT_EQ(instance.SetText(kCascadeFolder, cascade.c_str()), host::FF_SUCCESS);
                target.Bind();
                ASSERT_EQ(instance.ProcessFrame(&record, target.Name()), host::FF_SUCCESS);
            }
            ASSERT_EQ(instance.Release(), host::FF_SUCCESS);
        }
        EXPECT_TRUE(context.DebugErrors().empty()) << context.DebugErrors().front();
    }
    const int threadsLoaded = ThreadsOfThisProcess();
    EXPECT_GT(threadsLoaded, threadsBefore) << "the frames ran OpenCV's parallel loops on worker threads";

    plugin.Unload();  // FreeLibrary: it has to come back
    EXPECT_FALSE(ModuleIsLoaded("ZevFaceTracker.dll"));
    std::printf("threads: %d before loading, %d after the cycles, %d after FreeLibrary\n", threadsBefore,
                threadsLoaded, ThreadsOfThisProcess());
}

// A host that quits never frees the library: the process ends with it
// loaded and its threads parked.
TEST(InstanceCycles, ExitWithTheLibraryLoaded)
{
    static host::PluginLibrary* const plugin = new host::PluginLibrary();
    ASSERT_TRUE(plugin->Load(ZEV_PLUGIN_PATH)) << plugin->Error();
    static host::HeadlessGLContext* const context = new host::HeadlessGLContext();
    ASSERT_TRUE(context->Create(4, 1)) << context->Error();
    const std::vector<std::uint8_t> pixels = Stripes();
    const host::Texture input(kSize, kSize, pixels.data());
    const host::Framebuffer target(kSize, kSize);
    const host::FFGLTextureStruct record = input.Record();
    const std::string cascade = std::string(ZEV_TEST_DATA_DIR) + "/haarcascade_frontalface_default.xml";

    const host::FFInstanceID id = plugin->Instantiate(host::FFGLViewportStruct{0, 0, kSize, kSize});
    ASSERT_NE(id, nullptr);
    ASSERT_EQ(plugin->SetText(id, kCascadeFolder, cascade.c_str()), host::FF_SUCCESS);
    for (int frame = 0; frame < 3; ++frame) {
        target.Bind();
        ASSERT_EQ(plugin->ProcessFrame(id, &record, target.Name()), host::FF_SUCCESS);
    }
    std::printf("threads at exit: %d\n", ThreadsOfThisProcess());
}

}  // namespace
