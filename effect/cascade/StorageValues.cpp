#include "effect/cascade/StorageValues.h"

#include <cfloat>
#include <cmath>

namespace cascade {

std::optional<int> IntegerOf(const cv::FileNode& node)
{
    if (!node.isInt())
        return std::nullopt;
    return static_cast<int>(node);
}

std::optional<float> FiniteFloatOf(const cv::FileNode& node)
{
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

}  // namespace cascade
