// Every cascade file that ever crashed or hung OpenCV's reader or detector
// (kept in tests/data/cascade-crashers/) is refused, and leaves the
// classifier empty, so the detector never runs on it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "effect/cascade/CascadeLoading.h"
#include "tests/unit/cascade_test_files.h"

namespace {

TEST(CascadeCrashers, EachIsRefused)
{
    const std::filesystem::path folder = std::filesystem::path(ZEV_SOURCE_DIR) / "tests/data/cascade-crashers";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        cv::CascadeClassifier classifier;
        EXPECT_NE(cascade::LoadFromMemory(cascade_files::Bytes(cascade_files::ReadText(entry.path().string())),
                                          classifier),
                  cascade::CascadeFlaw::None);
        EXPECT_TRUE(classifier.empty());
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
