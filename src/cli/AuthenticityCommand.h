#pragma once

#include "cli/CliCommand.h"

// "authenticity": whether lossless files are what their format claims (bit depth, bandwidth, origin),
// for files named on the command line or for the stored library, whose results it saves.
CliCommand authenticityCommand();
