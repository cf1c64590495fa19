// Cascades in the format OpenCV wrote before version 2.4 (a "size" pair and
// stages of "trees"; OpenCV still ships haarcascade_licence_plate_rus_16stages.xml
// so). OpenCV's loader converts them to the current format and reads that;
// the conversion here gives the same cascade, but checks what OpenCV's
// converter trusts: it writes a feature's fourth rectangle past its
// three-rectangle array. The result is checked as any current-format
// cascade before it is read.
#pragma once

#include <string>

#include <opencv2/core/persistence.hpp>

#include "effect/cascade/CascadeFlaw.h"

namespace cascade {

// True when root holds a cascade in the old format (it has a "size").
bool IsOldFormatCascade(const cv::FileNode& root);

// The cascade at root, written as OpenCV's storage XML in the current
// format into currentFormat; or the first flaw that keeps it from being
// converted (currentFormat is then left empty). What OpenCV's storage itself
// may throw is left to the caller.
CascadeFlaw ConvertOldFormatCascade(const cv::FileNode& root, std::string& currentFormat);

}  // namespace cascade
