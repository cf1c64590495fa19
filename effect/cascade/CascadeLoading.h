// Loading a face cascade from the bytes of its file: the one way into this
// folder for the effect, and the fuzz target's.
//
// Guarantees: LoadFromMemory never throws, holds no file open and never
// sees a path. It loads a cascade that OpenCV 4.6 would load from a file of
// these bytes, only after the checks of CascadeStructure.h hold for it: an
// OpenCV storage XML (the format every cascade comes in) that passes
// XmlScreening.h with kMaxXmlNesting, holding a HAAR or LBP boosted cascade
// in the current format, or a Haar cascade in the old one
// (OldCascadeFormat.h). Anything else is refused, OpenCV's YAML and JSON
// storage included (their readers descend without a limit too, and their
// nesting can't be screened as simply), and so is whatever makes OpenCV
// throw. On a refusal the classifier is empty.
//
// Left to the caller: reading the file (at most kMaxCascadeFileBytes), and
// the log lines.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/objdetect.hpp>

#include "effect/cascade/CascadeFlaw.h"

namespace cascade {

// The largest cascade OpenCV ships is 2.6 MiB (and holds 8,468 nodes of
// the 32,768 allowed); OpenCV's reader parses a whole XML before it can
// refuse it, which for 200 MB held the host's thread for 8 to 12 s.
constexpr std::int64_t kMaxCascadeFileBytes = std::int64_t{16} << 20;

// No cascade nests deeper than 10 elements; OpenCV's XML reader takes about
// 250 bytes of stack for each.
constexpr int kMaxXmlNesting = 64;

// Replaces what classifier held with the cascade in bytes: None when it
// loaded, else the first flaw found (the classifier is then empty).
CascadeFlaw LoadFromMemory(const std::vector<std::uint8_t>& bytes, cv::CascadeClassifier& classifier);

}  // namespace cascade
