#pragma once

#include "cli/CliCommand.h"

// "playlist import FILE": one absolute path per entry.
CliCommand playlistImportCommand();
// "playlist export --out FILE [--relative-to DIR] AUDIOFILE...": writes an extended M3U8 playlist of the
// files, with their titles, artists and durations.
CliCommand playlistExportCommand();
