#pragma once

#include "support/EnvironmentOverride.h"
#include "support/PrivateSoundServer.h"

// A private sound server that PULSE_SERVER names while this lives (started by the test).
struct ReplacedSoundServer {
    PrivateSoundServer server;
    EnvironmentOverride address { "PULSE_SERVER", server.address() };
};
