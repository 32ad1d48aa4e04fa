#pragma once

#include "cli/CliCommand.h"

// "library stats": counts of the stored library, loaded through the library store.
CliCommand libraryStatsCommand();
