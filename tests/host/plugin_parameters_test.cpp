// The effect's parameters as a host reads them through plugMain, and working
// instances created with their defaults, driven and destroyed, with the
// effect's log lines forwarded to the host.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/ExpectedPlugin.h"
#include "tests/common/ParameterTableChecks.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"

namespace {

namespace fs = std::filesystem;

// Counts the lines exactly equal to line.
std::uint32_t Count(const std::vector<std::string>& lines, const std::string& line)
{
    std::uint32_t n = 0;
    for (const std::string& l : lines)
        n += l == line ? 1 : 0;
    return n;
}

// One loaded library for the suite (its prototype and process-wide state
// live across the tests, as in a host), a GL context for instantiation, and
// a temporary profile folder so that the cascade search sees a known world.
class PluginParameters : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // If mkdtemp fails, profile stays empty and every test's SetUp fails on it.
        std::string pattern = (fs::temp_directory_path() / "zev-host-profile-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            profile = pattern;
        // The old value is copied because the pointer getenv returns may not survive the setenv
        // below.
        const char* saved = std::getenv("USERPROFILE");
        if (saved != nullptr)
            savedProfile = saved;
        // Pointing USERPROFILE at the empty folder before the load means searches under the
        // profile find nothing unless a test puts files there.
        setenv("USERPROFILE", profile.c_str(), 1);

        plugin = new host::PluginLibrary();
        loaded = plugin->Load(ZEV_PLUGIN_PATH);
        if (loaded) {
            // The collector is installed once per load, and the lines from loading are then
            // cleared.
            plugin->InstallLogCollector();
            host::LogCollector::Clear();
        }
    }

    static void TearDownTestSuite()
    {
        delete plugin;
        plugin = nullptr;
        // Restores the variable, or removes it if it was unset before the suite.
        if (savedProfile)
            setenv("USERPROFILE", savedProfile->c_str(), 1);
        else
            unsetenv("USERPROFILE");
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        fs::remove_all(profile, ignored);
    }

    void SetUp() override
    {
        ASSERT_FALSE(profile.empty());
        ASSERT_TRUE(loaded) << plugin->Error();
    }

    // Makes a GL context current; failing to make one fails the test.
    void NeedGL()
    {
        // Only tests that create instances call this, so the table and capability checks run
        // without GL.
        ASSERT_TRUE(context.Create()) << context.Error();
    }

    // The trailing slash matches how paths appear in the search log lines.
    static std::string PluginFolder() { return fs::path(ZEV_PLUGIN_PATH).parent_path().string() + "/"; }
    static std::string ArenaFolder()
    {
        return profile + "/Documents/Resolume Arena/Extra Effects/ZevFaceTracker_cascades/";
    }
    static std::string Arena7Folder()
    {
        return profile + "/Documents/Resolume Arena 7/Extra Effects/ZevFaceTracker_cascades/";
    }

    static host::PluginLibrary* plugin;
    static bool loaded;
    static std::string profile;
    static std::optional<std::string> savedProfile;
    host::HeadlessGLContext context;
};

host::PluginLibrary* PluginParameters::plugin = nullptr;
bool PluginParameters::loaded = false;
std::string PluginParameters::profile;
std::optional<std::string> PluginParameters::savedProfile;

const host::FFGLViewportStruct kViewport{0, 0, 320, 240};

// The same checks as the Windows DLL's suite.
TEST_F(PluginParameters, TableAsTheHostReadsIt)
{
    checks::ExpectParameterTable(*plugin);
}

TEST_F(PluginParameters, CapabilitiesOfAOneInputEffect)
{
    checks::ExpectOneInputEffectCapabilities(*plugin);
}

TEST_F(PluginParameters, InstanceStartsWithTheDefaultsAndKeepsWhatIsSet)
{
    NeedGL();
    host::Instance instance(*plugin, kViewport);
    ASSERT_TRUE(instance.Valid());

    // File parameters must start as an empty, non-null string; every other parameter must answer
    // with its default's exact 32-bit pattern.
    for (std::uint32_t i = 0; i < expected::kParameters.size(); ++i) {
        const expected::Parameter& want = expected::kParameters[i];
        SCOPED_TRACE(want.name);
        if (want.type == expected::kTypeFile) {
            ASSERT_NE(instance.GetText(i), nullptr);
            EXPECT_STREQ(instance.GetText(i), "");
        } else {
            const host::FFMixed value = plugin->GetParameter(instance.Id(), i);
            EXPECT_TRUE(host::Is32BitAnswer(value));
            EXPECT_EQ(value.UIntValue, want.defaultBits);
        }
    }

    EXPECT_EQ(instance.SetFloat(3, 9.7f), host::FF_SUCCESS);
    // Exact float equality holds because the same float literal is stored and read back.
    EXPECT_EQ(instance.GetFloat(3), 9.7f);
    EXPECT_EQ(instance.SetText(0, "/pictures/mask.png"), host::FF_SUCCESS);
    EXPECT_STREQ(instance.GetText(0), "/pictures/mask.png");
    EXPECT_STREQ(plugin->ParameterDisplay(instance.Id(), 8), "0.700000");
    // Release is called explicitly so its result can be checked.
    EXPECT_EQ(instance.Release(), host::FF_SUCCESS);
}

TEST_F(PluginParameters, InstancesSearchTheLibraryFolderAndLogToTheHost)
{
    NeedGL();
    ASSERT_EQ(plugin->NumParameters(), expected::kParameters.size());  // the prototype exists
    // Clearing here makes lines[0] this instance's creation line rather than a line from an
    // earlier test.
    host::LogCollector::Clear();
    {
        // The instance lives only inside this block, so it is destroyed before the lines are read.
        host::Instance instance(*plugin, kViewport);
        ASSERT_TRUE(instance.Valid());
    }
    const std::vector<std::string>& lines = host::LogCollector::Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Count(lines, expected::kCreatedLine), 1u);

    // The first search, started by the default of "Cascade Folder (any xml)",
    // tries the folder of the library itself, not of the host program.
    const std::vector<std::string> search = {
        "ZevFaceTracker: trying cascade dir: " + PluginFolder() + "ZevFaceTracker_cascades/",
        "ZevFaceTracker: trying cascade dir: " + PluginFolder(),
        "ZevFaceTracker: trying cascade dir: " + ArenaFolder(),
        "ZevFaceTracker: trying cascade dir: " + Arena7Folder(),
        "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.",
    };
    ASSERT_GE(lines.size(), 1 + search.size());
    EXPECT_EQ(lines[0], expected::kCreatedLine);
    // The search lines must follow the creation line immediately, in exactly this order.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + search.size()), search);
}

TEST_F(PluginParameters, ACascadeInTheHostFolderIsLoaded)
{
    fs::create_directories(ArenaFolder());
    // copy_file throws if the system cascade file is missing, which fails the test.
    fs::copy_file("/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
                  ArenaFolder() + "haarcascade_frontalface_default.xml", fs::copy_options::overwrite_existing);
    NeedGL();
    host::LogCollector::Clear();
    {
        host::Instance instance(*plugin, kViewport);
        ASSERT_TRUE(instance.Valid());
    }
    // Removing the Documents folder puts the profile back to empty for later tests in the suite.
    fs::remove_all(profile + "/Documents");

    const std::vector<std::string>& lines = host::LogCollector::Lines();
    EXPECT_EQ(Count(lines, "ZevFaceTracker: found cascades in: " + ArenaFolder()), 1u);
    // Exactly one load line and no not-found line show that the cascade was found in the profile
    // folder and loaded once.
    EXPECT_EQ(Count(lines, "ZevFaceTracker: face cascade loaded -- detection active"), 1u)
        << "once loaded, GL initialisation does not search again";
    EXPECT_EQ(Count(lines, "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param."), 0u);
}

}  // namespace
