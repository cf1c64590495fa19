// The GL side of what is drawn on top of the effect pass: face overlays,
// logo nodes, network lines and particles.
//
// Each operation runs inside the frame's blended section, with the program,
// vertex array and blending that the frame sets up around it (the particle
// step binds its own). Every draw replaces the start of the instance's line
// or quad buffer and leaves that buffer bound to GL_ARRAY_BUFFER; nothing is
// batched, nothing is allocated on the GL side.
#include <cstddef>
#include <cstdint>

#include "effect/BlendFunctions.h"
#include "effect/FaceOverlay.h"
#include "effect/FrameRoad.h"
#include "effect/LogoNodes.h"
#include "effect/Network.h"
#include "effect/Numeric.h"
#include "effect/Particles.h"
#include "effect/ZevFaceTracker.h"
#include "gl/FFGLScopedBindings.h"

namespace {

// Replaces the first `bytes` of `buffer` (bound to GL_ARRAY_BUFFER and left
// bound) with `vertices` and draws `count` vertices from the start.
void DrawFromBuffer(GLuint buffer, const void* vertices, GLsizeiptr bytes, GLenum mode, GLsizei count)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    glDrawArrays(mode, 0, count);
}

void DrawQuad(GLuint quadVbo, const QuadVertices& quad)
{
    DrawFromBuffer(quadVbo, quad.data(), sizeof(quad), GL_TRIANGLES, 6);
}

// One white line at its alpha, with the one-colour program in use.
void DrawFadedLine(GLuint lineVbo, GLint colorLocation, const FadedLine& line)
{
    glUniform4f(colorLocation, 1.0f, 1.0f, 1.0f, line.alpha);
    const float ends[4] = {line.x1, line.y1, line.x2, line.y2};
    DrawFromBuffer(lineVbo, ends, sizeof(ends), GL_LINES, 2);
}

}  // namespace

void ZevFaceTracker::DrawFaceOverlay(const TrackedFace& face, GLuint texture)
{
    (void)texture;  // the frame has bound it to unit 0 already
    DrawQuad(quadVbo, OverlayQuad(face, overlayScale, showNetwork, timeSeconds));
}

void ZevFaceTracker::DrawLogoNodes(GLint colorLocation)
{
    const std::vector<LogoNode> nodes = LogoNodesOf(faces);
    for (const FadedLine& line : LogoNodeLines(nodes))
        DrawFadedLine(lineVbo, colorLocation, line);

    // The sprites go on top of every line.
    ffglex::ScopedProgramBinding program(overlayProgram.GetProgramId());
    overlayProgram.SetUniformInt("OverlayTexture", 0);
    const TintColor tint = OverlayTint(true, hueShift);
    glUniform4f(overlayProgram.GetUniformLocation("TintColor"), tint.r, tint.g, tint.b, tint.a);
    glUniform1f(overlayProgram.GetUniformLocation("HueShift"), hueShift);
    glBindVertexArray(quadVao);
    const float hs = LogoSpriteHalfSize(overlayScale);
    for (const LogoNode& node : nodes) {
        ffglex::ScopedTextureUnitBinding unit(0);
        ffglex::Scoped2DTextureBinding logo(logoTexture);
        DrawQuad(quadVbo, QuadFromEdges(node.x - hs, hs + node.x, node.y - hs, hs + node.y));
    }
    glBindVertexArray(0);
}

void ZevFaceTracker::DrawNetwork(const std::vector<TrackedFace>& trackedFaces, GLint colorLocation)
{
    for (const FadedLine& line : NetworkLines(trackedFaces, timeSeconds))
        DrawFadedLine(lineVbo, colorLocation, line);
}

void ZevFaceTracker::DrawParticles()
{
    if (particleCount <= 0)
        return;
    ffglex::ScopedProgramBinding program(lineProgram.GetProgramId());
    const GLint colorLocation = lineProgram.GetUniformLocation("Color");
    glBindVertexArray(lineVao);
    // Smoke veils what lies below; the glowing types add light to it.
    if (OptionIndex(particleType) == kSmoke)
        BlendOver();
    else
        BlendAddedLight();

    for (int i = 0; i < particleCount; ++i) {
        const Particle& particle = particles[i];
        const RgbColor color = ParticleColor(particle, hueShift);
        glUniform4f(colorLocation, color.r, color.g, color.b, particle.alpha);
        const ParticleSquare square = ParticleSquareOf(particle);
        DrawFromBuffer(lineVbo, square.data(), sizeof(square), GL_TRIANGLES, 6);
    }

    BlendOver();
    glBindVertexArray(0);
}

// --- the steps of the blended section -----------------------------------------

namespace {

// Runs draw(location of Color) with the one-colour program in use, the line
// vertex array bound and the line width given; both bindings are 0
// afterwards.
template <typename Draw>
void WithLineProgram(const ffglex::ShaderProgram& lineProgram, GLuint lineVao, float lineWidth, Draw draw)
{
    const ffglex::ScopedProgramBinding program(lineProgram.GetProgramId());
    const GLint colorLocation = lineProgram.GetUniformLocation("Color");
    glBindVertexArray(lineVao);
    glLineWidth(lineWidth);
    draw(colorLocation);
    glBindVertexArray(0);
}

constexpr std::int32_t kLogoNodesAsset = 3;

}  // namespace

void ZevFaceTracker::DrawLogoNodeStep()
{
    if (OptionIndex(defaultAsset) != kLogoNodesAsset || logoTexture == 0 || faces.empty())
        return;
    WithLineProgram(lineProgram, lineVao, NetworkLineWidth(networkThickness, widestLineWidth),
                    [this](GLint colorLocation) { DrawLogoNodes(colorLocation); });
}

void ZevFaceTracker::DrawFaceOverlayStep()
{
    const OverlayChoice choice = ChooseOverlay(overlay, defaultAsset, logoTexture, gasMaskTexture);
    if (choice.texture == 0)
        return;
    const ffglex::ScopedProgramBinding program(overlayProgram.GetProgramId());
    overlayProgram.SetUniformInt("OverlayTexture", 0);
    // The overlay program turns every overlay's hue by HueShift once more,
    // so the tinted logo ends up turned twice.
    const TintColor tint = OverlayTint(choice.tinted, hueShift);
    glUniform4f(overlayProgram.GetUniformLocation("TintColor"), tint.r, tint.g, tint.b, tint.a);
    glUniform1f(overlayProgram.GetUniformLocation("HueShift"), hueShift);
    glBindVertexArray(quadVao);
    for (const TrackedFace& face : faces) {
        const ffglex::ScopedTextureUnitBinding unit(0);
        const ffglex::Scoped2DTextureBinding texture(choice.texture);
        DrawFaceOverlay(face, choice.texture);
    }
    glBindVertexArray(0);
}

void ZevFaceTracker::DrawNetworkStep()
{
    if (!(showNetwork >= 0.5f) || faces.size() < 2)
        return;
    WithLineProgram(lineProgram, lineVao, NetworkLineWidth(networkThickness, widestLineWidth),
                    [this](GLint colorLocation) { DrawNetwork(faces, colorLocation); });
}

void ZevFaceTracker::DrawParticleStep()
{
    if (OptionIndex(particleType) <= 0)
        return;
    SpawnParticles(kFrameStepSeconds);
    UpdateParticles(kFrameStepSeconds);
    DrawParticles();
}
