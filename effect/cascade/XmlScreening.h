// What of an XML text OpenCV's XML reader can't be trusted with, found
// before it reads the text.
//
// The reader (OpenCV 4.6) descends once per open element, on the calling
// thread's stack and without a limit: a few thousand nested elements (a file
// of some 30 KB) overflow a 1 MB thread stack. It reads through a null
// pointer when a file ends after an attribute's "=" where the quoted value
// belongs. And a type_id of "binary" sends an element's content to its
// base64 decoder, which no cascade uses.
//
// The screening follows the reader's own rules for tags (a "<" and a name
// open an element, "</" closes one, "/>" ends an empty one, comments run to
// the first "-->", attribute values are quoted on one line) and for lines
// (a carriage return outside an attribute value ends its line: the reader
// never sees the rest of it, tags included), so its depth
// never falls below the reader's at any point the reader reaches without an
// error. A tag the reader would refuse is refused here too.
#pragma once

#include <string_view>

namespace cascade {

enum class XmlScreening {
    Passed,
    NestedTooDeep,  // an element more than maxDepth elements deep
    BadTag,         // a tag the reader refuses, or trips over
    BinaryContent,  // an element of type "binary"
};

// The outermost element is at depth 1.
XmlScreening ScreenXml(std::string_view text, int maxDepth);

}  // namespace cascade
