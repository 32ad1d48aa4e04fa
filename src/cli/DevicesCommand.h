#pragma once

#include "cli/CliCommand.h"

// "devices [--json]": the sound server's output devices, as a table or one JSON object per line.
CliCommand devicesCommand();
// "devices set-default UID": makes the output with that UID (sink name) the default.
CliCommand devicesSetDefaultCommand();
// "devices set-rate UID HZ": locks the output's sample rate, where the sound server allows it.
CliCommand devicesSetRateCommand();
// "signal-path FILE [--verify] [--device UID] [--eq] [--volume V]": the verdict on playing FILE on an
// output, as JSON; with --verify, measured by playing.
CliCommand signalPathCommand();
