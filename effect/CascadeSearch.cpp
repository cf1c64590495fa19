// The cascade search: candidate folders, the probe, the load and its log.
#include "effect/CascadeSearch.h"

#include <cstdint>
#include <cstdio>

#include "effect/ZevFaceTracker.h"
#include "effect/cascade/CascadeLoading.h"
#include "ffgl/HostLog.h"
#include "platform/Platform.h"

namespace {

constexpr const char kTryingLead[] = "ZevFaceTracker: trying cascade dir: ";
constexpr const char kFoundLead[] = "ZevFaceTracker: found cascades in: ";
constexpr const char kLoadedLine[] = "ZevFaceTracker: face cascade loaded -- detection active";
constexpr const char kFailedLine[] = "ZevFaceTracker: FAILED to load haarcascade_frontalface_default.xml";
constexpr const char kNoFolderLine[] = "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.";

constexpr std::size_t kLogLineSize = 512;

// The folder names below are written with '\'; on other systems each becomes
// that system's separator.
std::string WithSeparator(const char* text, char separator)
{
    std::string result(text);
    for (char& c : result)
        if (c == '\\')
            c = separator;
    return result;
}

// The file is read once, without waiting on whatever the path names (a
// named pipe, a device, or a file swapped for one meanwhile), and OpenCV
// gets only its bytes. A refused load leaves the classifier empty.
bool LoadClassifier(cv::CascadeClassifier& classifier, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (platform::ReadRegularFile(path, cascade::kMaxCascadeFileBytes, bytes) == platform::ReadFileResult::Read &&
        cascade::LoadFromMemory(bytes, classifier) == cascade::CascadeFlaw::None)
        return true;
    classifier = cv::CascadeClassifier();
    return false;
}

}  // namespace

std::vector<std::string> CascadeCandidateFolders(const std::string& cascadeFolderText,
                                                 const std::string& moduleFolder,
                                                 const std::optional<std::string>& profile,
                                                 char separator)
{
    std::vector<std::string> folders;
    const std::size_t lastSeparator = cascadeFolderText.find_last_of("\\/");
    if (lastSeparator != std::string::npos)
        folders.push_back(cascadeFolderText.substr(0, lastSeparator + 1));
    if (!moduleFolder.empty()) {
        folders.push_back(moduleFolder + WithSeparator("ZevFaceTracker_cascades\\", separator));
        folders.push_back(moduleFolder);
    }
    if (profile) {
        const std::string documents = *profile + WithSeparator("\\Documents\\", separator);
        folders.push_back(
            documents + WithSeparator("Resolume Arena\\Extra Effects\\ZevFaceTracker_cascades\\", separator));
        folders.push_back(
            documents + WithSeparator("Resolume Arena 7\\Extra Effects\\ZevFaceTracker_cascades\\", separator));
    }
    return folders;
}

std::string CascadeFolderLine(const char* lead, const std::string& folder)
{
    char line[kLogLineSize];
    std::snprintf(line, sizeof line, "%s%s", lead, folder.c_str());
    return line;
}

bool ZevFaceTracker::LoadCascade()
{
    std::string profileText;
    std::optional<std::string> profile;
    if (platform::GetEnvironment("USERPROFILE", profileText))
        profile = profileText;

    const std::vector<std::string> folders =
        CascadeCandidateFolders(cascadeFolder, platform::ModuleDirectory(), profile, platform::PathSeparator());
    for (const std::string& folder : folders) {
        const std::string path = folder + kCascadeFileName;
        HostLog(CascadeFolderLine(kTryingLead, folder).c_str());
        if (!platform::PathExists(path))
            continue;

        // The first folder that holds the file ends the search, whether or
        // not the file loads.
        HostLog(CascadeFolderLine(kFoundLead, folder).c_str());
        if (!LoadClassifier(faceCascade, path)) {
            HostLog(kFailedLine);
            return false;
        }
        cascadeLoaded = true;
        HostLog(kLoadedLine);
        return true;
    }
    HostLog(kNoFolderLine);
    return false;
}
