// The effect's parameters by number, as a host addresses them through
// plugMain, and the values that pick the choices of its option parameters.
#pragma once

#include <cstdint>

namespace parameter_numbers {

enum : std::uint32_t {
    kOverlayImage = 0,
    kDefaultAsset = 1,
    kOverlayScale = 2,
    kFaceEffect = 3,
    kEffectIntensity = 4,
    kShowNetwork = 5,
    kSmooth = 6,
    kCascadeFolder = 7,
    kSensitivity = 8,
    kHueShift = 9,
    kNetworkThickness = 10,
    kParticles = 11,
    kParticleRate = 12,
    kParticleSize = 13,
    kParticleLife = 14,
    kParticleGravity = 15,
    kMinFaceSize = 16,
    kScanResolution = 17,
    kEdgeDetect = 18,
    kFrameHold = 19,
    kDesaturation = 20,
    kContrast = 21,
    kPinkIsolation = 22,
    kChromaticAberr = 23,
};

// "Default Asset"
constexpr float kQmnLogo = 0.0f, kGasMask = 1.0f, kAssetNone = 2.0f, kLogoNodes = 3.0f;
// "Face Effect"
constexpr float kPixelate = 1.0f, kGlitch = 2.0f, kDistort = 3.0f, kBlur = 4.0f, kNegative = 5.0f, kEdge = 6.0f;
// "Particles"
constexpr float kParticlesOff = 0.0f, kSparks = 1.0f, kEmbers = 2.0f, kSmoke = 3.0f, kData = 4.0f;

}  // namespace parameter_numbers
