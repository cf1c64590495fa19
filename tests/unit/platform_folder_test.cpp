// The folder part of the plug-in's own file path, as both system sides cut it:
// Windows paths may mix both separators, and a bare name has no folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/Platform_common.h"

namespace {

TEST(FolderOfFile, KeepsEverythingUpToTheLastSeparatorOfEitherKind)
{
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/usr/lib/ZevFaceTracker.so", "/usr/lib/"},
        {"C:\\Plugins\\ZevFaceTracker.dll", "C:\\Plugins\\"},
        {"C:/Host\\Plugins/ZevFaceTracker.dll", "C:/Host\\Plugins/"},
        {"C:\\Plugins/sub\\ZevFaceTracker.dll", "C:\\Plugins/sub\\"},
        {"/ZevFaceTracker.so", "/"},
        {"ZevFaceTracker.so", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FolderOfFile(c.path), std::string(c.folder)) << c.path;
}

}  // namespace
