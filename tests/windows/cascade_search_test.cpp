// The cascade search of the DLL as Windows hosts meet it: the library's own
// folder found from inside the DLL, also when it is named outside ASCII or
// lies past 260 characters, the host folders under "USERPROFILE", in any
// script, the "Cascade Folder (any xml)" parameter with a Windows path, in
// UTF-8 and of any length, and the log lines with their backslashes, in UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/windows/WindowsFolders.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"

namespace {

using windows_suite::CopyInto;
using windows_suite::MakeFolders;

constexpr char kCascadeName[] = "haarcascade_frontalface_default.xml";
constexpr char kLoaded[] = "ZevFaceTracker: face cascade loaded -- detection active";
constexpr char kNoFolder[] = "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.";
constexpr char kFailed[] = "ZevFaceTracker: FAILED to load haarcascade_frontalface_default.xml";
const host::FFGLViewportStruct kViewport{0, 0, 64, 64};

std::string Trying(const std::string& folder)
{
    return "ZevFaceTracker: trying cascade dir: " + folder;
}

std::string Found(const std::string& folder)
{
    return "ZevFaceTracker: found cascades in: " + folder;
}

// The lines of the cascade search among everything an instance logs.
std::vector<std::string> SearchLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> search;
    for (const std::string& line : lines) {
        const bool searching = line.rfind(Trying(""), 0) == 0 || line.rfind(Found(""), 0) == 0 ||
                               line == kLoaded || line == kNoFolder || line == kFailed;
        if (searching)
            search.push_back(line);
    }
    return search;
}

std::string CascadeFile()
{
    return std::string(ZEV_TEST_DATA_DIR) + "/" + kCascadeName;
}

// A copy of the DLL in a plug-in folder of its own, and a profile folder,
// both inside one scratch folder; the library is loaded from its copy.
class CascadeSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.Path().empty());
        ASSERT_TRUE(MakeFolders(plugins) && MakeFolders(profile));
        ASSERT_TRUE(CopyInto(ZEV_PLUGIN_PATH, plugins)) << ZEV_PLUGIN_PATH;
        ASSERT_TRUE(plugin.Load(plugins + "ZevFaceTracker.dll")) << plugin.Error();
        plugin.InstallLogCollector();
        ASSERT_TRUE(context.Create()) << context.Error();
    }
    void TearDown() override { plugin.Unload(); }

    // The four candidates that follow the parameter's, in search order.
    std::vector<std::string> Candidates() const
    {
        const std::string documents = profile + "\\Documents\\";
        return {plugins + "ZevFaceTracker_cascades\\", plugins,
                documents + "Resolume Arena\\Extra Effects\\ZevFaceTracker_cascades\\",
                documents + "Resolume Arena 7\\Extra Effects\\ZevFaceTracker_cascades\\"};
    }

    // The search lines of one instantiation.
    std::vector<std::string> Instantiate()
    {
        host::LogCollector::Clear();
        host::Instance instance(plugin, kViewport);
        EXPECT_TRUE(instance.Valid());
        return SearchLines(host::LogCollector::Lines());
    }

    windows_suite::ScratchFolder scratch{"zev-cascade"};
    const std::string plugins = scratch.Path() + "plugins\\";
    const std::string profile = scratch.Path() + "profile";  // as Windows sets it, without a closing backslash
    windows_suite::ProfileOverride profileOverride{profile};
    host::PluginLibrary plugin;
    host::HeadlessGLContext context;
};

// The search that the default of "Cascade Folder (any xml)" starts finds the
// file in the first candidate that holds it; GL initialisation then has
// nothing left to search.
TEST_F(CascadeSearch, FindsTheFileInTheFirstCandidateThatHoldsIt)
{
    const std::vector<std::string> candidates = Candidates();
    for (std::size_t holder = 0; holder < candidates.size(); ++holder) {
        SCOPED_TRACE(candidates[holder]);
        ASSERT_TRUE(MakeFolders(candidates[holder]));
        ASSERT_TRUE(CopyInto(CascadeFile(), candidates[holder]));

        std::vector<std::string> want;
        for (std::size_t tried = 0; tried <= holder; ++tried)
            want.push_back(Trying(candidates[tried]));
        want.push_back(Found(candidates[holder]));
        want.push_back(kLoaded);
        EXPECT_EQ(Instantiate(), want);

        ASSERT_TRUE(std::filesystem::remove(candidates[holder] + kCascadeName));
    }
}

TEST_F(CascadeSearch, NoCascadeAnywhereSearchesTwiceAndSaysSo)
{
    std::vector<std::string> search;
    for (const std::string& candidate : Candidates())
        search.push_back(Trying(candidate));
    search.push_back(kNoFolder);

    std::vector<std::string> want;
    want.insert(want.end(), search.begin(), search.end());  // the parameter's default
    want.insert(want.end(), search.begin(), search.end());  // GL initialisation
    EXPECT_EQ(Instantiate(), want);
}

// A file that OpenCV can't read (its XML parser throws inside the DLL) is a
// failed load, and the search ends there although a later folder holds a
// good file.
TEST_F(CascadeSearch, AnUnreadableFileEndsTheSearch)
{
    const std::vector<std::string> candidates = Candidates();
    {
        std::ofstream broken(candidates[1] + kCascadeName);
        broken << "<?xml version=\"1.0\"?>\n<opencv_storage><cascade>";
    }
    ASSERT_TRUE(MakeFolders(candidates[3]));
    ASSERT_TRUE(CopyInto(CascadeFile(), candidates[3]));

    const std::vector<std::string> search = {Trying(candidates[0]), Trying(candidates[1]), Found(candidates[1]),
                                             kFailed};
    std::vector<std::string> want = search;                 // the parameter's default
    want.insert(want.end(), search.begin(), search.end());  // GL initialisation tries again
    EXPECT_EQ(Instantiate(), want);
}

// A folder below the scratch folder longer than 300 characters in all.
std::string LongFolderIn(const std::string& parent)
{
    std::string folder = parent;
    for (char letter = 'a'; folder.size() < 300; ++letter)
        folder += std::string(60, letter) + "\\";
    return folder;
}

// Also in a folder named outside ASCII, or past 260 characters, which the
// host hands over in UTF-8.
TEST_F(CascadeSearch, CascadeFolderParameterTakesTheFolderOfAWindowsPath)
{
    for (const std::string& faces :
         {scratch.Path() + "faces\\", scratch.Path() + "\u9854-na\u00EFve\\", LongFolderIn(scratch.Path())}) {
        SCOPED_TRACE(faces);
        ASSERT_TRUE(MakeFolders(faces));
        ASSERT_TRUE(CopyInto(CascadeFile(), faces));
        host::Instance instance(plugin, kViewport);
        ASSERT_TRUE(instance.Valid());

        host::LogCollector::Clear();
        EXPECT_EQ(instance.SetText(7, (faces + "any.xml").c_str()), host::FF_SUCCESS);
        EXPECT_EQ(SearchLines(host::LogCollector::Lines()),
                  (std::vector<std::string>{Trying(faces), Found(faces), kLoaded}));
    }
}

// The library learns its own folder whole, in UTF-8 whatever the script of
// its name, and finds the cascade folder beside it.
TEST_F(CascadeSearch, TheDllInAFolderOutsideAsciiOrPast260CharactersFindsItsCascadesBesideIt)
{
    for (const std::string& folder :
         {scratch.Path() + "\u30D7\u30E9\u30B0\u30A4\u30F3-J\u00FCrgen\\", LongFolderIn(scratch.Path() + "long\\")}) {
        SCOPED_TRACE(folder);
        const std::string cascades = folder + "ZevFaceTracker_cascades\\";
        ASSERT_TRUE(MakeFolders(cascades));
        ASSERT_TRUE(CopyInto(ZEV_PLUGIN_PATH, folder));
        ASSERT_TRUE(CopyInto(CascadeFile(), cascades));
        ASSERT_TRUE(plugin.Load(folder + "ZevFaceTracker.dll")) << plugin.Error();
        plugin.InstallLogCollector();

        EXPECT_EQ(Instantiate(), (std::vector<std::string>{Trying(cascades), Found(cascades), kLoaded}));
        plugin.Unload();
    }
}

// The user's profile folder comes whole, whatever the script of the user's
// name, and the host's folder below it is searched.
TEST_F(CascadeSearch, AProfileNamedOutsideTheAnsiCodePageHoldsTheCascade)
{
    const std::string user = scratch.Path() + "\u30E6\u30FC\u30B6\u30FC-J\u00FCrgen";
    const windows_suite::ProfileOverride userProfile(user);
    const std::string hostFolder = user + "\\Documents\\Resolume Arena\\Extra Effects\\ZevFaceTracker_cascades\\";
    ASSERT_TRUE(MakeFolders(hostFolder));
    ASSERT_TRUE(CopyInto(CascadeFile(), hostFolder));

    const std::vector<std::string> candidates = Candidates();
    EXPECT_EQ(Instantiate(), (std::vector<std::string>{Trying(candidates[0]), Trying(candidates[1]),
                                                       Trying(hostFolder), Found(hostFolder), kLoaded}));
}

}  // namespace
