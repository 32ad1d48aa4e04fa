#pragma once

// Starts the program: checks that there is a display, brings up Qt, shows the studio window and runs
// the event loop. Every way start-up can fail ends with one sentence on stderr and exit code 1.
class ZorvMusicLauncher {
public:
    // Returns the process exit code. `argc` and `argv` must outlive the call (Qt keeps them).
    static int run(int& argc, char** argv);

    // What run() sets in the environment before Qt starts (the benchmarks, which bring Qt up themselves,
    // call it too). Call it while no other thread reads the environment.
    static void prepareEnvironment();
};
