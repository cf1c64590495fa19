// POSIX side of the platform layer: dladdr for the module path, stat for the
// probe, stderr for the debugger output.
#include "platform/Platform.h"
#include "platform/Platform_common.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>

#include <GL/glew.h>

namespace platform {

char PathSeparator()
{
    return '/';
}

std::string ModuleDirectory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleDirectory), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    return FolderOfFile(info.dli_fname);
}

bool PathExists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

FileStamp StampOfFile(const std::string& path)
{
    struct stat status {};
    FileStamp stamp;
    if (stat(path.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<long long>(status.st_size);
    stamp.modifiedTicks = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    return stamp;
}

void DebuggerOutput(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

bool InitGLLoader()
{
    const GLenum answer = glewInit();
    if (answer == GLEW_OK)
        return true;
    // Debian's GLEW is its GLX build: under an EGL context it reports that it
    // found no GLX display, although every core entry point has been loaded.
    return answer == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_4_1;
}

}  // namespace platform
