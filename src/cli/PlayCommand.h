#pragma once

#include "cli/CliCommand.h"

// "play [options] FILE...": plays the files as a queue through the playback engine and prints one JSON
// line per engine event until the queue ends or the user interrupts it.
CliCommand playCommand();
