// The numbers behind the "Logo Nodes" look: nine nodes on every face, the
// fading white lines between nodes that lie close enough, and the size of
// the logo sprite drawn on every node.
//
// Guarantees: pure single-precision functions; nodes come face after face
// in face-list order, nine per face, and lines in the order the pairs are
// met (each node with every later one). Nothing is kept between calls.
// Left to the caller: the drawing (ZevFaceTracker::DrawLogoNodes).
#pragma once

#include <cstdint>
#include <vector>

#include "effect/FadedLine.h"
#include "effect/TrackedFace.h"

struct LogoNode {
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t faceIndex = 0;  // position in the face list
};

// Per face: centre, the four corners (top-left, top-right, bottom-left,
// bottom-right), then the middles of the top, bottom, left and right edges.
std::vector<LogoNode> LogoNodesOf(const std::vector<TrackedFace>& faces);

// A line for every pair of nodes closer than their reach (0.5 within a
// face, 0.3 between faces), fading with distance; the faintest (alpha below
// 0.02) are left out. Two nodes at the same place give the most, 0.6.
std::vector<FadedLine> LogoNodeLines(const std::vector<LogoNode>& nodes);

// Half the side of a node's sprite: 0.01 at scale 0, 0.04 at scale 1.
float LogoSpriteHalfSize(float overlayScale);
