#include "effect/cascade/CascadeStructure.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "effect/cascade/StorageValues.h"

namespace cascade {

namespace {

enum class FeatureKind { Haar, Lbp };

// An LBP code is one byte: its nodes choose among 256 categories, a subset
// of eight 32-bit words each.
constexpr int kLbpCategories = 256;
constexpr int kLbpSubsetWords = kLbpCategories / 32;

struct Window {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// What the rest of the check needs from the cascade's head.
struct Head {
    FeatureKind kind = FeatureKind::Haar;
    Window window;
    std::size_t nodeValues = 0;  // values per internal node
    std::int64_t featureCount = 0;
};

bool IsText(const cv::FileNode& node, const char* text)
{
    return node.isString() && node.string() == text;
}

CascadeFlaw CheckWindowSide(const cv::FileNode& node, std::int64_t& side)
{
    const std::optional<int> value = IntegerOf(node);
    if (!value || *value < 1 || *value > kMaxWindowSide)
        return CascadeFlaw::BadWindow;
    side = *value;
    return CascadeFlaw::None;
}

// Stage and feature types, window and categories.
CascadeFlaw CheckHead(const cv::FileNode& root, Head& head)
{
    if (!IsText(MemberOf(root, "stageType"), "BOOST"))
        return CascadeFlaw::NotACascade;
    const cv::FileNode featureType = MemberOf(root, "featureType");
    if (IsText(featureType, "HAAR"))
        head.kind = FeatureKind::Haar;
    else if (IsText(featureType, "LBP"))
        head.kind = FeatureKind::Lbp;
    else
        return CascadeFlaw::NotACascade;

    if (CheckWindowSide(MemberOf(root, "width"), head.window.width) != CascadeFlaw::None ||
        CheckWindowSide(MemberOf(root, "height"), head.window.height) != CascadeFlaw::None)
        return CascadeFlaw::BadWindow;

    const cv::FileNode featureParams = MemberOf(root, "featureParams");
    if (!featureParams.isMap())
        return CascadeFlaw::NotACascade;
    // The reader takes a missing count for 0.
    const cv::FileNode countNode = MemberOf(featureParams, "maxCatCount");
    const std::optional<int> categories = countNode.empty() ? std::optional<int>(0) : IntegerOf(countNode);
    const int wanted = head.kind == FeatureKind::Lbp ? kLbpCategories : 0;
    if (categories != wanted)
        return CascadeFlaw::BadCategories;
    // left, right, feature, then a threshold or the category subset
    head.nodeValues = 3 + (head.kind == FeatureKind::Lbp ? kLbpSubsetWords : 1);
    return CascadeFlaw::None;
}

// The integers of a sequence of exactly count integers.
bool ReadIntegers(const cv::FileNode& node, std::size_t count, std::int64_t* values)
{
    if (!node.isSeq() || node.size() != count)
        return false;
    cv::FileNodeIterator it = node.begin();
    for (std::size_t i = 0; i < count; ++i, ++it) {
        const std::optional<int> value = IntegerOf(*it);
        if (!value)
            return false;
        values[i] = *value;
    }
    return true;
}

// The reader's own bounds, which every feature rectangle meets.
bool StartsInsideWindow(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const Window& window)
{
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x < window.width && y < window.height;
}

// A tilted rectangle is turned 45 degrees about its top corner (x, y): it
// reaches h to the left, w to the right and w + h down.
bool HaarRectInside(const HaarRect& rect, bool tilted, const Window& window)
{
    const std::int64_t x = rect.box[0], y = rect.box[1], w = rect.box[2], h = rect.box[3];
    if (!StartsInsideWindow(x, y, w, h, window) || x + w > window.width || y + h > window.height)
        return false;
    return !tilted || (x - h >= 0 && y + w + h <= window.height);
}

CascadeFlaw CheckHaarFeature(const cv::FileNode& node, const Window& window)
{
    HaarFeature feature;
    const CascadeFlaw flaw = ReadHaarFeature(node, feature);
    if (flaw != CascadeFlaw::None)
        return flaw;
    for (const HaarRect& rect : feature.rects)
        if (!HaarRectInside(rect, feature.tilted, window))
            return CascadeFlaw::BadFeatureRect;
    return CascadeFlaw::None;
}

// An LBP feature compares a 3 x 3 grid of w x h blocks from (x, y).
CascadeFlaw CheckLbpFeature(const cv::FileNode& feature, const Window& window)
{
    std::int64_t r[4];
    if (!ReadIntegers(MemberOf(feature, "rect"), 4, r))
        return CascadeFlaw::BadFeatureRect;
    const std::int64_t x = r[0], y = r[1], w = r[2], h = r[3];
    if (!StartsInsideWindow(x, y, w, h, window) || x + 3 * w > window.width || y + 3 * h > window.height)
        return CascadeFlaw::BadFeatureRect;
    return CascadeFlaw::None;
}

CascadeFlaw CheckFeatures(const cv::FileNode& root, Head& head)
{
    const cv::FileNode features = MemberOf(root, "features");
    if (!features.isSeq() || features.size() == 0)
        return CascadeFlaw::NotACascade;
    if (features.size() > static_cast<std::size_t>(kMaxCascadeFeatures))
        return CascadeFlaw::TooLarge;
    head.featureCount = static_cast<std::int64_t>(features.size());
    for (cv::FileNodeIterator it = features.begin(); it != features.end(); ++it) {
        const cv::FileNode feature = *it;
        if (!feature.isMap())
            return CascadeFlaw::NotACascade;
        const CascadeFlaw flaw = head.kind == FeatureKind::Haar ? CheckHaarFeature(feature, head.window)
                                                                : CheckLbpFeature(feature, head.window);
        if (flaw != CascadeFlaw::None)
            return flaw;
    }
    return CascadeFlaw::None;
}

using Children = std::array<std::int64_t, 2>;  // left, right: > 0 a node of the tree, <= 0 minus a leaf

// The detector starts at node 0 and follows children while they are above
// 0; it must reach a leaf on every path, so no path may come back to a node
// already on it. A depth-first walk of the nodes reachable from the root.
bool EveryWalkEndsAtALeaf(const std::vector<Children>& children)
{
    enum : char { kUnseen, kOnPath, kDone };
    std::vector<char> state(children.size(), kUnseen);
    struct Step {
        std::int64_t node;
        int nextChild;
    };
    std::vector<Step> path{{0, 0}};
    state[0] = kOnPath;
    while (!path.empty()) {
        Step& step = path.back();
        if (step.nextChild == 2) {
            state[static_cast<std::size_t>(step.node)] = kDone;
            path.pop_back();
            continue;
        }
        const std::int64_t child = children[static_cast<std::size_t>(step.node)][step.nextChild++];
        if (child <= 0 || state[static_cast<std::size_t>(child)] == kDone)
            continue;
        if (state[static_cast<std::size_t>(child)] == kOnPath)
            return false;
        state[static_cast<std::size_t>(child)] = kOnPath;
        path.push_back({child, 0});
    }
    return true;
}

// One internal node's values, each checked as it is read.
CascadeFlaw CheckNode(cv::FileNodeIterator& value, const Head& head, std::int64_t nodeCount, Children& children)
{
    for (std::int64_t& child : children) {
        const std::optional<int> index = IntegerOf(*value);
        ++value;
        // A node of the tree (never the root), or one of its nodeCount + 1 leaves.
        if (!index || *index >= nodeCount || -static_cast<std::int64_t>(*index) > nodeCount)
            return CascadeFlaw::BadTreeIndex;
        child = *index;
    }
    const std::optional<int> feature = IntegerOf(*value);
    ++value;
    if (!feature || *feature < 0 || *feature >= head.featureCount)
        return CascadeFlaw::BadFeatureIndex;
    if (head.kind == FeatureKind::Haar) {
        const bool finite = FiniteFloatOf(*value).has_value();
        ++value;
        return finite ? CascadeFlaw::None : CascadeFlaw::BadThreshold;
    }
    for (int word = 0; word < kLbpSubsetWords; ++word, ++value)
        if (!IntegerOf(*value))
            return CascadeFlaw::BadTreeShape;
    return CascadeFlaw::None;
}

CascadeFlaw CheckTree(const cv::FileNode& tree, const Head& head, std::int64_t& nodesSoFar)
{
    const cv::FileNode internalNodes = MemberOf(tree, "internalNodes");
    const cv::FileNode leafValues = MemberOf(tree, "leafValues");
    if (internalNodes.empty() || leafValues.empty())
        return CascadeFlaw::NotACascade;
    // The reader cuts the values into whole nodes and walks each tree's
    // nodeCount + 1 leaves; anything else shifts every tree after it.
    const std::size_t values = internalNodes.isSeq() ? internalNodes.size() : 1;
    const std::size_t leaves = leafValues.isSeq() ? leafValues.size() : 1;
    const std::size_t nodeCount = values / head.nodeValues;
    if (nodeCount == 0 || values % head.nodeValues != 0 || leaves != nodeCount + 1)
        return CascadeFlaw::BadTreeShape;
    nodesSoFar += static_cast<std::int64_t>(nodeCount);
    if (nodesSoFar > kMaxCascadeNodes)
        return CascadeFlaw::TooLarge;

    std::vector<Children> children(nodeCount);
    cv::FileNodeIterator value = internalNodes.begin();
    for (Children& node : children) {
        const CascadeFlaw flaw = CheckNode(value, head, static_cast<std::int64_t>(nodeCount), node);
        if (flaw != CascadeFlaw::None)
            return flaw;
    }
    if (!EveryWalkEndsAtALeaf(children))
        return CascadeFlaw::TreeLoop;
    for (cv::FileNodeIterator leaf = leafValues.begin(); leaf != leafValues.end(); ++leaf)
        if (!FiniteFloatOf(*leaf))
            return CascadeFlaw::BadLeafValue;
    return CascadeFlaw::None;
}

// A count the file states must match its list; the reader counts the list.
bool StatedCountMatches(const cv::FileNode& stated, std::size_t listed)
{
    if (stated.empty())
        return true;
    const std::optional<int> count = IntegerOf(stated);
    return count && *count >= 0 && static_cast<std::size_t>(*count) == listed;
}

CascadeFlaw CheckStage(const cv::FileNode& stage, const Head& head, std::int64_t& nodesSoFar)
{
    if (!stage.isMap())
        return CascadeFlaw::NotACascade;
    // The reader lowers it by 1e-5, which keeps a finite float finite.
    if (!FiniteFloatOf(MemberOf(stage, "stageThreshold")))
        return CascadeFlaw::BadThreshold;
    const cv::FileNode trees = MemberOf(stage, "weakClassifiers");
    if (!trees.isSeq() || trees.size() == 0)
        return CascadeFlaw::NotACascade;
    if (!StatedCountMatches(MemberOf(stage, "maxWeakCount"), trees.size()))
        return CascadeFlaw::CountMismatch;
    for (cv::FileNodeIterator it = trees.begin(); it != trees.end(); ++it) {
        const cv::FileNode tree = *it;
        if (!tree.isMap())
            return CascadeFlaw::NotACascade;
        const CascadeFlaw flaw = CheckTree(tree, head, nodesSoFar);
        if (flaw != CascadeFlaw::None)
            return flaw;
    }
    return CascadeFlaw::None;
}

CascadeFlaw CheckStages(const cv::FileNode& root, const Head& head)
{
    const cv::FileNode stages = MemberOf(root, "stages");
    if (!stages.isSeq() || stages.size() == 0)
        return CascadeFlaw::NotACascade;
    if (!StatedCountMatches(MemberOf(root, "stageNum"), stages.size()))
        return CascadeFlaw::CountMismatch;
    std::int64_t nodes = 0;
    for (cv::FileNodeIterator it = stages.begin(); it != stages.end(); ++it) {
        const CascadeFlaw flaw = CheckStage(*it, head, nodes);
        if (flaw != CascadeFlaw::None)
            return flaw;
    }
    return CascadeFlaw::None;
}

}  // namespace

bool IsCurrentFormatCascade(const cv::FileNode& root)
{
    return !MemberOf(root, "stageType").empty();
}

CascadeFlaw CheckCascadeStructure(const cv::FileNode& root)
{
    if (!root.isMap())
        return CascadeFlaw::NotACascade;
    Head head;
    CascadeFlaw flaw = CheckHead(root, head);
    if (flaw == CascadeFlaw::None)
        flaw = CheckFeatures(root, head);
    if (flaw == CascadeFlaw::None)
        flaw = CheckStages(root, head);
    return flaw;
}

}  // namespace cascade
