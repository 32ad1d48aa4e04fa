#pragma once

#include "cli/CliCommand.h"

// "rename --template T FILE...": renames each file from its tags; prints old and new paths as JSON lines.
CliCommand renameCommand();
