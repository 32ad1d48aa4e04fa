#pragma once

#include "cli/CliCommand.h"

// "scan [--library-dir DIR] [--save] FOLDER...": one JSON line per track found; with --save the stored
// library is updated like a rescan.
CliCommand scanCommand();
// "duplicates [--no-hash] [--tolerance SECONDS] FOLDER...": the duplicate groups as JSON lines.
CliCommand duplicatesCommand();
