// How the host's own code reaches OpenGL: every core entry point declared,
// with the KHR_debug types and APIENTRY for callbacks.
//
// On Linux the system's libOpenGL exports every core function, so the
// prototypes of glcorearb.h are enough. Windows' opengl32 exports only
// OpenGL 1.1: there the host has its own static GLEW, which
// HeadlessGLContext initialises once a context is current (never the
// plug-in's copy, which lives inside the plug-in). Including this header
// first makes a later <GL/glcorearb.h> a no-op on Windows, so sources written
// against glcorearb.h build there unchanged.
#pragma once

#if defined(_WIN32)
#include <GL/glew.h>
#ifndef APIENTRY
#define APIENTRY GLAPIENTRY
#endif
#define __gl_glcorearb_h_ 1
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
