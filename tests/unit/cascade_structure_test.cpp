// The structure check, on stock cascades with one thing changed each: every
// change is refused for what it breaks, and the table records what OpenCV
// alone makes of it (most of them it loads, and its detector then reads
// outside its lists or never leaves a tree).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/cascade/CascadeLoading.h"
#include "tests/unit/cascade_test_files.h"

namespace {

using cascade::CascadeFlaw;
using namespace cascade_files;

// What OpenCV makes of the mutated text by itself, compared against the result of
// OpenCvAloneLoads; Loads means that call returned true, and NotTried cases skip the call.
enum class OpenCvAlone {
    Loads,
    Refuses,
    NotTried,  // its reader would write past an array
};

// One case: a label for the trace, the stock file as a path below kStockFolder, an edit turning
// the stock text into the mutated one, the flaw LoadFromMemory must report for it, and what OpenCV
// alone does with the same text.
struct Mutation {
    const char* what;
    const char* stock;
    std::function<std::string(const std::string&)> edit;
    CascadeFlaw flaw;
    OpenCvAlone alone;
};

// Paths relative to kStockFolder; StockText prepends the folder, and the trailing notes give the
// shape each case relies on.
constexpr char kFaces[] = "haarcascades/haarcascade_frontalface_default.xml";  // stumps, 2913 features
constexpr char kPlates[] = "haarcascades/haarcascade_russian_plate_number.xml";  // stumps, 60 x 20
constexpr char kEyes[] = "haarcascades/haarcascade_lefteye_2splits.xml";  // trees of 2, 20 x 20
constexpr char kGlasses[] = "haarcascades/haarcascade_eye_tree_eyeglasses.xml";  // trees of 3
constexpr char kLbpFaces[] = "lbpcascades/lbpcascade_frontalface.xml";  // 24 x 24
constexpr char kOldPlates[] = "haarcascades/haarcascade_licence_plate_rus_16stages.xml";  // old format, 64 x 16

// The first node of the first tree: left, right, feature, threshold.
const std::vector<std::string> kFirstNode = {"<internalNodes>"};
// Anchors are found each after the one before, so this reaches the first rectangle of the first
// feature; the cases below use its tokens 0, 1, 2 and 4 as x, y, width and weight. Repeating
// "<rects>" five times in the next list reaches the fifth feature's rectangle in the same way.
const std::vector<std::string> kFirstRect = {"<features>", "<rects>", "<_>"};
// In kEyes the fifth feature is the first tilted one: 9 7 6 6.
const std::vector<std::string> kFirstTiltedRect = {"<features>", "<rects>", "<rects>", "<rects>",
                                                   "<rects>",    "<rects>", "<_>"};

// Builds an edit that sets value number token after the anchor chain. In "feature index just past
// the list", kFaces has 2913 features, so 2913 is one past the last valid index, 2912.
std::function<std::string(const std::string&)> Value(std::vector<std::string> anchors, int token, std::string value)
{
    // The capture is by copy because the edits outlive this call inside the static list of
    // mutations.
    return [=](const std::string& text) { return WithValue(text, anchors, token, value); };
}

// text with the first whole element called name (its tags included)
// replaced by with.
std::function<std::string(const std::string&)> ElementReplaced(const std::string& name, const std::string& with)
{
    return [=](const std::string& text) {
        // If the opening tag is missing, start is npos and the second find also gives npos, so the
        // text comes back unchanged and the test's ASSERT_NE reports the edit as doing nothing.
        const std::size_t start = text.find("<" + name + ">");
        const std::size_t end = text.find("</" + name + ">", start);
        if (start == std::string::npos || end == std::string::npos)
            return text;
        // The closing tag is "</" + name + ">", name.size() + 3 characters; for "left_val" that
        // skips 11 characters past end.
        return text.substr(0, start) + with + text.substr(end + name.size() + 3);
    };
}

// Built once into a function-local static and handed out by reference, grouped by what the change
// breaks. With four values per node, token 4 is the second node's left child, so setting it to 1
// makes node 1 lead to itself.
const std::vector<Mutation>& Mutations()
{
    static const std::vector<Mutation> mutations = {
        // What the detector indexes by
        {"feature index just past the list", kFaces, Value(kFirstNode, 2, "2913"), CascadeFlaw::BadFeatureIndex,
         OpenCvAlone::Loads},
        {"feature index far past the list", kFaces, Value(kFirstNode, 2, "100000000"), CascadeFlaw::BadFeatureIndex,
         OpenCvAlone::Loads},
        {"negative feature index", kPlates, Value(kFirstNode, 2, "-1"), CascadeFlaw::BadFeatureIndex,
         OpenCvAlone::Loads},
        {"tree child past its tree", kEyes, Value(kFirstNode, 1, "2"), CascadeFlaw::BadTreeIndex, OpenCvAlone::Loads},
        {"leaf past its tree", kEyes, Value(kFirstNode, 4, "-3"), CascadeFlaw::BadTreeIndex, OpenCvAlone::Loads},
        {"node leading to itself", kEyes, Value(kFirstNode, 4, "1"), CascadeFlaw::TreeLoop, OpenCvAlone::Loads},
        {"two nodes leading to each other", kGlasses,
         [](const std::string& text) {
             // Token 5 is the second node's right child and token 8 the third node's left child,
             // so nodes 1 and 2 now lead to each other.
             return WithValue(WithValue(text, kFirstNode, 5, "2"), kFirstNode, 8, "1");
         },
         CascadeFlaw::TreeLoop, OpenCvAlone::Loads},
        {"node values not whole nodes", kPlates,
         [](const std::string& text) { return WithInserted(text, kFirstNode, " 0"); }, CascadeFlaw::BadTreeShape,
         OpenCvAlone::Loads},
        {"a leaf missing", kPlates,
         [](const std::string& text) { return WithoutValue(text, {"<leafValues>"}, 1); },
         CascadeFlaw::BadTreeShape, OpenCvAlone::Loads},

        // Rectangles and the window
        {"rectangle past the right edge", kPlates, Value(kFirstRect, 0, "51"), CascadeFlaw::BadFeatureRect,
         OpenCvAlone::Refuses},
        {"rectangle of negative width", kPlates, Value(kFirstRect, 2, "-5"), CascadeFlaw::BadFeatureRect,
         OpenCvAlone::Loads},
        {"rectangle width overflowing an int", kPlates,
         [](const std::string& text) {
             // The left edge moves to 1 first, so that 1 plus a width of 2147483647 no longer fits
             // in an int.
             return WithValue(WithValue(text, kFirstRect, 0, "1"), kFirstRect, 2, "2147483647");
         },
         CascadeFlaw::BadFeatureRect, OpenCvAlone::Loads},
        {"four rectangles", kPlates,
         [](const std::string& text) { return WithInserted(text, {"<features>", "<rects>"}, "<_>0 0 1 1 1.</_>"); },
         CascadeFlaw::BadFeatureRect, OpenCvAlone::NotTried},
        {"rectangle without its weight", kPlates,
         [](const std::string& text) { return WithoutValue(text, kFirstRect, 4); }, CascadeFlaw::BadFeatureRect,
         OpenCvAlone::Loads},
        {"tilted rectangle leaning past the left edge", kEyes, Value(kFirstTiltedRect, 0, "5"),
         CascadeFlaw::BadFeatureRect, OpenCvAlone::Loads},
        {"tilted rectangle reaching below the window", kEyes, Value(kFirstTiltedRect, 1, "9"),
         CascadeFlaw::BadFeatureRect, OpenCvAlone::Loads},
        {"LBP blocks past the right edge", kLbpFaces, Value({"<features>", "<rect>"}, 2, "9"),
         CascadeFlaw::BadFeatureRect, OpenCvAlone::Loads},
        {"window width 0", kPlates, Value({"<width>"}, 0, "0"), CascadeFlaw::BadWindow, OpenCvAlone::Refuses},

        // Numbers the detector computes with
        {"infinite rectangle weight", kPlates, Value(kFirstRect, 4, "1e39"), CascadeFlaw::BadFeatureWeight,
         OpenCvAlone::Loads},
        {"infinite node threshold", kPlates, Value(kFirstNode, 3, "1e39"), CascadeFlaw::BadThreshold,
         OpenCvAlone::Loads},
        {"infinite stage threshold", kPlates, Value({"<stageThreshold>"}, 0, "-1e39"), CascadeFlaw::BadThreshold,
         OpenCvAlone::Loads},
        {"infinite leaf value", kPlates, Value({"<leafValues>"}, 0, "-1e39"), CascadeFlaw::BadLeafValue,
         OpenCvAlone::Loads},

        // Counts and kinds
        {"stage count unlike the stages", kPlates, Value({"<stageNum>"}, 0, "21"), CascadeFlaw::CountMismatch,
         OpenCvAlone::Loads},
        {"tree count unlike a stage's trees", kPlates, Value({"<stages>", "<maxWeakCount>"}, 0, "7"),
         CascadeFlaw::CountMismatch, OpenCvAlone::Loads},
        {"Haar nodes with categories", kPlates, Value({"<maxCatCount>"}, 0, "256"), CascadeFlaw::BadCategories,
         OpenCvAlone::Loads},
        {"LBP nodes without categories", kLbpFaces, Value({"<maxCatCount>"}, 0, "0"), CascadeFlaw::BadCategories,
         OpenCvAlone::Loads},
        {"HOG features", kPlates, Value({"<featureType>"}, 0, "HOG"), CascadeFlaw::NotACascade,
         OpenCvAlone::Refuses},
        {"no features", kPlates, ElementReplaced("features", ""), CascadeFlaw::NotACascade, OpenCvAlone::Refuses},

        // The old format
        {"old format: four rectangles", kOldPlates,
         [](const std::string& text) {
             // With an empty anchor path before it, the insertion lands right after the first
             // "<rects>", ahead of the first feature's own rectangles.
             return WithInserted(text, {"<rects>"}, "<_>0 0 1 1 1.</_><_>0 0 1 1 1.</_>");
         },
         CascadeFlaw::BadFeatureRect, OpenCvAlone::NotTried},
        {"old format: rectangle past the right edge", kOldPlates, Value({"<rects>", "<_>"}, 0, "60"),
         CascadeFlaw::BadFeatureRect, OpenCvAlone::Refuses},
        {"old format: rectangle of negative width", kOldPlates, Value({"<rects>", "<_>"}, 2, "-40"),
         CascadeFlaw::BadFeatureRect, OpenCvAlone::Loads},
        {"old format: a leaf become a node, one leaf short", kOldPlates,
         ElementReplaced("left_val", "<left_node>1</left_node>"), CascadeFlaw::BadTreeShape,
         OpenCvAlone::Loads},
        {"old format: tree child past its tree", kEyes,
         [](const std::string& text) {
             // kEyes is converted to the old format first, so the edit acts on the first
             // right_node element that OldFormatOf wrote; with trees of two nodes, index 2 lies
             // past the tree.
             return ElementReplaced("right_node", "<right_node>2</right_node>")(OldFormatOf(text));
         },
         CascadeFlaw::BadTreeIndex, OpenCvAlone::Loads},
        {"old format: a size of one number", kOldPlates, Value({"<size>"}, 1, ""), CascadeFlaw::BadWindow,
         OpenCvAlone::Refuses},
    };
    // The reference stays valid for the whole run because the vector is static.
    return mutations;
}

// Each stock file is read at most once and cached. Inserting into a std::map keeps existing
// references valid, so references returned earlier stay usable. A file that can't be read is
// cached as empty text.
const std::string& StockText(const std::string& stock)
{
    static std::map<std::string, std::string> texts;
    auto found = texts.find(stock);
    if (found == texts.end())
        found = texts.emplace(stock, ReadText(kStockFolder + stock)).first;
    return found->second;
}

// Every mutation must be refused with its own flaw and leave the classifier empty, and OpenCV's
// own verdict must match the table.
TEST(CascadeStructure, EachMutationOfAStockCascadeIsRefusedForWhatItBreaks)
{
    for (const Mutation& mutation : Mutations()) {
        // Names the case in every failure, since all cases run inside one test.
        SCOPED_TRACE(std::string(mutation.what) + " (" + mutation.stock + ")");
        const std::string& original = StockText(mutation.stock);
        // An empty text means the stock file could not be read, and every later check would fail
        // for that reason alone.
        ASSERT_FALSE(original.empty()) << "opencv-data provides the stock cascades";
        const std::string mutated = mutation.edit(original);
        // Fails when the edit found nothing to change, so a stale anchor cannot pass as a refusal.
        ASSERT_NE(mutated, original);

        cv::CascadeClassifier classifier;
        EXPECT_EQ(cascade::LoadFromMemory(Bytes(mutated), classifier), mutation.flaw);
        // A refusal must leave no partly loaded cascade behind.
        EXPECT_TRUE(classifier.empty());
        if (mutation.alone != OpenCvAlone::NotTried) {
            cv::CascadeClassifier alone;
            // Runs on a separate classifier, so OpenCV's own reading doesn't touch the one checked
            // above.
            EXPECT_EQ(OpenCvAloneLoads(mutated, alone), mutation.alone == OpenCvAlone::Loads);
        }
    }
}

// A refused load empties a classifier that held a cascade.
TEST(CascadeStructure, ARefusalEmptiesTheClassifier)
{
    // A copy, not a reference, since it feeds two loads.
    const std::string text = StockText(kPlates);
    cv::CascadeClassifier classifier;
    // The stock text must load first, so that the classifier really holds a cascade before the
    // refused load.
    ASSERT_EQ(cascade::LoadFromMemory(Bytes(text), classifier), CascadeFlaw::None);
    ASSERT_FALSE(classifier.empty());
    // The index is one the check refuses as BadFeatureIndex.
    EXPECT_EQ(cascade::LoadFromMemory(Bytes(WithValue(text, kFirstNode, 2, "208")), classifier),
              CascadeFlaw::BadFeatureIndex);
    EXPECT_TRUE(classifier.empty());
}

}  // namespace
