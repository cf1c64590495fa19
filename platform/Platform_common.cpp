// The parts of the platform layer that read the same on every system:
// cutting a module path down to its folder, and reading a whole file once a
// system side has opened it.
#include "platform/Platform.h"
#include "platform/Platform_common.h"

namespace platform {

std::string FolderOfFile(const std::string& path)
{
    const auto last = path.find_last_of("\\/");
    if (path.empty() || last == std::string::npos)
        return std::string();
    return path.substr(0, last + 1);
}

ReadFileResult ReadRegularFile(const std::string& path, std::int64_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    FileForReading file(path);
    if (file.Opened() != ReadFileResult::Read)
        return file.Opened();
    return ReadWholeOpenedFile(file.Length(), maxBytes, bytes,
                               [&file](std::uint8_t* at, std::size_t count) { return file.ReadSome(at, count); });
}

bool IsRegularFile(const std::string& path)
{
    return FileForReading(path).Opened() == ReadFileResult::Read;
}

}  // namespace platform
