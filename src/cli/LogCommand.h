#pragma once

#include "cli/CliCommand.h"

// "log tail": the newest records of the application log as plain text, oldest of them first.
CliCommand logTailCommand();
