// The parts of the platform layer that read the same on every system: the C
// library's environment, and cutting a module path down to its folder.
#ifndef _CRT_SECURE_NO_WARNINGS
#define _CRT_SECURE_NO_WARNINGS  // getenv is what the profile folder is read with
#endif

#include "platform/Platform.h"
#include "platform/Platform_common.h"

#include <cstdlib>

namespace platform {

std::string FolderOfFile(const std::string& path)
{
    const auto last = path.find_last_of("\\/");
    if (path.empty() || last == std::string::npos)
        return std::string();
    return path.substr(0, last + 1);
}

bool GetEnvironment(const char* name, std::string& value)
{
    const char* found = std::getenv(name);
    if (found == nullptr)
        return false;
    value = found;
    return true;
}

}  // namespace platform
