// The cascade search: the candidate folders, and the search's log lines and
// outcome against real folder layouts in a temporary directory.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/CascadeSearch.h"
#include "effect/ZevFaceTracker.h"
#include "platform/Platform.h"
#include "tools/host/LogCollector.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Candidate folders

struct CandidateCase {
    // The text of the effect's cascade-folder parameter; only the part up to and including its
    // last separator becomes a candidate.
    const char* what;
    std::string cascadeFolderText;
    std::string moduleFolder;
    // No value means there is no profile, so the two host folders are left out; an empty string
    // still yields them, rooted at a bare separator.
    std::optional<std::string> profile;
    char separator;
    std::vector<std::string> folders;
};

// The two host folder tails, spelled once for each separator so the expected lists can add them
// after the profile and "Documents".
const std::string kWinArena = "Resolume Arena\\Extra Effects\\ZevFaceTracker_cascades\\";
const std::string kWinArena7 = "Resolume Arena 7\\Extra Effects\\ZevFaceTracker_cascades\\";
const std::string kPosixArena = "Resolume Arena/Extra Effects/ZevFaceTracker_cascades/";
const std::string kPosixArena7 = "Resolume Arena 7/Extra Effects/ZevFaceTracker_cascades/";

// Expected order: the parameter's folder, the module folder's cascades subfolder, the module
// folder itself, then the two host folders. For example, "C:\\faces" has its last backslash at
// index 2, so it gives "C:\\", its parent. "my.xml" has no separator and gives nothing, and an
// empty module folder adds no entry.
const CandidateCase kCandidateCases[] = {
    {"file in a folder", "C:\\faces\\my.xml", "", std::nullopt, '\\', {"C:\\faces\\"}},
    {"folder without closing separator gives its parent", "C:\\faces", "", std::nullopt, '\\', {"C:\\"}},
    {"forward slashes", "cascades/frontal.xml", "", std::nullopt, '\\', {"cascades/"}},
    {"mixed separators: the last one counts", "C:\\a/b\\c.xml", "", std::nullopt, '\\', {"C:\\a/b\\"}},
    {"no separator: nothing from the parameter", "my.xml", "", std::nullopt, '\\', {}},
    {"empty parameter, nothing else", "", "", std::nullopt, '\\', {}},
    {"module folder", "", "D:\\plugins\\", std::nullopt, '\\',
     {"D:\\plugins\\ZevFaceTracker_cascades\\", "D:\\plugins\\"}},
    {"empty profile still counts", "", "", std::string(), '\\',
     {"\\Documents\\" + kWinArena, "\\Documents\\" + kWinArena7}},
    {"all five, Windows", "C:\\faces\\my.xml", "D:\\plugins\\", std::string("C:\\Users\\vj"), '\\',
     {"C:\\faces\\", "D:\\plugins\\ZevFaceTracker_cascades\\", "D:\\plugins\\",
      "C:\\Users\\vj\\Documents\\" + kWinArena, "C:\\Users\\vj\\Documents\\" + kWinArena7}},
    {"all five, POSIX", "/home/vj/faces/my.xml", "/opt/fx/", std::string("/home/vj"), '/',
     {"/home/vj/faces/", "/opt/fx/ZevFaceTracker_cascades/", "/opt/fx/",
      "/home/vj/Documents/" + kPosixArena, "/home/vj/Documents/" + kPosixArena7}},
    {"empty profile, POSIX", "", "", std::string(), '/',
     {"/Documents/" + kPosixArena, "/Documents/" + kPosixArena7}},
    {"the parameter's own separators are kept", "C:\\faces\\my.xml", "/opt/fx/", std::nullopt, '/',
     {"C:\\faces\\", "/opt/fx/ZevFaceTracker_cascades/", "/opt/fx/"}},
};

// The whole vector is compared, so both a missing folder and a wrong order fail.
TEST(CascadeCandidateFolders, FollowTheFixedOrder)
{
    for (const CandidateCase& c : kCandidateCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CascadeCandidateFolders(c.cascadeFolderText, c.moduleFolder, c.profile, c.separator), c.folders);
    }
}

// The lead is 36 characters, so it plus a 600-character folder makes 636 characters, and only the
// first 511 are kept. A short line is kept whole.
TEST(CascadeFolderLine, IsCutTo511Characters)
{
    EXPECT_EQ(CascadeFolderLine("lead: ", "/a/b/"), "lead: /a/b/");

    const std::string lead = "ZevFaceTracker: trying cascade dir: ";
    const std::string folder(600, 'f');
    const std::string line = CascadeFolderLine(lead.c_str(), folder);
    EXPECT_EQ(line.size(), 511u);
    EXPECT_EQ(line, (lead + folder).substr(0, 511));
}

// ---------------------------------------------------------------------------
// The search against real folders

const char kRealCascade[] = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

// The trying and found lines end with the folder; the other three are whole lines.
const std::string kTrying = "ZevFaceTracker: trying cascade dir: ";
const std::string kFound = "ZevFaceTracker: found cascades in: ";
const std::string kLoaded = "ZevFaceTracker: face cascade loaded -- detection active";
const std::string kFailed = "ZevFaceTracker: FAILED to load haarcascade_frontalface_default.xml";
const std::string kNoFolder = "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.";

// A temporary directory as the user's profile, restored afterwards, and the
// effect's log lines collected.
class CascadeSearch : public ::testing::Test {
protected:
    // The tests need the real cascade on disk, and they build every folder layout under a fresh
    // temporary root.
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kRealCascade)) << "opencv-data provides the test cascade";
        std::string pattern = (fs::temp_directory_path() / "zev-cascade-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, which is why the string's own data is
        // passed. The root keeps a trailing slash so the helpers can append names to it.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";

        // The old USERPROFILE is saved so TearDown can restore it. The new profile folder is not
        // created here, so the host folders exist only where a test puts a cascade.
        const char* profile = std::getenv("USERPROFILE");
        if (profile != nullptr)
            savedProfile = profile;
        setenv("USERPROFILE", (root + "profile").c_str(), 1);

        // Module paths are joined to file names without a separator, so the folder is expected to
        // end with one.
        module = platform::ModuleDirectory();
        ASSERT_FALSE(module.empty());
        // The tests assume the binary's own folders hold no cascade.
        ASSERT_FALSE(fs::exists(module + "haarcascade_frontalface_default.xml"));
        ASSERT_FALSE(fs::exists(module + "ZevFaceTracker_cascades/haarcascade_frontalface_default.xml"));

        // Collection starts clean here, so each test sees only its own effect's lines.
        SetLogCallback(host::LogCollector::Callback);
        host::LogCollector::Clear();
    }

    void TearDown() override
    {
        // The callback is unhooked first so that nothing logs into the collector after the test.
        // The error_code overload keeps a failed removal from throwing during teardown.
        SetLogCallback(nullptr);
        if (savedProfile)
            setenv("USERPROFILE", savedProfile->c_str(), 1);
        else
            unsetenv("USERPROFILE");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string ArenaFolder() const
    {
        return root + "profile/Documents/Resolume Arena/Extra Effects/ZevFaceTracker_cascades/";
    }
    std::string Arena7Folder() const
    {
        return root + "profile/Documents/Resolume Arena 7/Extra Effects/ZevFaceTracker_cascades/";
    }

    // folder (created) + the cascade file name, a copy of the real cascade.
    void PutRealCascade(const std::string& folder)
    {
        fs::create_directories(folder);
        fs::copy_file(kRealCascade, folder + "haarcascade_frontalface_default.xml");
    }

    // Writes arbitrary bytes under the cascade's file name, in binary mode so the bytes land
    // exactly as given.
    void PutFile(const std::string& folder, const std::string& content)
    {
        fs::create_directories(folder);
        std::ofstream(folder + "haarcascade_frontalface_default.xml", std::ios::binary) << content;
    }

    // Returns the collected lines and clears them. Called right after the effect is built, it
    // drops the effect's own start-up lines.
    std::vector<std::string> TakeLines()
    {
        std::vector<std::string> lines = host::LogCollector::Lines();
        host::LogCollector::Clear();
        return lines;
    }

    std::string root;
    std::string module;
    std::optional<std::string> savedProfile;
};

// Empty text adds no folder from the parameter, so with a profile set there are four tries, then
// the no-folder line.
TEST_F(CascadeSearch, NoCascadeAnywhereTriesEveryCandidate)
{
    ZevFaceTracker effect;
    TakeLines();
    EXPECT_EQ(effect.SetTextParameter(7, ""), FF_SUCCESS);
    EXPECT_FALSE(effect.cascadeLoaded);
    EXPECT_TRUE(effect.faceCascade.empty());
    const std::vector<std::string> lines = {
        kTrying + module + "ZevFaceTracker_cascades/",
        kTrying + module,
        kTrying + ArenaFolder(),
        kTrying + Arena7Folder(),
        kNoFolder,
    };
    EXPECT_EQ(TakeLines(), lines);
}

// Unsetting USERPROFILE here leaves TearDown to restore or unset it again.
TEST_F(CascadeSearch, WithoutAProfileTheHostFoldersAreLeftOut)
{
    unsetenv("USERPROFILE");
    ZevFaceTracker effect;
    TakeLines();
    EXPECT_FALSE(effect.LoadCascade());
    const std::vector<std::string> lines = {
        kTrying + module + "ZevFaceTracker_cascades/",
        kTrying + module,
        kNoFolder,
    };
    EXPECT_EQ(TakeLines(), lines);
}

// The chosen file itself is never opened; only its folder is searched for the cascade's fixed
// name. The first candidate has it, so the search stops after one try.
TEST_F(CascadeSearch, LoadsFromTheFolderOfTheChosenFile)
{
    const std::string faces = root + "faces/";
    PutRealCascade(faces);
    std::ofstream(faces + "my.xml") << "the file the user picked is never read";

    ZevFaceTracker effect;
    TakeLines();
    EXPECT_EQ(effect.SetTextParameter(7, (faces + "my.xml").c_str()), FF_SUCCESS);
    EXPECT_TRUE(effect.cascadeLoaded);
    EXPECT_FALSE(effect.faceCascade.empty());
    const std::vector<std::string> lines = {kTrying + faces, kFound + faces, kLoaded};
    EXPECT_EQ(TakeLines(), lines);
}

// Only the last candidate holds the cascade, so each earlier folder is logged as tried, in order.
TEST_F(CascadeSearch, LaterCandidatesAreTriedInOrder)
{
    PutRealCascade(Arena7Folder());
    ZevFaceTracker effect;
    TakeLines();
    EXPECT_TRUE(effect.LoadCascade());
    EXPECT_TRUE(effect.cascadeLoaded);
    const std::vector<std::string> lines = {
        kTrying + module + "ZevFaceTracker_cascades/",
        kTrying + module,
        kTrying + ArenaFolder(),
        kTrying + Arena7Folder(),
        kFound + Arena7Folder(),
        kLoaded,
    };
    EXPECT_EQ(TakeLines(), lines);
}

// After a successful load, a folder without the file turns detection off but keeps the old
// classifier. Only the first and last lines are checked; the ones between depend on the module and
// profile folders.
TEST_F(CascadeSearch, ChoosingAFolderWithoutTheFileSwitchesDetectionOff)
{
    PutRealCascade(root + "faces/");
    ZevFaceTracker effect;
    ASSERT_EQ(effect.SetTextParameter(7, (root + "faces/a.xml").c_str()), FF_SUCCESS);
    ASSERT_TRUE(effect.cascadeLoaded);
    TakeLines();

    fs::create_directories(root + "empty");
    EXPECT_EQ(effect.SetTextParameter(7, (root + "empty/b.xml").c_str()), FF_SUCCESS);
    EXPECT_FALSE(effect.cascadeLoaded);
    EXPECT_FALSE(effect.faceCascade.empty()) << "a search that finds nothing leaves the classifier alone";
    const std::vector<std::string> lines = TakeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), kTrying + root + "empty/");
    EXPECT_EQ(lines.back(), kNoFolder);
}

// Whatever makes the load fail (a refusal or an exception inside OpenCV), the
// search stops at the first folder that holds the name, even when a later one
// holds a good cascade, and the classifier is left empty.
TEST_F(CascadeSearch, AFileThatDoesNotLoadEndsTheSearch)
{
    // The real text is read so that a cut-off copy can be built for one of the cases.
    std::string realText;
    {
        std::ifstream in(kRealCascade, std::ios::binary);
        realText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(realText.size(), 1000u);

    // The good folder and the host folder both hold a real cascade. The host folder is a later
    // candidate than the bad folder, so a search that went on past the bad file would load it.
    const struct {
        const char* what;
        std::optional<std::string> content;  // none: a folder of the file's name
    } cases[] = {
        {"folder named like the file", std::nullopt},
        {"empty file", std::string()},
        {"garbage", std::string("\x01\x02 not a cascade \xff\xfe", 20)},
        {"truncated XML", realText.substr(0, realText.size() / 2)},
        {"XML without a cascade", std::string("<?xml version=\"1.0\"?>\n<opencv_storage>\n</opencv_storage>\n")},
    };

    PutRealCascade(root + "good/");
    PutRealCascade(ArenaFolder());
    // Folders stay on disk between cases, so each case gets its own numbered bad folder.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = root + "bad" + std::to_string(n++) + "/";
        if (c.content)
            PutFile(bad, *c.content);
        else
            fs::create_directories(bad + "haarcascade_frontalface_default.xml");

        // A fresh effect first loads a good cascade, which proves that the failed load empties a
        // classifier that was already loaded.
        ZevFaceTracker effect;
        ASSERT_EQ(effect.SetTextParameter(7, (root + "good/a.xml").c_str()), FF_SUCCESS);
        ASSERT_TRUE(effect.cascadeLoaded);
        TakeLines();

        FFResult answer = FF_FAIL;
        // Any OpenCV exception has to be caught inside SetTextParameter, which still reports
        // success.
        EXPECT_NO_THROW(answer = effect.SetTextParameter(7, (bad + "a.xml").c_str()));
        EXPECT_EQ(answer, FF_SUCCESS);
        EXPECT_FALSE(effect.cascadeLoaded);
        EXPECT_TRUE(effect.faceCascade.empty());
        // The found line comes before the failure line: finding means only that something by the
        // file's name exists in the folder.
        const std::vector<std::string> lines = {kTrying + bad, kFound + bad, kFailed};
        EXPECT_EQ(TakeLines(), lines);
    }
}

}  // namespace
