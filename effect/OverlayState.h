// The user's overlay picture: a still image or the frames of an animated GIF.
//
// The record holds texture names but owns no GL object: destroying it frees
// the path and the two lists only. Whoever loads textures into it deletes
// them again (the overlay release) while a context is current.
// Invariants kept by the loader: frameTextures and frameDelaysMs both hold
// frameCount entries; with frameCount above 0, texture is
// frameTextures[currentFrame]; with frameCount 0 a non-zero texture is a
// still image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OverlayState {
    std::uint32_t texture = 0;  // what the face overlays draw; 0 when nothing is loaded
    std::int32_t width = 0;     // of the loaded picture (every GIF frame); logged only
    std::int32_t height = 0;
    std::string path;        // text of the "Overlay Image" parameter; loads never change it
    bool needsLoad = false;  // a load is pending; only a successful load clears it
    std::int32_t frameCount = 0;  // GIF frames; 0 for a still image or none
    std::vector<std::uint32_t> frameTextures;
    std::vector<std::int32_t> frameDelaysMs;
    std::int32_t currentFrame = 0;
    float frameElapsedMs = 0.0f;  // how long the current frame has been shown
};
