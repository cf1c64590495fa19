// The GLSL sources of the effect's three programs, embedded as text at build
// time from effect/shaders/ (one array per file, named after it).
//
// Each text is a complete, zero-terminated shader source that starts with
// "#version 410 core" and binds its vertex inputs by explicit location, so the
// caller compiles it as is and makes no attribute binding calls. Uniform names
// are the caller's contract with these files.
#pragma once

namespace shaders {

// Full-screen effect pass: face effects and whole-frame adjustments.
extern const char effect_vert_glsl[];
extern const char effect_frag_glsl[];

// Solid colour: network lines, logo-node lines, particle quads.
extern const char line_vert_glsl[];
extern const char line_frag_glsl[];

// Textured overlay: face overlays and logo sprites.
extern const char overlay_vert_glsl[];
extern const char overlay_frag_glsl[];

}  // namespace shaders
