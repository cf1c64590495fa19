// The values of an OpenCV storage node as OpenCV's cascade reader takes them,
// for the checks of this folder: each answers nothing where the reader would
// get a value it can't use (a text for a number, a float it can't hold), and
// none of them throws.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <opencv2/core/persistence.hpp>

#include "effect/cascade/CascadeFlaw.h"

namespace cascade {

// An integer written as one. The reader rounds a real number, and takes
// any text for INT_MAX; no cascade writes either.
std::optional<int> IntegerOf(const cv::FileNode& node);

// A number whose single-precision value is finite, as the reader converts it.
std::optional<float> FiniteFloatOf(const cv::FileNode& node);

// The member called name of a map node; an empty node when there is none, or
// when node is no map (where OpenCV's lookup would throw).
cv::FileNode MemberOf(const cv::FileNode& node, const char* name);

// A Haar feature as both cascade formats write it: one to three weighted
// rectangles (the detector's array holds three), each x, y, width, height
// and a weight, and whether it is tilted.
struct HaarRect {
    std::array<int, 4> box{};
    float weight = 0.0f;
};
struct HaarFeature {
    std::vector<HaarRect> rects;
    bool tilted = false;
};
constexpr std::size_t kMaxHaarRects = 3;

// Reads the feature at node, whose numbers are checked as numbers only
// (where they lie is the caller's); None, or the first flaw.
CascadeFlaw ReadHaarFeature(const cv::FileNode& node, HaarFeature& feature);

}  // namespace cascade
