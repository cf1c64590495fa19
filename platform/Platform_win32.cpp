// Win32 side of the platform layer: the library finds its own file from an
// address inside it, probes paths by their attributes and writes debug lines
// to the debugger.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/Platform.h"
#include "platform/Platform_common.h"

#include <algorithm>

#include <GL/glew.h>

namespace platform {

namespace {

// The classic MAX_PATH: a longer module path comes back cut.
constexpr DWORD kModulePathBufferSize = 260;

}  // namespace

char PathSeparator()
{
    return '\\';
}

std::string ModuleDirectory()
{
    char path[kModulePathBufferSize] = {};
    // From an address inside this library, whatever its file is called, and
    // without holding a reference that would keep it loaded.
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&ModuleDirectory), &module))
        return std::string();
    GetModuleFileNameA(module, path, kModulePathBufferSize);

    // Older Windows leaves a cut path without its zero byte: read at most
    // the 259 characters that a terminated path can hold.
    const char* const begin = path;
    return FolderOfFile(std::string(begin, std::find(begin, begin + kModulePathBufferSize - 1, '\0')));
}

bool PathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FileStamp StampOfFile(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FileStamp stamp;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<long long>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) |
                                        data.nFileSizeLow);
    stamp.modifiedTicks = static_cast<long long>(
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime);
    return stamp;
}

void DebuggerOutput(const char* text)
{
    OutputDebugStringA(text);
}

bool InitGLLoader()
{
    return glewInit() == GLEW_OK;
}

}  // namespace platform
