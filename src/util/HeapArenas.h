#pragma once

// Bounds the C library's heap arenas for the whole process; called first thing in main, before
// any thread starts. Each thread that allocates otherwise gets an arena of its own, which keeps
// what it once held resident: the picture decodes and the renderer's threads held some 25 MB
// that way beside the interface thread's heap at the attract screen.
void boundHeapArenas();
