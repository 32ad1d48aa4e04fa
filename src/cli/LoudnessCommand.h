#pragma once

#include "cli/CliCommand.h"

// "loudness": the EBU R128 loudness of files and their ReplayGain 2.0 gains, each file alone or, with
// --album, also as one album.
CliCommand loudnessCommand();
