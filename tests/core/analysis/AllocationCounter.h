#pragma once

// Counts the calls to the global operator new made by the calling thread, so that a test can show that
// a piece of code allocates nothing. The test program replaces operator new (AllocationCounter.cpp).
long allocationsOnThisThread();
