// Folders, files and environment for the Windows suite: a scratch folder of
// its own under the system's temporary folder, folders and files made and
// copied at paths of any length and in any script, and "USERPROFILE" set for
// the length of a scope.
//
// Paths are UTF-8, as the suite hands them to the plug-in, and full; the
// suite's own calls take them in their \\?\ form, so that they reach past 260
// characters. Folder texts are Windows paths with backslashes, and folders
// end with one, as the plug-in writes its candidate folders. Removal is best
// effort: a file still held by a loaded library stays behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace windows_suite {

class ScratchFolder {
public:
    // A new, empty folder named after prefix.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, ending with a backslash; empty when it could not be made.
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// The wide text of UTF-8 text.
std::wstring WideFromUtf8(const std::string& utf8);

// The \\?\ form of a UTF-8 path, made from its full path.
std::wstring Verbatim(const std::string& path);

// Makes the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& folder);

// Copies file into folder under its own name; true on success.
bool CopyInto(const std::string& file, const std::string& folder);

// Writes bytes to a new file at path, or over the file there; true on
// success.
bool WriteFileAt(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Removes the file or folder at path with all it holds; best effort.
void RemoveAll(const std::string& path);

// Sets "USERPROFILE" in the process's environment, where the plug-in reads
// it, to value (UTF-8) while it lives, then puts back what was there.
class ProfileOverride {
public:
    explicit ProfileOverride(const std::string& value);
    ~ProfileOverride();
    ProfileOverride(const ProfileOverride&) = delete;
    ProfileOverride& operator=(const ProfileOverride&) = delete;

private:
    std::optional<std::wstring> saved;
};

}  // namespace windows_suite
