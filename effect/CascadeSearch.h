// Where an instance looks for its face cascade, and the lines it logs.
//
// CascadeCandidateFolders is pure: it reads no environment and touches no
// file, so the caller supplies the library's folder and the profile folder.
// Every folder it answers ends with a separator; the caller appends
// kCascadeFileName. The search itself is ZevFaceTracker::LoadCascade.
#pragma once

#include <optional>
#include <string>
#include <vector>

constexpr const char kCascadeFileName[] = "haarcascade_frontalface_default.xml";

// The ordered folders to try (0 to 5 of them):
//   1. the folder part of cascadeFolderText, up to and including its last
//      '/' or '\' (none when it has no separator);
//   2. moduleFolder + "ZevFaceTracker_cascades" + separator, and
//   3. moduleFolder itself (both only when moduleFolder is not empty);
//   4. and 5. the two Resolume "Extra Effects" cascade folders under
//      profile + separator + "Documents" + separator (only when a profile is
//      given; an empty one counts).
// The fixed folder names use separator between their parts.
std::vector<std::string> CascadeCandidateFolders(const std::string& cascadeFolderText,
                                                 const std::string& moduleFolder,
                                                 const std::optional<std::string>& profile,
                                                 char separator);

// lead + folder as one log line, cut to 511 characters like every formatted
// line of the search.
std::string CascadeFolderLine(const char* lead, const std::string& folder);
