// Loading cascades from the bytes of their files: every stock cascade loads
// and detects as OpenCV's own loader makes it detect, the old format
// included; what is not OpenCV storage XML, or not safe to give its reader,
// is refused; the node and feature bounds admit what they name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/cascade/CascadeLoading.h"
#include "effect/cascade/CascadeStructure.h"
#include "tests/common/CascadeText.h"
#include "tests/unit/cascade_test_files.h"

namespace {

using cascade::CascadeFlaw;
using namespace cascade_files;

class StockCascade : public ::testing::TestWithParam<std::string> {};

TEST_P(StockCascade, LoadsAndAcceptsTheWindowsOpenCvsLoaderDoes)
{
    const std::string path = kStockFolder + GetParam();
    cv::CascadeClassifier ours;
    ASSERT_EQ(cascade::LoadFromMemory(Bytes(ReadText(path)), ours), CascadeFlaw::None);
    cv::CascadeClassifier theirs;
    ASSERT_TRUE(theirs.load(path));
    const cv::Mat picture = AstronautGrey();
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(AcceptedWindows(ours, picture), AcceptedWindows(theirs, picture));
}

INSTANTIATE_TEST_SUITE_P(OpenCvData, StockCascade, ::testing::ValuesIn(StockCascades()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.find('/') + 1);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(StockCascades, AreAllThere)
{
    // 17 Haar cascades (one of them in the old format) and 5 LBP ones.
    EXPECT_EQ(StockCascades().size(), 22u) << "opencv-data provides the stock cascades";
}

// Stock cascades written in the old format load as the current-format
// cascade they are, and as OpenCV's loader loads the old text.
TEST(OldFormatCascade, LoadsAsTheSameCascadeInTheCurrentFormat)
{
    const cv::Mat picture = AstronautGrey();
    ASSERT_FALSE(picture.empty());
    for (const char* stock : {kDefaultCascade, "haarcascades/haarcascade_lefteye_2splits.xml"}) {
        SCOPED_TRACE(stock);
        const std::string current = ReadText(kStockFolder + std::string(stock));
        const std::string old = OldFormatOf(current);
        cv::CascadeClassifier fromOld, fromCurrent, theirs;
        ASSERT_EQ(cascade::LoadFromMemory(Bytes(old), fromOld), CascadeFlaw::None);
        ASSERT_EQ(cascade::LoadFromMemory(Bytes(current), fromCurrent), CascadeFlaw::None);
        ASSERT_TRUE(OpenCvAloneLoads(old, theirs));
        const std::vector<cv::Rect> windows = AcceptedWindows(fromOld, picture);
        EXPECT_FALSE(windows.empty());
        EXPECT_EQ(windows, AcceptedWindows(fromCurrent, picture));
        EXPECT_EQ(windows, AcceptedWindows(theirs, picture));
    }
}

// The stock cascade in another of OpenCV's storage formats, each node
// written as it was read.
void WriteNode(cv::FileStorage& out, const cv::FileNode& node)
{
    if (node.isMap() || node.isSeq()) {
        out << (node.isMap() ? "{" : "[");
        for (const cv::FileNode child : node) {
            if (node.isMap())
                out << child.name();
            WriteNode(out, child);
        }
        out << (node.isMap() ? "}" : "]");
    } else if (node.isInt()) {
        out << static_cast<int>(node);
    } else if (node.isReal()) {
        out << static_cast<double>(node);
    } else {
        out << node.string();
    }
}

std::string Rewritten(const std::string& xml, int format)
{
    const cv::FileStorage in(xml, cv::FileStorage::READ | cv::FileStorage::MEMORY);
    cv::FileStorage out(".txt", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | format);
    out << "cascade";
    WriteNode(out, in.getFirstTopLevelNode());
    return out.releaseAndGetString();
}

std::string Nested(int depth)
{
    std::string text = "<?xml version=\"1.0\"?>\n";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "\n";
}

// The text with every line ended by a carriage return and a line feed, as
// Windows tools write it.
std::string WithWindowsLineEnds(const std::string& text)
{
    std::string crlf;
    for (const char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// Elements depth deep, each closed at once but behind a carriage return that
// hides the rest of its line from OpenCV's reader, so that it reads them all
// as nested.
std::string NestedBehindCarriageReturns(int depth)
{
    std::string text = "<?xml version=\"1.0\"?>\n<opencv_storage>\n";
    for (int i = 0; i < depth; ++i)
        text += "<a>\r</a>\n";
    return text + "</opencv_storage>\n";
}

TEST(CascadeStorage, OnlyOpenCvStorageXmlLoads)
{
    const std::string stock = ReadText(kStockFolder + std::string(kDefaultCascade));
    ASSERT_FALSE(stock.empty());
    const std::string yaml = Rewritten(stock, cv::FileStorage::FORMAT_YAML);
    const std::string json = Rewritten(stock, cv::FileStorage::FORMAT_JSON);
    cv::CascadeClassifier alone;
    ASSERT_TRUE(OpenCvAloneLoads(yaml, alone)) << "OpenCV's own reader takes the YAML form";
    ASSERT_TRUE(OpenCvAloneLoads(json, alone)) << "and the JSON one";

    const struct {
        const char* what;
        std::string text;
        CascadeFlaw flaw;
    } cases[] = {
        {"the stock cascade", stock, CascadeFlaw::None},
        {"after a UTF-8 byte order mark", "\xEF\xBB\xBF" + stock, CascadeFlaw::None},
        {"with Windows line ends", WithWindowsLineEnds(stock), CascadeFlaw::None},
        {"anything after a zero byte, which OpenCV's reader never reads", stock + std::string(1, '\0') + "<a",
         CascadeFlaw::None},
        {"OpenCV's YAML storage", yaml, CascadeFlaw::NotXml},
        {"OpenCV's JSON storage", json, CascadeFlaw::NotXml},
        {"XML after a space", " " + stock, CascadeFlaw::NotXml},
        {"nothing", "", CascadeFlaw::NotXml},
        {"cut in half, between two tags", stock.substr(0, stock.find('<', stock.size() / 2)),
         CascadeFlaw::Unreadable},
        {"cut inside a tag", stock.substr(0, stock.find("</internalNodes>") + 5), CascadeFlaw::BadXmlTag},
        {"storage without a cascade", "<?xml version=\"1.0\"?>\n<opencv_storage>\n</opencv_storage>\n",
         CascadeFlaw::NotACascade},
        {"elements nested as deep as allowed", Nested(cascade::kMaxXmlNesting), CascadeFlaw::Unreadable},
        {"one element deeper", Nested(cascade::kMaxXmlNesting + 1), CascadeFlaw::NestedTooDeep},
        {"one element deeper, closed only behind carriage returns",
         NestedBehindCarriageReturns(cascade::kMaxXmlNesting + 1), CascadeFlaw::NestedTooDeep},
        {"an attribute's value missing at the end", "<?xml version=", CascadeFlaw::BadXmlTag},
        {"base64 content", "<?xml version=\"1.0\"?>\n<opencv_storage>\n<a type_id=\"binary\">AAAA</a>\n</opencv_storage>\n",
         CascadeFlaw::BinaryContent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cv::CascadeClassifier classifier;
        EXPECT_EQ(cascade::LoadFromMemory(Bytes(c.text), classifier), c.flaw);
        EXPECT_EQ(classifier.empty(), c.flaw != CascadeFlaw::None);
    }
}

// One Haar stage of a single tree of `nodes` nodes, each leading to the next
// on the left and to a leaf on the right, over `features` features.
std::string ChainCascade(int nodes, int features)
{
    std::string internal, leaves, list;
    for (int i = 0; i < nodes; ++i) {
        const int left = i + 1 < nodes ? i + 1 : -nodes;
        internal += std::to_string(left) + " " + std::to_string(-i) + " 0 0.5 ";
        leaves += "1. ";
    }
    leaves += "1.";
    for (int i = 0; i < features; ++i)
        list += "<_><rects><_>0 0 2 2 1.</_><_>0 0 1 1 -4.</_></rects></_>\n";
    return cascade_text::OneStageHaarCascade(
        "<_><internalNodes>" + internal + "</internalNodes><leafValues>" + leaves + "</leafValues></_>\n", list, "0.");
}

TEST(CascadeBounds, AdmitWhatTheyNameAndNoMore)
{
    const struct {
        const char* what;
        int nodes;
        int features;
        CascadeFlaw flaw;
    } cases[] = {
        {"the most nodes", cascade::kMaxCascadeNodes, 1, CascadeFlaw::None},
        {"one node more", cascade::kMaxCascadeNodes + 1, 1, CascadeFlaw::TooLarge},
        {"the most features", 1, cascade::kMaxCascadeFeatures, CascadeFlaw::None},
        {"one feature more", 1, cascade::kMaxCascadeFeatures + 1, CascadeFlaw::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cv::CascadeClassifier classifier;
        EXPECT_EQ(cascade::LoadFromMemory(Bytes(ChainCascade(c.nodes, c.features)), classifier), c.flaw);
    }
}

}  // namespace
