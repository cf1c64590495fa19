// POSIX side of the platform layer: dladdr for the module path, stat for the
// probe, open and read for files, the C library's environment, stderr for the
// debugger output.
#include "platform/Platform.h"
#include "platform/Platform_common.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <GL/glew.h>

namespace platform {

namespace {

long long Nanoseconds(const timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

}  // namespace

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

// stat reads what the file system knows of a path without opening it, so
// that a device is stamped without being set going.
FileStamp StampOfFile(const std::string& path)
{
    struct stat status {};
    FileStamp stamp;
    if (stat(path.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<long long>(status.st_size);
    stamp.modifiedTicks = Nanoseconds(status.st_mtim);
    stamp.volume = static_cast<unsigned long long>(status.st_dev);
    stamp.fileIndex = static_cast<unsigned long long>(status.st_ino);
    stamp.changedTicks = Nanoseconds(status.st_ctim);
    return stamp;
}

// What is no regular file is not even opened: opening a device may set it
// going. A path that changes between the look and the open is still opened
// without waiting: opening a named pipe for reading waits for a writer, and
// a terminal may wait for its line, unless the open may not block. On a
// regular file, which is all that is then read, the flag changes nothing.
FileForReading::FileForReading(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        opened = ReadFileResult::NotRegularFile;
        return;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return;
    native = descriptor;
    if (fstat(descriptor, &status) != 0)
        return;
    if (!S_ISREG(status.st_mode)) {
        opened = ReadFileResult::NotRegularFile;
        return;
    }
    opened = ReadFileResult::Read;
    length = static_cast<std::int64_t>(status.st_size);
}

FileForReading::~FileForReading()
{
    if (native >= 0)
        close(static_cast<int>(native));
}

std::int64_t FileForReading::ReadSome(std::uint8_t* at, std::size_t count)
{
    for (;;) {
        const ssize_t got = read(static_cast<int>(native), at, count);
        if (got >= 0 || errno != EINTR)
            return static_cast<std::int64_t>(got);
    }
}

bool GetEnvironment(const char* name, std::string& value)
{
    const char* found = std::getenv(name);
    if (found == nullptr)
        return false;
    value = found;
    return true;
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
