#pragma once

#include "cli/CliCommand.h"

// "tags show FILE...": each file's tags as one JSON object per line, read through the tag engine.
CliCommand tagsShowCommand();
// "tags streaminfo FILE.flac": the stream parameters of a FLAC file as JSON.
CliCommand tagsStreamInfoCommand();
// "tags set FILE [--title T] …": changes only the given fields and writes them into the file.
CliCommand tagsSetCommand();
// "tags from-filename NAME": what the file name says about disc, track, artist and title, as JSON.
CliCommand tagsFromFilenameCommand();
