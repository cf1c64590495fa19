// The heaviest frame the drawing can make: eight faces, each with the "Logo
// Nodes" look (nine nodes, their lines and sprites), the network between
// them, and the particle pool full at 512 live particles, timed side by side
// with the same frame with nothing drawn on top.
//
// Guarantees: the frame is the astronaut photograph tiled four by two, so
// the real detector finds the eight faces; the state is checked (faces and
// live particles, read from the effect object of the plug-in built with this
// tree) after the warm-up, and a frame that falls short is reported, not
// timed. The heading comes before the measuring.
// Left to the caller: the current GL context and the loaded library.
#pragma once

#include "PluginTiming.h"

namespace bench {

// Prints its rows; false, with a message on stderr, when it can't measure.
bool MeasureWorstCase(const PluginBenchSetup& setup, int width, int height);

}  // namespace bench
