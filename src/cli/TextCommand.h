#pragma once

#include "cli/CliCommand.h"

// "text": the text the application would show for an English text in a language, through the same
// translation packs.
CliCommand textCommand();
