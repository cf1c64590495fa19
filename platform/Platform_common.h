// Text work that both system sides of the platform layer share; no system
// call, no system header. For files in platform/ only.
#pragma once

#include <string>

namespace platform {

// The folder part of a file path, with its closing separator ('\\' or '/');
// empty when the path names no folder.
std::string FolderOfFile(const std::string& path);

}  // namespace platform
