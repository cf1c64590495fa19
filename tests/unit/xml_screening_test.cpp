// The screening of XML before OpenCV's reader sees it: the nesting depth it
// finds never falls below the reader's (comments, quoted attribute values
// and empty elements are read as the reader reads them), and the tags the
// reader trips over are refused.
#include <string>

#include <gtest/gtest.h>

#include "effect/cascade/XmlScreening.h"

namespace {

using cascade::ScreenXml;
using cascade::XmlScreening;

// NestedTooDeep comes once open elements exceed maxDepth: three nested elements pass at 3 and fail
// at 2. The header, empty elements and the text inside comments or quoted values neither open nor
// close anything. In "<a>1\r</a>\n<b><c>" reading skips from the carriage return to the line feed,
// so a stays open and a, b, c reach 3, past 2.
TEST(XmlScreening, FindsTheReadersNestingDepth)
{
    const struct {
        const char* what;
        const char* text;
        int maxDepth;
        XmlScreening screening;
    } cases[] = {
        {"three deep within three", "<a><b><c>1</c></b></a>", 3, XmlScreening::Passed},
        {"three deep past two", "<a><b><c>1</c></b></a>", 2, XmlScreening::NestedTooDeep},
        {"closed elements side by side", "<a></a><a></a><a>1</a>", 1, XmlScreening::Passed},
        {"empty elements side by side", "<a/><a/><a/>", 1, XmlScreening::Passed},
        {"closing tags inside a comment close nothing", "<a><!-- </a></a></a> --><b><c>", 2,
         XmlScreening::NestedTooDeep},
        {"a comment opening inside an attribute value is none", "<a x=\"<!--\"><b><c><d y=\"-->\">", 2,
         XmlScreening::NestedTooDeep},
        {"an empty tag's end inside an attribute value ends nothing", "<a x=\"/>\"><b>", 1,
         XmlScreening::NestedTooDeep},
        {"a comment running to the end", "<a><!-- <b><c><d>", 1, XmlScreening::Passed},
        {"the header opens nothing", "<?xml version=\"1.0\"?><a>", 1, XmlScreening::Passed},
        // The reader reads on from the line feed after a carriage return.
        {"a closing tag after a carriage return is never read", "<a>1\r</a>\n<b><c>", 2,
         XmlScreening::NestedTooDeep},
        {"carriage returns and line feeds lose nothing", "<a>1\r\n</a>\r\n<b><c>", 2, XmlScreening::Passed},
        {"a comment's end after a carriage return is never read", "<!-- x\r --> </a>\n--><a><b><c>", 2,
         XmlScreening::NestedTooDeep},
        {"a tag's end after a carriage return is never read", "<a\r/></a>\n><b><c>", 2,
         XmlScreening::NestedTooDeep},
        {"a carriage return inside an attribute value is part of it", "<a x=\"\r\"><b><c>", 2,
         XmlScreening::NestedTooDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScreenXml(c.text, c.maxDepth), c.screening);
    }
}

// A maxDepth of 8 keeps depth out of every verdict, so each case turns on its tags alone. An
// equals sign needs a quoted value on one line after any spaces and line feeds. A lone carriage
// return hides what follows, so only \r\n passes there. A type_id of binary in either quote style
// gives BinaryContent, and other types pass.
TEST(XmlScreening, RefusesTheTagsTheReaderTripsOver)
{
    const struct {
        const char* what;
        const char* text;
        XmlScreening screening;
    } cases[] = {
        {"attribute in double quotes", "<a b=\"1\">", XmlScreening::Passed},
        {"attribute in single quotes", "<a b='1'>", XmlScreening::Passed},
        {"spaces and lines around the equals sign", "<a b =\n \"1\">", XmlScreening::Passed},
        {"the text ends after the equals sign", "<?xml version=", XmlScreening::BadTag},
        {"only spaces and lines after the equals sign", "<a b= \n \n", XmlScreening::BadTag},
        {"a carriage return after the equals sign, no line after it", "<?xml version=\r\"1.0\"?>",
         XmlScreening::BadTag},
        {"a carriage return and line feed after the equals sign", "<a b=\r\n\"1\">", XmlScreening::Passed},
        {"a value without quotes", "<a b=1>", XmlScreening::BadTag},
        {"a value running past its line", "<a b=\"1\n2\">", XmlScreening::BadTag},
        {"a value never closed", "<a b=\"1", XmlScreening::BadTag},
        {"attributes without a space between", "<a b=\"1\"c=\"2\">", XmlScreening::BadTag},
        {"a closing tag with an attribute", "<a></a b=\"1\">", XmlScreening::BadTag},
        {"a name after a space", "< a>", XmlScreening::BadTag},
        {"a name starting with a digit", "<1a>", XmlScreening::BadTag},
        {"a header closed without its question mark", "<?xml version=\"1.0\">", XmlScreening::BadTag},
        {"a tag never closed", "<a b=\"1\"", XmlScreening::BadTag},
        {"binary content", "<a type_id=\"binary\">AAAA</a>", XmlScreening::BinaryContent},
        {"binary content, single quotes", "<a type_id='binary'>AAAA</a>", XmlScreening::BinaryContent},
        {"another type", "<a type_id=\"opencv-haar-classifier\">", XmlScreening::Passed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScreenXml(c.text, 8), c.screening);
    }
}

}  // namespace
