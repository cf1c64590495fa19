// Win32 side of the platform layer: the library finds its own file from an
// address inside it, probes paths by their attributes, reads files through
// handles and writes debug lines to the debugger.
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
// ReadFile counts in DWORDs: a larger file is read a gigabyte at a time.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HANDLE AsHandle(std::intptr_t native)
{
    return reinterpret_cast<HANDLE>(native);
}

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

// Devices (NUL, CON, COM1, also as X:\folder\NUL.png), named pipes and
// volumes open at once, but only a disk file is read: a read on the others
// may wait forever. Under Wine a Unix named pipe opens the same way, without
// waiting, and is a pipe. Others may go on reading, writing and deleting the
// file meanwhile; one that another program holds without sharing fails to
// open, which may pass.
FileForReading::FileForReading(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A folder does not open as a file at all.
        if (IsFolder(path))
            opened = ReadFileResult::NotRegularFile;
        return;
    }
    native = reinterpret_cast<std::intptr_t>(file);
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) != FILE_TYPE_DISK ||
        (GetFileInformationByHandle(file, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
        opened = ReadFileResult::NotRegularFile;
        return;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return;
    opened = ReadFileResult::Read;
    length = static_cast<std::int64_t>(size.QuadPart);
}

FileForReading::~FileForReading()
{
    if (AsHandle(native) != INVALID_HANDLE_VALUE)
        CloseHandle(AsHandle(native));
}

std::int64_t FileForReading::ReadSome(std::uint8_t* at, std::size_t count)
{
    DWORD got = 0;
    if (!ReadFile(AsHandle(native), at, static_cast<DWORD>(std::min(count, kLargestRead)), &got, nullptr))
        return -1;
    return static_cast<std::int64_t>(got);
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
