// How deep the elements of an XML text nest, found without parsing it.
//
// OpenCV's XML reader descends once per open element, on the calling thread's
// stack and without a limit: a few thousand nested elements (a file of some
// 30 KB) overflow a 1 MB thread stack. The count here never falls below the
// reader's own depth at any point it reaches without an error: every "<"
// followed by a name opens an element (also inside text the reader would
// refuse), only "</" and "/>" close one, comments are skipped as the reader
// skips them, and quoted attribute values are passed over whole.
#pragma once

#include <string_view>

namespace cascade {

// True when no element of text lies more than maxDepth elements deep (the
// outermost element is at depth 1).
bool XmlNestsWithin(std::string_view text, int maxDepth);

}  // namespace cascade
