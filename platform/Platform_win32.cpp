// Win32 side of the platform layer: the library finds its own file from an
// address inside it, probes paths by their attributes, reads files through
// handles, reads the environment and writes debug lines to the debugger.
// Every path goes to the wide functions, as the host's text read in UTF-8 or
// in the ANSI code page, in its \\?\ form, and only when it names no device.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/Platform.h"
#include "platform/Platform_common.h"
#include "platform/WindowsPaths.h"

#include <algorithm>
#include <climits>

#include <GL/glew.h>

namespace platform {

namespace {

// The classic MAX_PATH, where a path's buffer starts; it grows for a longer
// one up to the longest path the wide functions take.
constexpr DWORD kFirstPathBufferSize = 260;
constexpr DWORD kLongestPath = 32768;
// ReadFile counts in DWORDs: a larger file is read a gigabyte at a time.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

// A path of the host's as the wide functions are to be given it.
struct WidePath {
    std::wstring text;    // empty when the path can't be used
    bool device = false;  // refused unopened and unprobed: it names a device
};

// Host text that is not UTF-8 is in the ANSI code page; false when it is not
// that either.
bool FromAnsiCodePage(const std::string& text, std::u16string& utf16)
{
    if (text.empty() || text.size() > INT_MAX)
        return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) != length)
        return false;
    utf16.assign(wide.begin(), wide.end());
    return true;
}

// Calls fill(buffer, size) with a buffer that grows until what fill answers
// fits; fill answers the length it wrote, or the size it needs, as
// GetFullPathNameW and GetModuleFileNameW do. Empty on failure.
template <typename Fill>
std::wstring GrowingBuffer(Fill fill)
{
    std::wstring buffer(kFirstPathBufferSize, L'\0');
    for (;;) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0 || (length >= buffer.size() && buffer.size() > kLongestPath))
            return std::wstring();
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(std::max<std::size_t>(length, buffer.size() * 2));
    }
}

// The full path of a relative one, from the current folder, with "." and
// ".." resolved; also what Windows makes of devices, such as \\.\NUL for
// C:\folder\NUL.png.
std::u16string FullPath(const std::u16string& path)
{
    const std::wstring wide(path.begin(), path.end());
    const std::wstring full = GrowingBuffer([&wide](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
    });
    return std::u16string(full.begin(), full.end());
}

WidePath WidePathOf(const std::string& hostText)
{
    std::u16string path;
    if (const std::optional<std::u16string> utf16 = Utf16FromUtf8(hostText))
        path = *utf16;
    else if (!FromAnsiCodePage(hostText, path))
        return {};
    if (NamesWindowsDevice(path))
        return {std::wstring(), true};
    if (!IsVerbatimPath(path)) {
        path = FullPath(path);
        if (path.empty())
            return {};
        if (NamesWindowsDevice(path))
            return {std::wstring(), true};
    }
    const std::u16string longForm = LongPathForm(path);
    return {std::wstring(longForm.begin(), longForm.end()), false};
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

long long Ticks(const FILETIME& time)
{
    return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// Which file a disk file is, and when it last changed: only a handle tells.
// Opened without access to its data, which no other program's sharing
// refuses and which reads nothing.
void AddIdentity(const std::wstring& path, FileStamp& stamp)
{
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information)) {
        stamp.volume = information.dwVolumeSerialNumber;
        stamp.fileIndex = (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                          information.nFileIndexLow;
        FILE_BASIC_INFO basic{};
        if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
            stamp.changedTicks = static_cast<long long>(basic.ChangeTime.QuadPart);
    }
    CloseHandle(file);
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

// The folder comes back in UTF-8, as the effect's other folder texts and its
// log lines are; any length of path is taken whole.
std::string ModuleDirectory()
{
    // From an address inside this library, whatever its file is called, and
    // without holding a reference that would keep it loaded.
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&ModuleDirectory), &module))
        return std::string();
    // A path cut to the buffer comes back as long as the buffer: it grows.
    const std::wstring path = GrowingBuffer([module](wchar_t* buffer, DWORD size) {
        const DWORD length = GetModuleFileNameW(module, buffer, size);
        return length < size ? length : size;
    });
    return FolderOfFile(Utf8FromUtf16(std::u16string(path.begin(), path.end())));
}

bool PathExists(const std::string& path)
{
    const WidePath wide = WidePathOf(path);
    return !wide.text.empty() && GetFileAttributesW(wide.text.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The attributes come without opening anything; the file's identity needs a
// handle, so it is read only for a plain file: a folder, a link (which may
// lead anywhere) or a device is stamped by its attributes alone.
FileStamp StampOfFile(const std::string& path)
{
    FileStamp stamp;
    const WidePath wide = WidePathOf(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (wide.text.empty() || !GetFileAttributesExW(wide.text.c_str(), GetFileExInfoStandard, &data))
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<long long>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) |
                                        data.nFileSizeLow);
    stamp.modifiedTicks = Ticks(data.ftLastWriteTime);
    const DWORD notPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((data.dwFileAttributes & notPlainFile) == 0)
        AddIdentity(wide.text, stamp);
    return stamp;
}

// A path that names a device (NUL, CON, COM1, also as X:\folder\NUL.png, a
// pipe's \\.\pipe\ name) is refused before anything opens it. What else
// opens is read only when it is a disk file: a read on anything else may wait
// forever. Under Wine a Unix named pipe opens without waiting, and is a pipe.
// Others may go on reading, writing and deleting the file meanwhile; one
// that another program holds without sharing fails to open, which may pass.
FileForReading::FileForReading(const std::string& path)
{
    const WidePath wide = WidePathOf(path);
    if (wide.device)
        opened = ReadFileResult::NotRegularFile;
    if (wide.text.empty())
        return;
    const HANDLE file = CreateFileW(wide.text.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A folder does not open as a file at all.
        if (IsFolder(wide.text))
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

// In UTF-8, as the folders made from it are: the C runtime's copy of the
// environment holds it in the ANSI code page, where a user's folder named
// outside it is lost. An empty value is a value.
bool GetEnvironment(const char* name, std::string& value)
{
    const std::u16string utf16Name = Utf16FromUtf8(name).value_or(u"");
    const std::wstring wideName(utf16Name.begin(), utf16Name.end());
    SetLastError(ERROR_SUCCESS);
    const std::wstring found = GrowingBuffer([&wideName](wchar_t* buffer, DWORD size) {
        return GetEnvironmentVariableW(wideName.c_str(), buffer, size);
    });
    if (found.empty() && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return false;
    value = Utf8FromUtf16(std::u16string(found.begin(), found.end()));
    return true;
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
