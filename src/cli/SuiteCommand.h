#pragma once

#include "cli/CliCommand.h"

// "suite send": hands a music command to the running player over the suite command bus.
CliCommand suiteSendCommand();
// "suite status": the live music status and tiles of the suite, one JSON object per line.
CliCommand suiteStatusCommand();
