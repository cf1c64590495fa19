/*
 * Turns an old-format Haar cascade into the text of a current-format one. ReadCascade walks the
 * size pair and the stages of trees into the Cascade, Stage, Tree and Node structs, giving every
 * node a feature of its own and every leaf value a slot in its tree's leaf list;
 * WriteCurrentFormat then writes those structs through OpenCV's in-memory XML writer. Only numbers
 * are checked while reading: node indices, window sides and empty stage lists pass through, and
 * are refused when the written text is checked like any current-format cascade.
 */
#include "effect/cascade/OldCascadeFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

#include "effect/cascade/CascadeStructure.h"
#include "effect/cascade/StorageValues.h"

namespace cascade {

namespace {

// One internal node in the current format: children > 0 are nodes of the
// tree, children <= 0 minus its leaves.
struct Node {
    int left = 0;
    int right = 0;
    int feature = 0;
    float threshold = 0.0f;
};

// leaves holds the tree's leaf values in the order ReadChild met them, so a child of -k names
// leaves[k].
struct Tree {
    std::vector<Node> nodes;
    std::vector<float> leaves;
};

struct Stage {
    double threshold = 0.0;
    std::vector<Tree> trees;
};

struct Cascade {
    int width = 0;
    int height = 0;
    std::vector<Stage> stages;
    std::vector<HaarFeature> features;  // one for each node, in node order
};

// A child is either a leaf value, which joins the tree's leaves and becomes
// minus its index there, or the index of another node of the tree.
CascadeFlaw ReadChild(const cv::FileNode& node, const char* leafName, const char* nodeName, Tree& tree, int& child)
{
    const cv::FileNode leaf = MemberOf(node, leafName);
    if (!leaf.empty()) {
        const std::optional<float> value = FiniteFloatOf(leaf);
        if (!value)
            return CascadeFlaw::BadLeafValue;
        // Minus the index before the push: the first leaf value gives 0 and the second -1, so with
        // leaves [0.5, -0.3] the children are 0 and -1.
        child = -static_cast<int>(tree.leaves.size());
        tree.leaves.push_back(*value);
        return CascadeFlaw::None;
    }
    // A node index is taken as written; whether it lies inside the tree, or leads back to a node
    // on its path, is left to the current format's check of the converted text.
    const std::optional<int> index = IntegerOf(MemberOf(node, nodeName));
    if (!index)
        return CascadeFlaw::BadTreeIndex;
    child = *index;
    return CascadeFlaw::None;
}

CascadeFlaw ReadNode(const cv::FileNode& node, Cascade& cascade, Tree& tree)
{
    if (!node.isMap())
        return CascadeFlaw::NotACascade;
    // Each node adds one feature, so this bound on the features also holds the node count to
    // kMaxCascadeNodes.
    if (cascade.features.size() >= static_cast<std::size_t>(kMaxCascadeNodes))
        return CascadeFlaw::TooLarge;
    HaarFeature feature;
    CascadeFlaw flaw = ReadHaarFeature(MemberOf(node, "feature"), feature);
    if (flaw != CascadeFlaw::None)
        return flaw;
    Node converted;
    // The node names the feature it is about to append: with three features already read, it gets
    // 3 and its feature lands at index 3.
    converted.feature = static_cast<int>(cascade.features.size());
    cascade.features.push_back(std::move(feature));
    const std::optional<float> threshold = FiniteFloatOf(MemberOf(node, "threshold"));
    if (!threshold)
        return CascadeFlaw::BadThreshold;
    converted.threshold = *threshold;
    flaw = ReadChild(node, "left_val", "left_node", tree, converted.left);
    if (flaw == CascadeFlaw::None)
        flaw = ReadChild(node, "right_val", "right_node", tree, converted.right);
    tree.nodes.push_back(converted);
    return flaw;
}

CascadeFlaw ReadStage(const cv::FileNode& node, Cascade& cascade, Stage& stage)
{
    if (!node.isMap())
        return CascadeFlaw::NotACascade;
    const cv::FileNode threshold = MemberOf(node, "stage_threshold");
    if (!FiniteFloatOf(threshold))
        return CascadeFlaw::BadThreshold;
    stage.threshold = static_cast<double>(threshold);
    // Every stage has a tree and every tree a node (the current format's
    // check would refuse them later): so the node bound holds the lists.
    const cv::FileNode trees = MemberOf(node, "trees");
    if (!trees.isSeq() || trees.size() == 0)
        return CascadeFlaw::NotACascade;
    for (cv::FileNodeIterator tree = trees.begin(); tree != trees.end(); ++tree) {
        const cv::FileNode treeNodes = *tree;
        if (!treeNodes.isSeq() || treeNodes.size() == 0)
            return CascadeFlaw::BadTreeShape;
        stage.trees.emplace_back();
        for (cv::FileNodeIterator treeNode = treeNodes.begin(); treeNode != treeNodes.end(); ++treeNode) {
            const CascadeFlaw flaw = ReadNode(*treeNode, cascade, stage.trees.back());
            if (flaw != CascadeFlaw::None)
                return flaw;
        }
    }
    return CascadeFlaw::None;
}

CascadeFlaw ReadCascade(const cv::FileNode& root, Cascade& cascade)
{
    const cv::FileNode size = MemberOf(root, "size");
    if (!size.isSeq() || size.size() != 2)
        return CascadeFlaw::BadWindow;
    // Sides are only read as integers here; a side below 1 or above kMaxWindowSide is refused as
    // BadWindow when the converted text is checked.
    const std::optional<int> width = IntegerOf(size[0]);
    const std::optional<int> height = IntegerOf(size[1]);
    if (!width || !height)
        return CascadeFlaw::BadWindow;
    cascade.width = *width;
    cascade.height = *height;
    const cv::FileNode stages = MemberOf(root, "stages");
    // An empty stage list converts without a flaw; the current-format check then refuses it as
    // NotACascade.
    if (!stages.isSeq())
        return CascadeFlaw::NotACascade;
    for (cv::FileNodeIterator it = stages.begin(); it != stages.end(); ++it) {
        cascade.stages.emplace_back();
        const CascadeFlaw flaw = ReadStage(*it, cascade, cascade.stages.back());
        if (flaw != CascadeFlaw::None)
            return flaw;
    }
    return CascadeFlaw::None;
}

void WriteStages(cv::FileStorage& out, const Cascade& cascade)
{
    out << "stages" << "[";
    for (const Stage& stage : cascade.stages) {
        // maxWeakCount is the stage's own tree count, so the stated count matches its list when
        // the result is checked.
        out << "{" << "maxWeakCount" << static_cast<int>(stage.trees.size()) << "stageThreshold" << stage.threshold
            << "weakClassifiers" << "[";
        for (const Tree& tree : stage.trees) {
            // Each node gives four values, left, right, feature and threshold, the count the
            // current-format check expects of a Haar node.
            out << "{" << "internalNodes" << "[:";
            for (const Node& node : tree.nodes)
                out << node.left << node.right << node.feature << node.threshold;
            out << "]" << "leafValues" << "[:";
            for (float leaf : tree.leaves)
                out << leaf;
            out << "]" << "}";
        }
        out << "]" << "}";
    }
    out << "]";
}

// As OpenCV's converter writes them: the first two rectangles always (a
// missing second one as zeros), a third only with a weight.
void WriteFeatures(cv::FileStorage& out, const Cascade& cascade)
{
    out << "features" << "[";
    for (const HaarFeature& feature : cascade.features) {
        out << "{" << "rects" << "[";
        for (std::size_t i = 0; i < kMaxHaarRects; ++i) {
            // A default HaarRect is a zero box of weight 0: a one-rectangle feature gets a zero
            // second rectangle and stops at the third, whose weight is 0.
            const HaarRect rect = i < feature.rects.size() ? feature.rects[i] : HaarRect();
            if (i >= 2 && std::fabs(rect.weight) < FLT_EPSILON)
                break;
            out << "[:" << rect.box[0] << rect.box[1] << rect.box[2] << rect.box[3] << rect.weight << "]";
        }
        out << "]";
        // Written only when tilted; ReadHaarFeature takes a missing tilted as not tilted.
        if (feature.tilted)
            out << "tilted" << 1;
        out << "}";
    }
    out << "]";
}

std::string WriteCurrentFormat(const Cascade& cascade)
{
    // The largest tree count of any stage, written as the stage parameters' maxWeakCount.
    std::size_t maxTrees = 0;
    for (const Stage& stage : cascade.stages)
        maxTrees = std::max(maxTrees, stage.trees.size());
    // The ".xml" name makes OpenCV write XML, so LoadText reads the result back as storage XML,
    // just as it reads a file.
    cv::FileStorage out(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    out << "cascade" << "{" << "stageType" << "BOOST" << "featureType" << "HAAR" << "width" << cascade.width
        << "height" << cascade.height << "stageParams" << "{" << "maxWeakCount" << static_cast<int>(maxTrees) << "}"
        << "featureParams" << "{" << "maxCatCount" << 0 << "}" << "stageNum"
        << static_cast<int>(cascade.stages.size());
    WriteStages(out, cascade);
    WriteFeatures(out, cascade);
    out << "}";
    return out.releaseAndGetString();
}

}  // namespace

bool IsOldFormatCascade(const cv::FileNode& root)
{
    // Any member called size counts, whatever it holds; ReadCascade then requires it to be a pair
    // of integers.
    return !MemberOf(root, "size").empty();
}

CascadeFlaw ConvertOldFormatCascade(const cv::FileNode& root, std::string& currentFormat)
{
    // Cleared first, so a flaw leaves it empty whatever it held before.
    currentFormat.clear();
    Cascade cascade;
    const CascadeFlaw flaw = ReadCascade(root, cascade);
    if (flaw == CascadeFlaw::None)
        currentFormat = WriteCurrentFormat(cascade);
    return flaw;
}

}  // namespace cascade
