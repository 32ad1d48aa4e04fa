#pragma once

#include "cli/CliCommand.h"

// "demo --out DIR": writes the hi-res demo track and its lyrics, prints the WAV path.
CliCommand demoCommand();
