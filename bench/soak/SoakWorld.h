#pragma once

#include "E2eWorld.h"

// The end-to-end world (the demo restaurant's peers, a CCV terminal, the Dojo service and the
// Worldline gateway, and the real kiosk in this process) for a long run: between orders the
// doubles drop what they recorded, so that what grows over the run is the kiosk's own.
class SoakWorld : public E2eWorld {
public:
    // Between two orders, once the current one has been tallied.
    void forgetHistory();
};
