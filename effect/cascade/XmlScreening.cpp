#include "effect/cascade/XmlScreening.h"

#include <algorithm>
#include <cctype>

namespace cascade {

namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";

enum class TagKind { Opening, Closing, Header, Directive };

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the reader reads on after a carriage return at `at`: it takes one as
// the end of its line, outside a quoted attribute value, and reads on from
// the next line feed, so the rest of the line is never seen (a CRLF line end
// loses nothing).
std::size_t PastLineRest(std::string_view text, std::size_t at)
{
    return std::min(text.find('\n', at), text.size());
}

// Just past the "-->" that ends the comment whose text starts at `at`, as
// the reader finds it; npos when the comment runs to the end.
std::size_t PastComment(std::string_view text, std::size_t at)
{
    while (at < text.size()) {
        const std::size_t lineEnd = std::min(text.find('\r', at), text.size());
        const std::size_t close = text.substr(at, lineEnd - at).find(kCommentClose);
        if (close != std::string_view::npos)
            return at + close + kCommentClose.size();
        at = PastLineRest(text, lineEnd);
    }
    return std::string_view::npos;
}

// One tag, read from its "<" as the reader reads it.
class TagReader {
public:
    TagReader(std::string_view text, std::size_t at) : text(text), at(at) {}

    // Reads the whole tag; kind and, on Passed, end (just past its ">") and
    // whether it was an empty element ("/>") are then set.
    XmlScreening Read()
    {
        ++at;  // '<'
        const char first = Peek();
        if (std::isalnum(static_cast<unsigned char>(first)) != 0 || first == '_')
            kind = TagKind::Opening;
        else if (first == '/')
            kind = TagKind::Closing;
        else if (first == '?')
            kind = TagKind::Header;
        else if (first == '!')
            kind = TagKind::Directive;
        else
            return XmlScreening::BadTag;
        if (kind != TagKind::Opening)
            ++at;
        if (!ReadName())
            return XmlScreening::BadTag;
        for (;;) {
            const bool spaced = SkipSpaces();
            const char c = Peek();
            if (c == '>')
                return Finish(kind != TagKind::Header, 1);
            if (c == '?' && PeekAt(1) == '>')
                return Finish(kind == TagKind::Header, 2);
            if (c == '/' && PeekAt(1) == '>') {
                empty = true;
                return Finish(kind == TagKind::Opening, 2);
            }
            if (!spaced || kind == TagKind::Closing)
                return XmlScreening::BadTag;
            const XmlScreening attribute = ReadAttribute();
            if (attribute != XmlScreening::Passed)
                return attribute;
        }
    }

    TagKind kind = TagKind::Opening;
    std::size_t end = 0;
    bool empty = false;

private:
    char Peek() const { return PeekAt(0); }
    char PeekAt(std::size_t offset) const { return at + offset < text.size() ? text[at + offset] : '\0'; }

    // True when there was any space.
    bool SkipSpaces()
    {
        const std::size_t start = at;
        while (IsSpace(Peek()))
            at = Peek() == '\r' ? PastLineRest(text, at) : at + 1;
        return at != start;
    }

    bool ReadName()
    {
        if (!IsNameStart(Peek()))
            return false;
        while (IsNameChar(Peek()))
            ++at;
        return true;
    }

    // name = "value", the value quoted with " or ' and on one line.
    XmlScreening ReadAttribute()
    {
        const std::size_t nameStart = at;
        if (!ReadName())
            return XmlScreening::BadTag;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        SkipSpaces();
        if (Peek() != '=')
            return XmlScreening::BadTag;
        ++at;
        SkipSpaces();
        const char quote = Peek();
        if (quote != '"' && quote != '\'')
            return XmlScreening::BadTag;
        const std::size_t valueStart = ++at;
        while (Peek() != quote) {
            if (Peek() == '\0' || Peek() == '\n')
                return XmlScreening::BadTag;
            ++at;
        }
        const std::string_view value = text.substr(valueStart, at - valueStart);
        ++at;
        if (name == "type_id" && value == "binary")
            return XmlScreening::BinaryContent;
        return XmlScreening::Passed;
    }

    XmlScreening Finish(bool allowed, std::size_t length)
    {
        if (!allowed)
            return XmlScreening::BadTag;
        end = at + length;
        return XmlScreening::Passed;
    }

    std::string_view text;
    std::size_t at;
};

}  // namespace

XmlScreening ScreenXml(std::string_view text, int maxDepth)
{
    int depth = 0;
    std::size_t at = 0;
    while ((at = text.find_first_of("<\r", at)) != std::string_view::npos) {
        if (text[at] == '\r') {
            at = PastLineRest(text, at);
            continue;
        }
        if (text.substr(at, kCommentOpen.size()) == kCommentOpen) {
            at = PastComment(text, at + kCommentOpen.size());
            if (at == std::string_view::npos)
                return XmlScreening::Passed;  // the rest is one comment
            continue;
        }
        TagReader tag(text, at);
        const XmlScreening screening = tag.Read();
        if (screening != XmlScreening::Passed)
            return screening;
        if (tag.kind == TagKind::Closing)
            --depth;
        else if (tag.kind == TagKind::Opening && !tag.empty && ++depth > maxDepth)
            return XmlScreening::NestedTooDeep;
        at = tag.end;
    }
    return XmlScreening::Passed;
}

}  // namespace cascade
