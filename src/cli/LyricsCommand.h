#pragma once

#include "cli/CliCommand.h"

// "lyrics show FILE": parsed lyrics of an .lrc file or of an audio file's sidecar, as JSON.
CliCommand lyricsShowCommand();
// "lyrics at FILE SECONDS": the line sung at that time, as JSON.
CliCommand lyricsAtCommand();
