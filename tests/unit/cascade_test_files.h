// Cascade files for the tests: the stock cascades of Debian's opencv-data,
// edits of their text, the old format written from the current one, and a
// grey picture with a face to run detection on.
#pragma once

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include "effect/cascade/CascadeFlaw.h"

namespace cascade {

// gtest shows flaws by name.
inline void PrintTo(CascadeFlaw flaw, std::ostream* out)
{
    static const char* const kNames[] = {
        "None", "NotXml", "NestedTooDeep", "BadXmlTag", "BinaryContent", "Unreadable", "NotACascade", "TooLarge",
        "BadWindow", "BadCategories", "CountMismatch", "BadFeatureRect", "BadFeatureWeight", "BadFeatureIndex",
        "BadTreeShape", "BadTreeIndex", "TreeLoop", "BadThreshold", "BadLeafValue",
    };
    const auto index = static_cast<std::size_t>(flaw);
    *out << (index < std::size(kNames) ? kNames[index] : "?");
}

}  // namespace cascade

namespace cascade_files {

constexpr char kStockFolder[] = "/usr/share/opencv4/";
constexpr char kDefaultCascade[] = "haarcascades/haarcascade_frontalface_default.xml";

// Every stock cascade, as paths below kStockFolder, sorted.
std::vector<std::string> StockCascades();

// The whole file; empty when it can't be read.
std::string ReadText(const std::string& path);
std::vector<std::uint8_t> Bytes(const std::string& text);

// text with one value of an element's text replaced: the element is found by
// looking for each anchor in turn, each after the one before; its text runs
// from the last anchor to the next "<", and value number token of it
// (counted from 0, values parted by white space) becomes value. Adds a test
// failure when the anchors or the value are not there.
std::string WithValue(const std::string& text, const std::vector<std::string>& anchors, int token,
                      const std::string& value);
// text with the value number token of that element removed.
std::string WithoutValue(const std::string& text, const std::vector<std::string>& anchors, int token);
// text with insertion put right after the last anchor.
std::string WithInserted(const std::string& text, const std::vector<std::string>& anchors,
                         const std::string& insertion);

// A Haar cascade in the current format written in the format OpenCV wrote
// before 2.4, as its trainer wrote it: each node with its feature, and its
// children as left_node/right_node or left_val/right_val.
std::string OldFormatOf(const std::string& currentFormat);

// Whether OpenCV alone loads text (by its reader from memory, or through its
// loader from a temporary file for the old format), and the classifier.
bool OpenCvAloneLoads(const std::string& text, cv::CascadeClassifier& classifier);

// The astronaut photograph in grey, upright, as the detector takes it.
cv::Mat AstronautGrey();

// Every window classifier accepts on picture (no grouping), at the effect's
// most sensitive settings and from the smallest window on, sorted.
std::vector<cv::Rect> AcceptedWindows(cv::CascadeClassifier& classifier, const cv::Mat& picture);

}  // namespace cascade_files
