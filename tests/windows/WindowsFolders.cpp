#include "tests/windows/WindowsFolders.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace windows_suite {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    char temporary[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temporary, temporary);
    if (length == 0 || length > MAX_PATH)
        return;
    for (unsigned attempt = 0; attempt < 1000 && path.empty(); ++attempt) {
        const std::string candidate = std::string(temporary) + prefix + "-" + std::to_string(GetCurrentProcessId()) +
                                      "-" + std::to_string(GetTickCount() + attempt) + "\\";
        if (CreateDirectoryA(candidate.c_str(), nullptr))
            path = candidate;
    }
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    if (!path.empty())
        fs::remove_all(path, ignored);
}

bool MakeFolders(const std::string& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error);
}

bool CopyInto(const std::string& file, const std::string& folder)
{
    std::error_code error;
    const fs::path source(file);
    fs::copy_file(source, fs::path(folder) / source.filename(), fs::copy_options::overwrite_existing, error);
    return !error;
}

ProfileOverride::ProfileOverride(const std::string& value)
{
    if (const char* current = std::getenv("USERPROFILE"))
        saved = current;
    _putenv_s("USERPROFILE", value.c_str());
}

ProfileOverride::~ProfileOverride()
{
    // An empty value removes the variable.
    _putenv_s("USERPROFILE", saved ? saved->c_str() : "");
}

}  // namespace windows_suite
