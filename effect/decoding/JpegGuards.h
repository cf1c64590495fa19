// What the JPEG checks of DecoderGuards.h share with the rest of the
// decoding library: how bytes are known for a JPEG, and the one figure of
// those checks that is a choice rather than a rule every valid file meets.
//
// Guarantees: as DecoderGuards.h.
#pragma once

#include <cstdint>
#include <vector>

// The budget on a JPEG's scan work: all its scans together may walk at most
// this many times the blocks of its frame (a scan of one component walks
// that component's blocks, a scan of several the blocks of their MCUs).
// Encoders pass over a block 6 times at the most: libjpeg's progressive
// script (cjpeg, jpegtran, ImageMagick, GIMP) 4.3 to 6, with -optimize and
// -restart alike, mozjpeg's layouts 2.7 to 6, Photoshop-style spectral
// selection 2.7 to 3. Scripts written by hand reach 12 (bands split at six
// points with every refinement split, or bit 10 of DC or AC sent first) and
// 14 (7 bits of every coefficient, each alone). 16 admits all of these, the
// encoders' with room for 2.7 times as many passes, while each pass costs the
// largest frame about 50 ms: a file that sends every AC band alone in every
// bit passes 694 times, seconds of work in a few hundred kilobytes.
constexpr std::int64_t kMaxJpegScanPassesPerBlock = 16;

// True when the decoder takes these bytes for a JPEG: they start with its
// start marker.
bool HasJpegStart(const std::vector<std::uint8_t>& bytes);
