#include "effect/cascade/CascadeLoading.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "effect/cascade/CascadeStructure.h"
#include "effect/cascade/OldCascadeFormat.h"
#include "effect/cascade/XmlScreening.h"

namespace cascade {

namespace {

// OpenCV's reader tells the formats apart by how the text begins, after a
// UTF-8 byte order mark.
bool IsStorageXml(std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    return text.substr(0, 5) == "<?xml";
}

CascadeFlaw ReadChecked(const cv::FileNode& root, cv::CascadeClassifier& classifier)
{
    const CascadeFlaw flaw = CheckCascadeStructure(root);
    if (flaw != CascadeFlaw::None)
        return flaw;
    if (!classifier.read(root) || classifier.empty())
        return CascadeFlaw::Unreadable;
    return CascadeFlaw::None;
}

// text: what OpenCV's reader reads of the file. An old-format cascade is
// converted and loaded as the current-format text it becomes.
CascadeFlaw LoadText(const std::string& text, cv::CascadeClassifier& classifier, bool oldFormatAllowed)
{
    if (!IsStorageXml(text))
        return CascadeFlaw::NotXml;
    switch (ScreenXml(text, kMaxXmlNesting)) {
    case XmlScreening::Passed:
        break;
    case XmlScreening::NestedTooDeep:
        return CascadeFlaw::NestedTooDeep;
    case XmlScreening::BadTag:
        return CascadeFlaw::BadXmlTag;
    case XmlScreening::BinaryContent:
        return CascadeFlaw::BinaryContent;
    }
    const cv::FileStorage storage(text, cv::FileStorage::READ | cv::FileStorage::MEMORY);
    if (!storage.isOpened())
        return CascadeFlaw::Unreadable;
    const cv::FileNode root = storage.getFirstTopLevelNode();
    if (IsCurrentFormatCascade(root))
        return ReadChecked(root, classifier);
    if (!oldFormatAllowed || !IsOldFormatCascade(root))
        return CascadeFlaw::NotACascade;
    std::string converted;
    const CascadeFlaw flaw = ConvertOldFormatCascade(root, converted);
    if (flaw != CascadeFlaw::None)
        return flaw;
    return LoadText(converted, classifier, false);
}

}  // namespace

CascadeFlaw LoadFromMemory(const std::vector<std::uint8_t>& bytes, cv::CascadeClassifier& classifier)
{
    CascadeFlaw flaw = CascadeFlaw::Unreadable;
    try {
        classifier = cv::CascadeClassifier();
        // OpenCV reads text from memory up to its first zero byte.
        const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
        flaw = LoadText(text, classifier, true);
    } catch (const std::exception&) {
        flaw = CascadeFlaw::Unreadable;
    }
    if (flaw != CascadeFlaw::None)
        classifier = cv::CascadeClassifier();
    return flaw;
}

}  // namespace cascade
