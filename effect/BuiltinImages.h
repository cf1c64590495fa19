// The two pictures the effect can put on faces without any file.
//
// Both are 128 x 128 and stored row by row with the TOP row first, each row
// from left to right:
// - kLogoMaskPixels: one coverage byte a pixel (0 empty, 255 full), a white
//   emblem on black with anti-aliased edges; it carries no colour of its own
//   and is tinted when drawn.
// - kGasMaskPixels: four bytes a pixel, red, green, blue, alpha, with
//   straight (not premultiplied) alpha; fully transparent pixels are all 0.
//
// The tables are constant, shared by every instance and safe to read from
// anywhere. Turning them into textures (with the rows reversed, since OpenGL
// puts the first row at the bottom) is left to the caller.
//
// The bytes are drawn by effect/assets/generate_builtin_images.cpp; change the
// pictures there and run scripts/regenerate-builtin-images.sh.
#pragma once

constexpr int kBuiltinImageSide = 128;

extern const unsigned char kLogoMaskPixels[kBuiltinImageSide * kBuiltinImageSide];
extern const unsigned char kGasMaskPixels[kBuiltinImageSide * kBuiltinImageSide * 4];
