// The values of an OpenCV storage node as OpenCV's cascade reader takes them,
// for the checks of this folder: each answers nothing where the reader would
// get a value it can't use (a text for a number, a float it can't hold), and
// none of them throws.
#pragma once

#include <optional>

#include <opencv2/core/persistence.hpp>

namespace cascade {

// An integer written as one. The reader rounds a real number, and takes
// any text for INT_MAX; no cascade writes either.
std::optional<int> IntegerOf(const cv::FileNode& node);

// A number whose single-precision value is finite, as the reader converts it.
std::optional<float> FiniteFloatOf(const cv::FileNode& node);

// The member called name of a map node; an empty node when there is none, or
// when node is no map (where OpenCV's lookup would throw).
cv::FileNode MemberOf(const cv::FileNode& node, const char* name);

}  // namespace cascade
