// Where the tools find OpenCV's frontal-face cascade when the user names none.
//
// Guarantees: the answer is an existing file at the moment of the call, or
// empty when neither known place holds one. Left to the caller: what to do
// without a cascade (the plug-in then tracks no faces).
#pragma once

#include <string>

namespace render {

constexpr const char* kCascadeParameterName = "Cascade Folder (any xml)";

// The copy in the source tree's test data first, then OpenCV's own.
std::string DefaultCascadeFile();

}  // namespace render
