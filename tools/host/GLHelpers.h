// The host's texture and framebuffer chores: an input texture filled from
// pixels, a framebuffer to draw into, and read-back of what was drawn.
//
// All of them need the host's context current, also when an object is
// destroyed. Pixels are RGBA8, rows bottom first (OpenGL's order), tightly
// packed. The helpers leave no texture, framebuffer or pixel-store state
// changed behind them except where their names say so.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/host/HostRecords.h"

namespace host {

// An RGBA8 2D texture with a complete filter (no mipmaps), so a plug-in can
// sample it as it is.
class Texture {
public:
    // linear picks GL_LINEAR for both filters, else GL_NEAREST. pixels may be
    // null (contents undefined) or hold width * height * 4 bytes.
    Texture(std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels, bool linear = true);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::uint32_t Name() const { return name; }
    std::uint32_t Width() const { return width; }
    std::uint32_t Height() const { return height; }
    // The record a host hands to the plug-in for this texture.
    FFGLTextureStruct Record() const;
    std::vector<std::uint8_t> ReadPixels() const;

private:
    std::uint32_t name = 0;
    std::uint32_t width;
    std::uint32_t height;
};

// A framebuffer with one RGBA8 colour texture, the host's drawing target.
class Framebuffer {
public:
    Framebuffer(std::uint32_t width, std::uint32_t height);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    bool IsComplete() const;
    std::uint32_t Name() const { return name; }
    const Texture& Colour() const { return colour; }
    // Binds it to GL_FRAMEBUFFER and sets the viewport to its size, as a host
    // does before a frame.
    void Bind() const;
    void Clear(float r, float g, float b, float a) const;
    std::vector<std::uint8_t> ReadPixels() const;

private:
    Texture colour;
    std::uint32_t name = 0;
};

// RGBA8 pixels of a w x h area of the framebuffer at its origin.
std::vector<std::uint8_t> ReadFramebufferPixels(std::uint32_t framebuffer, std::uint32_t width,
                                                std::uint32_t height);

// GL names currently bound, for checking what a plug-in leaves behind.
std::uint32_t BoundFramebuffer();
std::uint32_t BoundTexture2D();

}  // namespace host
