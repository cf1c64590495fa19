/*
 * Helpers for the cascade tests: listing and reading the stock cascades, editing their text at
 * places found by a chain of anchors, rewriting a current-format cascade in the old format, asking
 * plain OpenCV whether it loads a text, and giving the detector a grey picture and its raw
 * windows. WithValue, WithoutValue and WithInserted share the same anchor walk, each anchor
 * searched after the end of the one before. OldFormatOf reads the cascade through cv::FileStorage
 * and writes the old tags as text. Text in that format can only be loaded from a file, which is
 * why OpenCvAloneLoads writes a temporary one.
 */
#include "tests/unit/cascade_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <tuple>

#include <opencv2/imgproc.hpp>

#include "tests/common/TestPictures.h"

namespace cascade_files {

namespace {

// Where the value number token of the element found by anchors starts and
// ends; npos when it is not there.
std::pair<std::size_t, std::size_t> FindValue(const std::string& text, const std::vector<std::string>& anchors,
                                              int token)
{
    // Each anchor is searched from the end of the previous match, so a repeated anchor steps to
    // the next element of that name.
    std::size_t at = 0;
    for (const std::string& anchor : anchors) {
        at = text.find(anchor, at);
        if (at == std::string::npos)
            return {std::string::npos, std::string::npos};
        at += anchor.size();
    }
    // The element's text stops at the next tag.
    const std::size_t end = text.find('<', at);
    // Skips spaces, then scans one token; with " 0 -1 7 0.5<" after the anchors, token 2 is the
    // span of "7".
    for (int i = 0; at < end; ++i) {
        while (at < end && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        std::size_t valueEnd = at;
        while (valueEnd < end && !std::isspace(static_cast<unsigned char>(text[valueEnd])))
            ++valueEnd;
        if (at < valueEnd && i == token)
            return {at, valueEnd};
        at = valueEnd;
    }
    return {std::string::npos, std::string::npos};
}

// Children of one node in the old format: a node index or a leaf value.
std::string OldChild(const char* side, int child, const std::vector<std::string>& leaves)
{
    // A positive child is a node index; zero and below name leaf number -child, so -2 writes
    // leaves[2]. at throws std::out_of_range when a leaf is past the list.
    if (child > 0)
        return "<" + std::string(side) + "_node>" + std::to_string(child) + "</" + side + "_node>";
    return "<" + std::string(side) + "_val>" + leaves.at(static_cast<std::size_t>(-child)) + "</" + side + "_val>";
}

// Numbers as the storage holds them, written back so that they read the same.
std::string Number(const cv::FileNode& node)
{
    std::ostringstream out;
    // Integers are written as integers, so stoi and the reader see indexes. Doubles get 17 digits
    // after the point in scientific form, enough to read back as the same double.
    out.precision(17);
    if (node.isInt())
        out << static_cast<int>(node);
    else
        out << std::scientific << static_cast<double>(node);
    return out.str();
}

std::string OldFeature(const cv::FileNode& feature)
{
    std::string rects;
    for (const cv::FileNode rect : feature["rects"]) {
        rects += "<_>";
        for (const cv::FileNode value : rect)
            rects += Number(value) + " ";
        rects += "</_>";
    }
    // An absent tilted entry is written as 0.
    const int tilted = feature["tilted"].empty() ? 0 : static_cast<int>(feature["tilted"]);
    return "<feature><rects>" + rects + "</rects><tilted>" + std::to_string(tilted) + "</tilted></feature>";
}

}  // namespace

std::vector<std::string> StockCascades()
{
    std::vector<std::string> names;
    // The error_code overload makes a missing folder yield no names instead of throwing. The sort
    // fixes the order across file systems.
    for (const char* folder : {"haarcascades", "lbpcascades"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(kStockFolder) + folder, error))
            names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadText(const std::string& path)
{
    // A file that can't be opened leaves the stream failed, so the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string WithValue(const std::string& text, const std::vector<std::string>& anchors, int token,
                      const std::string& value)
{
    // An empty value, as in WithoutValue, removes the token but keeps the white space around it.
    const auto [start, end] = FindValue(text, anchors, token);
    if (start == std::string::npos) {
        // The text comes back unchanged, so a caller's comparison with the original also trips.
        ADD_FAILURE() << "no value " << token << " after " << anchors.back();
        return text;
    }
    return text.substr(0, start) + value + text.substr(end);
}

std::string WithoutValue(const std::string& text, const std::vector<std::string>& anchors, int token)
{
    return WithValue(text, anchors, token, "");
}

std::string WithInserted(const std::string& text, const std::vector<std::string>& anchors,
                         const std::string& insertion)
{
    std::size_t at = 0;
    for (const std::string& anchor : anchors) {
        at = text.find(anchor, at);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no " << anchor;
            return text;
        }
        at += anchor.size();
    }
    return text.substr(0, at) + insertion + text.substr(at);
}

std::string OldFormatOf(const std::string& currentFormat)
{
    // The MEMORY flag makes the string itself the content to parse, not a path.
    const cv::FileStorage storage(currentFormat, cv::FileStorage::READ | cv::FileStorage::MEMORY);
    const cv::FileNode cascade = storage.getFirstTopLevelNode();
    const cv::FileNode features = cascade["features"];
    std::string old = "<?xml version=\"1.0\"?>\n<opencv_storage>\n<cascade type_id=\"opencv-haar-classifier\">\n";
    old += "<size>" + Number(cascade["width"]) + " " + Number(cascade["height"]) + "</size>\n<stages>\n";
    for (const cv::FileNode stage : cascade["stages"]) {
        old += "<_><trees>\n";
        for (const cv::FileNode tree : stage["weakClassifiers"]) {
            std::vector<std::string> values, leaves;
            for (const cv::FileNode value : tree["internalNodes"])
                values.push_back(Number(value));
            for (const cv::FileNode leaf : tree["leafValues"])
                leaves.push_back(Number(leaf));
            old += "<_>\n";
            // internalNodes holds four values per node (left, right, feature, threshold); stepping
            // by 4 drops a trailing partial node.
            for (std::size_t i = 0; i + 3 < values.size(); i += 4) {
                const int feature = std::stoi(values[i + 2]);
                // The node's feature is looked up in the cascade's shared list and copied inline,
                // since each old-format node carries its own feature.
                old += "<_>" + OldFeature(features[feature]) + "<threshold>" + values[i + 3] + "</threshold>" +
                       OldChild("left", std::stoi(values[i]), leaves) +
                       OldChild("right", std::stoi(values[i + 1]), leaves) + "</_>\n";
            }
            old += "</_>\n";
        }
        old += "</trees><stage_threshold>" + Number(stage["stageThreshold"]) +
               "</stage_threshold><parent>-1</parent><next>-1</next></_>\n";
    }
    return old + "</stages>\n</cascade>\n</opencv_storage>\n";
}

bool OpenCvAloneLoads(const std::string& text, cv::CascadeClassifier& classifier)
{
    // Reset first, so a false result never leaves an earlier cascade in place.
    classifier = cv::CascadeClassifier();
    try {
        const cv::FileStorage storage(text, cv::FileStorage::READ | cv::FileStorage::MEMORY);
        const cv::FileNode root = storage.getFirstTopLevelNode();
        // The current format is recognised by a map root with stageType and read straight from the
        // parsed node.
        if (root.isMap() && !root["stageType"].empty())
            return classifier.read(root) && !classifier.empty();
        // Only the loader converts the old format, and it takes a path.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("zev-old-cascade-" + std::to_string(std::random_device()()) + ".xml");
        std::ofstream(file, std::ios::binary) << text;
        const bool loaded = classifier.load(file.string());
        std::filesystem::remove(file);
        return loaded;
    } catch (const std::exception&) {
        classifier = cv::CascadeClassifier();
        return false;
    }
}

cv::Mat AstronautGrey()
{
    const test_pictures::Picture photo =
        test_pictures::LoadBottomRowFirst(std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png");
    // A missing picture gives an empty Mat, which callers can check.
    if (photo.pixels.empty())
        return cv::Mat();
    // The Mat wraps the photo's pixels without copying. flip reads them and writes into upright.
    cv::Mat rgba(static_cast<int>(photo.height), static_cast<int>(photo.width), CV_8UC4,
                 const_cast<std::uint8_t*>(photo.pixels.data()));
    cv::Mat upright, grey;
    // The rows come bottom row first, so flipping around the x axis (code 0) puts them upright.
    cv::flip(rgba, upright, 0);
    cv::cvtColor(upright, grey, cv::COLOR_RGBA2GRAY);
    cv::equalizeHist(grey, grey);
    return grey;
}

std::vector<cv::Rect> AcceptedWindows(cv::CascadeClassifier& classifier, const cv::Mat& picture)
{
    std::vector<cv::Rect> windows;
    // minNeighbors 0 returns every accepted window ungrouped, and the empty sizes set no size
    // limit.
    classifier.detectMultiScale(picture, windows, 1.05, 0, cv::CASCADE_SCALE_IMAGE, cv::Size(), cv::Size());
    // The windows are sorted by x, y, width and height, so two runs can be compared as plain
    // vectors.
    std::sort(windows.begin(), windows.end(), [](const cv::Rect& a, const cv::Rect& b) {
        return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
    });
    return windows;
}

}  // namespace cascade_files
