#include "tests/windows/WindowsFolders.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>


namespace windows_suite {

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The part of path after its last separator.
std::string NameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void RemoveAllAt(const std::wstring& verbatim)
{
    // FindFirstFileW searches inside the folder, so a closing backslash is added once, making the
    // pattern ...\x\*.
    const std::wstring folder = IsSeparator(verbatim.back()) ? verbatim : verbatim + L"\\";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    // The search fails on a file or on a missing path, which is then deleted as a file.
    if (search == INVALID_HANDLE_VALUE) {
        DeleteFileW(verbatim.c_str());
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            RemoveAllAt(folder + name);
        else
            DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // RemoveDirectoryW removes only an empty folder, so a file still held keeps its folder in
    // place.
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    char temporary[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temporary, temporary);
    // A result of 0 is a failure; a length past MAX_PATH is the size a longer buffer would need.
    if (length == 0 || length > MAX_PATH)
        return;
    // CreateDirectoryA fails on a name that already exists, so each attempt tries the tick count
    // plus attempt, for example 90000 and then 90001.
    for (unsigned attempt = 0; attempt < 1000 && path.empty(); ++attempt) {
        const std::string candidate = std::string(temporary) + prefix + "-" + std::to_string(GetCurrentProcessId()) +
                                      "-" + std::to_string(GetTickCount() + attempt) + "\\";
        if (CreateDirectoryA(candidate.c_str(), nullptr))
            path = candidate;
    }
}

ScratchFolder::~ScratchFolder()
{
    if (!path.empty())
        RemoveAll(path);
}

std::wstring WideFromUtf8(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::wstring Verbatim(const std::string& path)
{
    const std::wstring wide = WideFromUtf8(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
    // The first call counts the terminator and the second doesn't, so "C:\a" gives 5 and then 4,
    // and resize drops the terminator.
    full.resize(GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    // For example, \\srv\share\x becomes \\?\UNC\srv\share\x.
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool MakeFolders(const std::string& folder)
{
    const std::wstring path = Verbatim(folder);
    // Each folder from the drive's root down: \\?\C:\ is 7 characters.
    for (std::size_t at = 7; at <= path.size(); ++at) {
        // Each prefix that ends before a separator is created, then the whole path. Failures on
        // folders that already exist do no harm, because the attributes read afterwards decide the
        // result.
        if (at == path.size() || IsSeparator(path[at]))
            CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CopyInto(const std::string& file, const std::string& folder)
{
    return CopyFileW(Verbatim(file).c_str(), Verbatim(folder + "\\" + NameOf(file)).c_str(), FALSE) != 0;
}

bool WriteFileAt(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const HANDLE file =
        CreateFileW(Verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    // The handle is closed even after a failed write.
    return CloseHandle(file) && wrote;
}

void RemoveAll(const std::string& path)
{
    RemoveAllAt(Verbatim(path));
}

ProfileOverride::ProfileOverride(const std::string& value)
{
    const DWORD size = GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
    if (size > 0) {
        std::wstring current(size, L'\0');
        current.resize(GetEnvironmentVariableW(L"USERPROFILE", current.data(), size));
        saved = current;
    }
    SetEnvironmentVariableW(L"USERPROFILE", WideFromUtf8(value).c_str());
}

ProfileOverride::~ProfileOverride()
{
    // With nothing saved, a null value deletes USERPROFILE.
    SetEnvironmentVariableW(L"USERPROFILE", saved ? saved->c_str() : nullptr);
}

}  // namespace windows_suite
