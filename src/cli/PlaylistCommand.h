#pragma once

#include "cli/CliCommand.h"

// "playlist import FILE": one absolute path per entry.
CliCommand playlistImportCommand();
