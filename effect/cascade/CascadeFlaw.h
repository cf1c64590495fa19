// Why a cascade file is refused: the first flaw found in it. None means it
// was loaded.
#pragma once

namespace cascade {

enum class CascadeFlaw {
    None,
    NotXml,           // OpenCV's YAML or JSON storage, or no storage at all
    NestedTooDeep,    // elements nested deeper than any cascade's
    BadXmlTag,        // a tag OpenCV's XML reader refuses or trips over
    BinaryContent,    // an element of base64 data, which no cascade holds
    Unreadable,       // OpenCV's reader threw or refused what passed the checks
    NotACascade,      // a member the reader needs is missing or of the wrong kind
    TooLarge,         // more nodes or features than a cascade's frame can afford
    BadWindow,        // a window side below 1 or above OpenCV's limit
    BadCategories,    // a category count the feature type's nodes can't use
    CountMismatch,    // a stage or tree count that differs from its list
    BadFeatureRect,   // a rectangle reaching outside the window, or too many
    BadFeatureWeight, // a rectangle weight that is no finite float
    BadFeatureIndex,  // a node names a feature past the feature list
    BadTreeShape,     // node values not whole nodes, or leaves not one more
    BadTreeIndex,     // a child or leaf index outside its tree
    TreeLoop,         // a tree whose walk from its root never reaches a leaf
    BadThreshold,     // a stage or node threshold that is no finite float
    BadLeafValue,     // a leaf value that is no finite float
};

}  // namespace cascade
