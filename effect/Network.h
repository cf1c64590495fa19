// The numbers behind the network: a fading white line between the centres
// of every two faces, which now and then glitches for a moment (its ends
// jump, it brightens, and a fainter second line runs beside it).
//
// Guarantees: a pure single-precision function of the faces (their centres
// and positions in the list) and the effect clock; faces whose centres lie
// more than about 0.6 apart get no line. A glitch moves an end by less than
// 0.065 in x and in y.
// Left to the caller: the drawing (ZevFaceTracker::DrawNetwork).
#pragma once

#include <vector>

#include "effect/FadedLine.h"
#include "effect/TrackedFace.h"

// The lines in drawing order: pair (i, j) for i before j in the list; a
// glitching pair's second line, at 0.4 times its alpha, follows its first.
std::vector<FadedLine> NetworkLines(const std::vector<TrackedFace>& faces, float timeSeconds);
