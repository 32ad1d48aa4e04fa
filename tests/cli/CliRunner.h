#pragma once

#include "support/ExternalTool.h"

// Runs the real zorvmusic-cli built with these tests; it inherits the test's (temporary) home.
inline ExternalToolRun runCli(const QStringList& arguments)
{
    return runExternalTool(QStringLiteral(ZORV_CLI_PATH), arguments);
}
