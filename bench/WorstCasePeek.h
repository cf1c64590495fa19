// How many faces and live particles an instance of the plug-in built with
// this tree holds: FFGL gives a host no way to ask.
//
// The instance identifier is the effect object's address; the caller makes
// sure the library is the one built here and the instance is alive.
#pragma once

namespace bench {

struct DrawingLoad {
    int faces = 0;
    int particles = 0;
};

DrawingLoad PeekDrawingLoad(const void* instance);

}  // namespace bench
