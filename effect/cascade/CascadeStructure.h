// The structure a cascade in OpenCV's current format must have before
// OpenCV's reader sees it.
//
// OpenCV 4.6's reader checks little of what its detector later indexes by:
// a node may name a feature past the feature list, a tree's child may point
// back up the tree, a feature may reach outside the window. The detector
// then reads (or writes) outside its lists on every frame, or never leaves a
// tree. A root that passes CheckCascadeStructure, read with
// cv::CascadeClassifier::read, gives a classifier whose detector, on any
// picture:
//   - reads every feature, node, leaf and category subset inside its lists,
//     and every rectangle sum inside the window it is evaluating;
//   - ends each tree walk at a leaf;
//   - evaluates at most kMaxCascadeNodes nodes a window, over at most
//     kMaxCascadeFeatures features;
//   - sees only finite thresholds, leaf values and weights.
// Only what the format defines is checked; members the reader ignores may
// hold anything.
#pragma once

#include <opencv2/core/persistence.hpp>

#include "effect/cascade/CascadeFlaw.h"

namespace cascade {

// Every window the detector tries runs through all nodes of a cascade that
// accepts it. The largest cascade OpenCV ships has 8,468 (one feature each,
// haarcascade_frontalface_alt_tree.xml); these bounds leave four times that.
// Past them, reading the cascade alone takes seconds (OpenCV grows its lists
// one tree at a time), and each frame longer still.
constexpr int kMaxCascadeNodes = 32768;
constexpr int kMaxCascadeFeatures = 32768;

// OpenCV's reader refuses larger windows.
constexpr int kMaxWindowSide = 1000000;

// True when root is a cascade in the current format (it names a stage type);
// anything else is the old format or no cascade.
bool IsCurrentFormatCascade(const cv::FileNode& root);

// The first flaw of the cascade at root, or None. What OpenCV's storage
// itself may throw is left to the caller.
CascadeFlaw CheckCascadeStructure(const cv::FileNode& root);

}  // namespace cascade
