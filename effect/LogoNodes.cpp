/*
 * Turns the tracked faces into one flat node list, each node tagged with its face's position in
 * the list, and then turns that list into lines. LogoNodeLines reads the tag to pick the reach for
 * each pair, so it expects nodes built by LogoNodesOf.
 */
#include "effect/LogoNodes.h"

#include <cmath>
#include <cstddef>

std::vector<LogoNode> LogoNodesOf(const std::vector<TrackedFace>& faces)
{
    std::vector<LogoNode> nodes;
    // Nine nodes a face, so the vector never grows again inside the loop.
    nodes.reserve(faces.size() * 9);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const TrackedFace& face = faces[i];
        const float cx = face.centerX;
        const float cy = face.centerY;
        const float hw = face.width * 0.5f;
        const float hh = face.height * 0.5f;
        const auto index = static_cast<std::int32_t>(i);
        const LogoNode faceNodes[9] = {
            {cx, cy, index},
            {cx - hw, hh + cy, index},
            {hw + cx, hh + cy, index},
            {cx - hw, cy - hh, index},
            {hw + cx, cy - hh, index},
            {cx, hh + cy, index},
            {cx, cy - hh, index},
            {cx - hw, cy, index},
            {hw + cx, cy, index},
        };
        nodes.insert(nodes.end(), faceNodes, faceNodes + 9);
    }
    return nodes;
}

std::vector<FadedLine> LogoNodeLines(const std::vector<LogoNode>& nodes)
{
    std::vector<FadedLine> lines;
    for (std::size_t a = 0; a < nodes.size(); ++a) {
        for (std::size_t b = a + 1; b < nodes.size(); ++b) {
            const LogoNode& from = nodes[a];
            const LogoNode& to = nodes[b];
            const float dx = to.x - from.x;
            const float dy = to.y - from.y;
            const float d = std::sqrt(dy * dy + dx * dx);
            const float reach = from.faceIndex == to.faceIndex ? 0.5f : 0.3f;
            if (d > reach)
                continue;
            // q falls from 1 at distance 0 to 0 at the reach, and alpha is 0.6 q squared. Two
            // nodes of one face 0.25 apart give q 0.5 and alpha 0.15.
            const float q = 1.0f - d / reach;
            const float alpha = q * (q * 0.6f);
            // This drops pairs once q is under about 0.18, that is, in roughly the last fifth of
            // the reach.
            if (alpha < 0.02f)
                continue;
            lines.push_back(FadedLine{from.x, from.y, to.x, to.y, alpha});
        }
    }
    return lines;
}

float LogoSpriteHalfSize(float overlayScale)
{
    return (overlayScale * 0.06f + 0.02f) * 0.5f;
}
