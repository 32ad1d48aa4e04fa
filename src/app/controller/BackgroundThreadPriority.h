#pragma once

// Gives the calling thread a lower scheduling priority (nice 10) than the window's threads, once; later
// calls on the same thread do nothing. Linux lets a thread lower its own priority but not raise it back,
// so only threads that keep doing background work call this.
void lowerCurrentThreadPriority();
