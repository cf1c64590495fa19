/*
 * Reads the numbers and members of OpenCV storage nodes without throwing, and builds Haar features
 * from them: ReadHaarFeature checks a feature's layout and hands each rectangle's five values to
 * IntegerOf and FiniteFloatOf.
 */
#include "effect/cascade/StorageValues.h"

#include <cfloat>
#include <cmath>

namespace cascade {

std::optional<int> IntegerOf(const cv::FileNode& node)
{
    // A real node fails even when its value is whole, so 24.0 where an integer belongs is refused.
    if (!node.isInt())
        return std::nullopt;
    return static_cast<int>(node);
}

std::optional<float> FiniteFloatOf(const cv::FileNode& node)
{
    // Integer nodes count as numbers too; 1e39 is finite as a double but above FLT_MAX, so it
    // answers nothing.
    if (!node.isInt() && !node.isReal())
        return std::nullopt;
    const double value = static_cast<double>(node);
    // Outside the float range the reader's conversion is undefined.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(value);
}

cv::FileNode MemberOf(const cv::FileNode& node, const char* name)
{
    if (!node.isMap())
        return cv::FileNode();
    return node[name];
}

namespace {

CascadeFlaw ReadHaarRect(const cv::FileNode& node, HaarRect& rect)
{
    // Four integers, then the weight: a wrong length or a non-integer gives BadFeatureRect, and a
    // bad weight alone gives BadFeatureWeight.
    if (!node.isSeq() || node.size() != 5)
        return CascadeFlaw::BadFeatureRect;
    cv::FileNodeIterator value = node.begin();
    for (int& v : rect.box) {
        const std::optional<int> number = IntegerOf(*value);
        ++value;
        if (!number)
            return CascadeFlaw::BadFeatureRect;
        v = *number;
    }
    const std::optional<float> weight = FiniteFloatOf(*value);
    if (!weight)
        return CascadeFlaw::BadFeatureWeight;
    rect.weight = *weight;
    return CascadeFlaw::None;
}

}  // namespace

CascadeFlaw ReadHaarFeature(const cv::FileNode& node, HaarFeature& feature)
{
    const cv::FileNode rects = MemberOf(node, "rects");
    const cv::FileNode tilted = MemberOf(node, "tilted");
    // A tilted member that is present must be an integer; any nonzero value tilts the feature.
    if (!rects.isSeq() || (!tilted.empty() && !tilted.isInt()))
        return CascadeFlaw::NotACascade;
    if (rects.size() < 1 || rects.size() > kMaxHaarRects)
        return CascadeFlaw::BadFeatureRect;
    feature.tilted = !tilted.empty() && static_cast<int>(tilted) != 0;
    feature.rects.resize(rects.size());
    cv::FileNodeIterator it = rects.begin();
    for (HaarRect& rect : feature.rects) {
        const CascadeFlaw flaw = ReadHaarRect(*it, rect);
        ++it;
        if (flaw != CascadeFlaw::None)
            return flaw;
    }
    return CascadeFlaw::None;
}

}  // namespace cascade
