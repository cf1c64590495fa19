#include "effect/cascade/XmlNesting.h"

#include <cctype>

namespace cascade {

namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";

bool StartsElementName(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Position just past the '>' that ends the tag starting at start, passing over
// quoted attribute values; text.size() when the tag never ends.
std::size_t EndOfTag(std::string_view text, std::size_t start)
{
    for (std::size_t at = start + 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '>')
            return at + 1;
        if (c == '"' || c == '\'') {
            at = text.find(c, at + 1);
            if (at == std::string_view::npos)
                return text.size();
        }
    }
    return text.size();
}

}  // namespace

bool XmlNestsWithin(std::string_view text, int maxDepth)
{
    int depth = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (text.substr(at, kCommentOpen.size()) == kCommentOpen) {
            const std::size_t close = text.find(kCommentClose, at + kCommentOpen.size());
            if (close == std::string_view::npos)
                return true;  // the rest is one comment
            at = close + kCommentClose.size();
            continue;
        }
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        const std::size_t end = EndOfTag(text, at);
        if (next == '/') {
            --depth;
        } else if (StartsElementName(next)) {
            if (++depth > maxDepth)
                return false;
            if (end >= 2 && text[end - 1] == '>' && text[end - 2] == '/')
                --depth;  // an empty element
        }
        at = end;
    }
    return true;
}

}  // namespace cascade
