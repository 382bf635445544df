#pragma once

// Gives the heap's free pages back to the system. The C library keeps what a burst of
// allocations freed (a screen made and dropped, pictures decoded) resident in each thread's
// arena until something asks for it again. Takes a few milliseconds over a large heap; safe
// on any thread.
void giveBackFreeHeap();
