// The one place that pulls in the OpenGL declarations. Every entry point past
// OpenGL 1.1 comes through GLEW, which the entry point initialises once per
// process at the first GL instantiation.
#pragma once

#include <GL/glew.h>
